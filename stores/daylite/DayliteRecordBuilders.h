#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

class CarvelloDayLite;

// What a builder made: the new object's key (0 when nothing was made) and the steps that failed.
struct BuildResult {
    qlonglong key = 0;
    bool created = false;
    QStringList failedSteps;
    bool ok() const { return created && failedSteps.isEmpty(); }
};

// The first name split by the middle-initial rule ("John Q." gives "John" and "Q.").
struct FirstAndMiddle {
    QString first;
    QString middle;
};
FirstAndMiddle splitMiddleInitial(const QString& firstName);
// An extra date as month/day/year with an optional time ("03/04/09", "03/04/2009 5:30 PM"); a
// two-digit year is of this century, no time is midnight. Nothing for any other text.
std::optional<QDateTime> extraDate(const QString& value);
// The street of an address: " - " breaks a line, street2 follows on a line of its own.
QString streetText(const QVariantMap& address);
// DayLite's provider code of a messaging type code of the record.
int messagingProviderCode(int recordCode);

// Turns a contact record into DayLite objects through the adapter: a person alone, a person with
// a new organisation (both created from the property-list template in one call, then keywords,
// notes, organisation attributes and opportunities by scripts), or an organisation alone (one
// F-Script command). Every step that fails is named in the result.
class DayliteRecordBuilders {
public:
    DayliteRecordBuilders(CarvelloDayLite& adapter, const platform::UserDefaults& ud) : adapter_(adapter), ud_(ud) {}

    BuildResult createNewContactFromCVDict(const QVariantMap& record);
    BuildResult createNewContactAndNewOrganizationFromCVDict(const QVariantMap& record);
    BuildResult createNewOrganizationFromCVDict(const QVariantMap& record);

    // The property list of a person, from the template (nothing when the template cannot be read).
    std::optional<QVariantMap> contactPropertyList(const QVariantMap& record, bool withOrganization);
    // The F-Script command that creates and fills an organisation.
    QString organizationCommand(const QVariantMap& record);

private:
    BuildResult createPerson(const QVariantMap& record, bool withOrganization);
    QString noteCategorySetter(const QVariantMap& record);
    void linkNote(const QString& command, const QString& title, const QVariantMap& record, qlonglong contactKey,
                  qlonglong orgKey, BuildResult& result);
    void linkKeywords(const QVariantList& rows, const QString& entity, qlonglong key, BuildResult& result);
    void newOpportunity(const QString& command, const QString& keyName, qlonglong key, const QString& title,
                        BuildResult& result);
    void organizationAttributes(const QVariantMap& record, qlonglong orgKey, BuildResult& result);

    CarvelloDayLite& adapter_;
    const platform::UserDefaults& ud_;
};

} // namespace carvello::stores::daylite
