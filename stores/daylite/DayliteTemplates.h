#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// The texts Carvello sends to DayLite: SQL statements (run through dayliteSQLTemplate), F-Script
// commands (run inside fScriptSaveTemplate) and F-Script texts evaluated on their own. Every
// placeholder ##NAME## is filled with a value escaped for the literal it lands in, and the whole
// F-Script text is then placed in the AppleScript string literal of the eval command.
namespace carvello::stores::daylite {

namespace Templates {
// F-Script texts evaluated on their own (the eval command is put around them by evalText).
extern const QString dayliteSQLTemplate;
extern const QString fScriptSaveTemplate;
extern const QString sqlAllEmailAddressesForContactID;
extern const QString sqlAllPostalAddressesForContactID;
extern const QString fsDefaultLocationForContactID;
extern const QString getOrgIDForContactId;
// SQL statements, written as they stand inside the F-Script literal (each SQL quote doubled).
extern const QString getContactKeywordArray;
extern const QString getOrganizationKeywordArray;
extern const QString sqlGetOrgTypeNames;
extern const QString sqlGetOrgRegionNames;
extern const QString sqlGetOrgIndustryNames;
extern const QString sqlGetLabelNamesOfType;
extern const QString sqlGetLabelIDForNameOfType;
extern const QString sqlGetWorkURLID;
extern const QString sqlOrgIDForOrgName;
extern const QString sqlContactExtraFieldNames;
extern const QString sqlFirstLastForContactID;
extern const QString sqlCountContactForCatID;
extern const QString sqlCountContactForNoCat;
extern const QString sqlContactListForCatID;
extern const QString sqlSMSAllContactList;
extern const QString sqlSMSNoCatContactList;
extern const QString sqlSMSContactListForCatName;
// F-Script commands for fScriptSaveTemplate's ##CMD##.
extern const QString newLabelWithNameForType;
extern const QString newEmailLabelWithName;
extern const QString addSMSEmailWithLabel;
extern const QString linkContactToOrg;
extern const QString newTask;
extern const QString linkNewOpportunityToContact;
extern const QString linkNewOpportunityToOrganization;
extern const QString linkNewNoteToContact;
extern const QString linkNewNoteToOrganization;
extern const QString linkNewNoteToContactAndOrganization;
extern const QString setCatIDForOrgID;
extern const QString setIndustryIDForOrgID;
extern const QString setRegionIDForOrgID;
extern const QString setTypeIDForOrgID;
extern const QString newOrg;
} // namespace Templates

// Placeholder values, already escaped for where they land, by placeholder name in capitals.
using TemplateValues = QMap<QString, QString>;

// A value for an F-Script string literal: every single quote doubled.
QString fScriptText(const QString& value);
// A value for an SQL string literal that stands inside an F-Script literal: quotes doubled for
// SQL, then again for F-Script (one quote becomes four).
QString sqlText(const QString& value);
// The decimal digits of an integer (a minus sign allowed): an integral number, or a text of
// optional "-" and digits only. Nothing for anything else.
std::optional<QString> integerText(const QVariant& value);

// The template with every ##NAME## (any letter case) replaced by its value, in one pass: a value
// that itself holds "##NAME##" is never filled again. Nothing when the template names a
// placeholder without a value.
std::optional<QString> fillTemplate(const QString& text, const TemplateValues& values);

// The SQL statement inside dayliteSQLTemplate (program text, not escaped again).
QString sqlScript(const QString& filledStatement);
// The F-Script command inside fScriptSaveTemplate, so that DayLite saves what it made.
QString saveScript(const QString& command);
// The complete eval command for an F-Script text: the text inside an AppleScript string literal,
// each backslash and double quote preceded by a backslash.
QString evalText(const QString& fScript);

} // namespace carvello::stores::daylite
