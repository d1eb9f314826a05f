#pragma once

#include <QString>

namespace carvello::platform {

// Facts of the application bundle: name, identifier, version and where its resources live.
namespace Bundle {

// "Carvello" (the bundle's CFBundleName).
QString name();
// "com.velmora.carvello".
QString identifier();
// The running version, as dotted numbers ("4.5.0"); CFBundleVersion and the short version alike.
QString version();
// The maker's name, which also names the log and preference folders ("Velmora").
QString makerName();

// The resource folder: $CARVELLO_RESOURCES when set, else "resources" next to the executable,
// else the install prefix's "share/carvello" (seen from the program's folder), else the source
// tree's resources (programs run from the build tree).
QString resourcePath();
// Path of a named resource of a type inside a resource subfolder ("TextFiles", "Countries", "txt");
// the null text when there is no such file.
QString pathForResource(const QString& name, const QString& type, const QString& subfolder = {});

} // namespace Bundle
} // namespace carvello::platform
