/*
 * Replaces the system hot-key service and the tray with plain in-memory records, so a test can
 * drive a status item without a desktop. The registry answers from heldElsewhere and unavailable,
 * which a test sets beforehand, and press then plays the user's key stroke by running the stored
 * action. The view stores the last values given to it, and its handlers member lets a test call
 * back into the item as a menu click would.
 */
#pragma once

#include "app/StatusItem.h"
#include "platform/HotKeys.h"

#include <QStringList>

#include <map>

namespace carvello::testing {

// Holds what it is given, answering Taken for the combinations the test marks as held elsewhere;
// every call is written to calls in order.
struct FakeHotKeyRegistry final : platform::HotKeyRegistry {
    platform::HotKeyRegistration registerHotKey(const QString& identifier,
                                                const platform::HotKeyCombination& combination,
                                                std::function<void()> action) override
    {
        calls << QStringLiteral("register %1 %2").arg(identifier).arg(combination.key);
        // The old entry goes before the outcome is known, so an identifier whose new combination
        // is refused or empty ends up holding nothing.
        held.erase(identifier);
        // Tested ahead of unavailable, so clearing answers Cleared even when no hot keys can be
        // had.
        if (combination.isEmpty())
            return platform::HotKeyRegistration::Cleared;
        if (unavailable)
            return platform::HotKeyRegistration::Unavailable;
        for (const auto& taken : heldElsewhere) {
            if (taken == combination)
                return platform::HotKeyRegistration::Taken;
        }
        held[identifier] = {combination, std::move(action)};
        return platform::HotKeyRegistration::Registered;
    }
    void unregisterHotKey(const QString& identifier) override
    {
        calls << QStringLiteral("unregister %1").arg(identifier);
        held.erase(identifier);
    }
    bool isRegistered(const QString& identifier) const override { return held.count(identifier) != 0; }

    // Presses the combination: the action of whichever identifier holds it runs.
    bool press(const platform::HotKeyCombination& combination)
    {
        // Goes in identifier order and stops at the first match: if carV and carV2 held the same
        // combination, only carV's action would run.
        for (auto& [identifier, entry] : held) {
            if (entry.first == combination) {
                entry.second();
                return true;
            }
        }
        return false;
    }

    std::map<QString, std::pair<platform::HotKeyCombination, std::function<void()>>> held;
    QList<platform::HotKeyCombination> heldElsewhere;
    bool unavailable = false;
    QStringList calls;
};

// Keeps what the status item shows.
struct FakeStatusItemView final : app::StatusItemView {
    void setHandlers(Handlers given) override { handlers = std::move(given); }
    bool show(const QString& iconName, const QString& toolTip) override
    {
        icon = iconName;
        shownToolTip = toolTip;
        // With trayAvailable false the icon and tool tip are still recorded, but shown is false
        // and the caller is told so.
        shown = trayAvailable;
        return trayAvailable;
    }
    void setIcon(const QString& iconName) override { icon = iconName; }
    void setItemTitle(int tag, const QString& title) override { titles[tag] = title; }
    void setItemKeyEquivalent(int tag, const QKeySequence& keys) override { keyEquivalents[tag] = keys; }
    void setScripts(const QStringList& names, const QString& chosen) override
    {
        scripts = names;
        chosenScript = chosen;
    }
    void remove() override { shown = false; }
    QRect statusItemFrame() const override { return {}; }

    Handlers handlers;
    bool trayAvailable = true;
    bool shown = false;
    QString icon;
    QString shownToolTip;
    std::map<int, QString> titles;
    std::map<int, QKeySequence> keyEquivalents;
    QStringList scripts;
    QString chosenScript;
};

} // namespace carvello::testing
