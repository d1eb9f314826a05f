#pragma once

#include <QString>

namespace carvello::platform {

// The folders the application keeps its files in, from HOME and the XDG variables read at each call
// (so tests can point them at a temporary folder).
namespace SupportPaths {

// $XDG_DATA_HOME/Carvello: the support folder (store, lexicon files, scripts, tmp, backup).
QString supportFolder();
QString backupFolder();   // <support>/backup
QString tmpFolder();      // <support>/tmp
QString scriptsFolder();  // <support>/scripts
QString postProcessFolder(); // <support>/scripts/postProcess
QString citationFolder(); // <support>/scripts/citation
QString googleLogsFolder(); // <support>/googleLogs
// $XDG_CONFIG_HOME/Velmora: the preferences folder.
QString preferencesFolder();
// $XDG_CONFIG_HOME/Velmora/com.velmora.carvello.plist
QString preferencesFile();
// $XDG_STATE_HOME/Velmora: the log folder.
QString logFolder();
// $XDG_STATE_HOME/Velmora/com.velmora.carvello.log
QString logFile();
// The user's Desktop folder ($XDG_DESKTOP_DIR, else ~/Desktop).
QString desktopFolder();
// The home folder ($HOME).
QString homeFolder();
// A folder the user named in a setting: "~" and relative paths are taken from the home folder;
// an empty value is the fallback.
QString folderFromSetting(const QString& settingValue, const QString& fallback);

// Creates a folder and its parents; true when it exists afterwards.
bool ensureFolder(const QString& path);

} // namespace SupportPaths
} // namespace carvello::platform
