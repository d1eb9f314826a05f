#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace carvello::relays {

// The service file by which a relay hands one request to Carvello: fields joined by the separator,
// UTF-8, no line end, in the support folder's tmp under a new unique name.
namespace ServiceFile {

// "##$$##".
QString separator();

// The contact file's content: text, citation, source identifier.
QStringList contactFields(const QString& text, const QString& citation, const QString& sourceIdentifier);
// The to-do file's content: text, mouse x and y with six decimals (C locale), source identifier.
QStringList toDoFields(const QString& text, double mouseX, double mouseY, const QString& sourceIdentifier);

// The readers split at every separator, so a field that holds it would shift the fields behind
// it: such a request is refused. The index of the first field holding it, -1 when none does.
int fieldHoldingSeparator(const QStringList& fields);

// Writes the fields into a new file of the folder (created exclusively, mode 0600, never over
// another file; the folder is not created). The path, or the null text with error set.
QString write(const QString& folder, const QStringList& fields, QString* error);

// Writes the social dictionary as a property list next to the service file ("<path>SocDict"),
// created the same way; true on success.
bool writeCompanion(const QString& serviceFilePath, const QVariantMap& socialDictionary);

} // namespace ServiceFile
} // namespace carvello::relays
