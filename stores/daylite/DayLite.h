#pragma once

#include "platform/ScriptHost.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace carvello::stores::daylite {

// The calls of DayLite's integration server, on the root proxy of a connection. Object
// identifiers are maps of "DayLiteEntity" (entity name) and "DayLitePrimaryKey" (number); the
// archived arrays the server answers arrive here already read back into lists.
class DayLiteIntegration {
public:
    virtual ~DayLiteIntegration() = default;

    // How many DayLite databases are open.
    virtual quint32 numberOfDatabaseConnections() = 0;
    // The identifier of the current user's contact; empty when there is none.
    virtual QVariantMap currentUserContactIdentifier() = 0;
    // The active categories (maps with "name" and "categoryID"); nothing when DayLite answers nothing.
    virtual std::optional<QVariantList> activeContactCategories() = 0;
    virtual std::optional<QVariantList> activeOrganizationCategories() = 0;
    virtual std::optional<QVariantList> activeNoteCategories() = 0;
    virtual std::optional<QVariantList> activeTaskCategories() = 0;
    // Open projects and opportunities of a contact (maps with at least "name").
    virtual QVariantList openProjectsForContactIdentifier(const QVariantMap& contact) = 0;
    virtual QVariantList openOpportunitiesForContactIdentifier(const QVariantMap& contact) = 0;
    // Creates a contact from a property list; the new primary key, or 0 / nothing when none was made.
    virtual QVariant createContactWithPropertyListValuesLinkToGroupEliminateNulls(const QVariantMap& values,
                                                                               const QVariant& group,
                                                                               bool eliminateNulls) = 0;
    virtual void linkObjectWithIdentifierToObjectWithIdentifier(const QVariantMap& first, const QVariantMap& second) = 0;
    // Opens the object for editing in DayLite (no answer).
    virtual void editObjectMatchingIdentifier(const QVariantMap& identifier) = 0;
    // The contact or organisation with that e-mail address; empty when none matches.
    virtual QVariantMap organizationOrContactIdentifierForEmailAddress(const QString& address) = 0;
    // Identifiers of contacts and organisations whose phone matches; nothing when DayLite answers nothing.
    virtual std::optional<QVariantList> contactOrOrganizationIdentifiersMatchingPhoneStringLimitCount(
        const QString& phone, int limit) = 0;
    // Identifiers of contacts whose names match ("*" ends a name part searched by its beginning).
    virtual std::optional<QVariantList> contactIdentifiersMatchingStringLimitCount(const QString& text, int limit) = 0;
};

// DayLite, another program, as Carvello reaches it: the integration server registered under a name,
// the "eval" command (a complete AppleScript text addressed to "Daylite"), and the program itself.
class DayLite {
public:
    virtual ~DayLite() = default;

    // The root proxy of the server registered under the name on this machine; nullptr when none answers.
    virtual std::shared_ptr<DayLiteIntegration> connectToServer(const QString& name) = 0;
    // Called once when the connection last handed out dies (DayLite quit); replaces any earlier one.
    virtual void setConnectionDeathHandler(std::function<void()> handler) = 0;
    // Runs an eval text; the run's result or its failure.
    virtual platform::ScriptRun eval(const QString& source) = 0;

    virtual bool isApplicationInstalled(const QString& bundleIdentifier) = 0;
    virtual bool isApplicationRunning(const QString& bundleIdentifier) = 0;
    // Starts the program without waiting; false when it cannot be started.
    virtual bool launchApplication(const QString& bundleIdentifier) = 0;
    // Brings the program "Daylite" to the front.
    virtual void appToFront() = 0;
};

// DayLite on this system: no integration server answers, and eval texts go to the script host,
// which has no "Daylite" to address and fails them.
class LinuxDayLite final : public DayLite {
public:
    // The standard script host when none is given.
    explicit LinuxDayLite(platform::ScriptHost* host = nullptr) : host_(host) {}

    std::shared_ptr<DayLiteIntegration> connectToServer(const QString& name) override;
    void setConnectionDeathHandler(std::function<void()>) override {}
    platform::ScriptRun eval(const QString& source) override;
    bool isApplicationInstalled(const QString& bundleIdentifier) override;
    bool isApplicationRunning(const QString& bundleIdentifier) override;
    bool launchApplication(const QString& bundleIdentifier) override;
    void appToFront() override;

private:
    platform::ScriptHost* host_;
};

} // namespace carvello::stores::daylite
