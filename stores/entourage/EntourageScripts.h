#pragma once

#include <QString>
#include <QVariantMap>

// The script texts sent to Entourage. Every text value lands inside an AppleScript string literal
// with its backslashes and double quotes escaped, so no value can end the literal and add script
// of its own. Each text begins with the header "tell application \"Microsoft Entourage\" ".
namespace carvello::stores::EntourageScripts {

inline const QString kHeader = QStringLiteral("tell application \"Microsoft Entourage\" ");
inline const QString kNoCategory = QStringLiteral("- No Category -");
inline const QString kNoProject = QStringLiteral("- No Project -");

// A new contact from a contact record: its properties (each only when not empty; prefix and suffix
// only when longer than one character), projects and categories; answers the new contact's GUID.
QString contactScript(const QVariantMap& record);

// A new task from a task dictionary ("priority", "name", "details", and "dueDate", "project",
// "category" when present); answers the new task's GUID. The priority is written only when it is
// one of Entourage's own priority words, since it stands in the script without quotes.
QString taskScript(const QVariantMap& task);
// Entourage's priority word for a value ("High", "low" ...), lower-case; "" for anything else.
QString priorityWord(const QString& value);

// Duplicate checks: each answers the GUID of the first contact found, or "".
QString companyCheckScript(const QString& company);
QString emailCheckScript(const QString& address);
QString nameCheckScript(const QString& first, const QString& last);
QString phoneCheckScript(const QString& phone);

QString openContactScript(const QString& guid);
QString openTaskScript(const QString& guid);
// Adds an e-mail address labelled other to the contact with the GUID.
QString addMobileEmailAddressScript(const QString& address, const QString& guid);

QString contactCountScript();
QString versionScript();
QString projectNamesScript();
QString categoryNamesScript();
QString myNameScript();
QString myEmailScript();
QString myLocationScript();

} // namespace carvello::stores::EntourageScripts
