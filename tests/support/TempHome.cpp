/*
 * Points HOME and the XDG folders of the whole process at a temporary folder while the object
 * lives, then restores them. Programs started meanwhile inherit these values.
 */
#include "support/TempHome.h"

#include <QDir>

namespace carvello::testing {

namespace {
// Both the saving and the restoring go by this list, so a variable set in the constructor must be
// in it.
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                  "XDG_CACHE_HOME", "XDG_DESKTOP_DIR"};
}

TempHome::TempHome()
{
    for (const char* name : kVariables) {
        // qgetenv alone cannot tell an unset variable from an empty one.
        wasSet_[name] = qEnvironmentVariableIsSet(name);
        saved_[name] = qgetenv(name);
    }
    const QString home = dir_.path();
    QDir(home).mkpath(".local/share");
    QDir(home).mkpath(".config");
    QDir(home).mkpath(".local/state");
    QDir(home).mkpath("Desktop");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home + "/Desktop").toUtf8());
}

TempHome::~TempHome()
{
    for (const char* name : kVariables) {
        if (wasSet_[name])
            qputenv(name, saved_[name]);
        else
            qunsetenv(name);
    }
}

} // namespace carvello::testing
