#pragma once

#include "capture/SaveSequence.h"

#include <QStringList>
#include <QVariantList>

namespace carvello::testing {

// A save sequence's desktop with no panel and no window: editing always ends, nothing is shown
// or played; the alerts asked for are kept.
class QuietSaveSeams : public capture::SaveSeams {
public:
    bool isOptionKeyDown() const override { return false; }
    bool isPanelVisible() const override { return false; }
    bool commitEditing() override { return true; }
    void closeCurrentCarvello() override {}
    void closeCarvello() override {}
    void manageWindowState() override {}
    void postRequestAlert(const QString& message, const QString&) override { alerts << message; }
    void playSound(const QString&) override {}
    void appToFrontByIdent(const QString&) override {}
    void setClipboardText(const QString&) override {}
    void executeAppleScript(const QString&) override {}

    QStringList alerts;
};

// Outputs that keep the archived records and do nothing else.
class QuietSaveOutputs : public capture::SaveOutputs {
public:
    void writeArchive(const QVariantMap& record) override { archived << record; }
    void watchFolder(const QVariantMap&) override {}
    void executeScript(const QVariantMap&) override {}

    QVariantList archived;
};

} // namespace carvello::testing
