#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace carvello::platform {

// Plays the alert sounds the settings name (a name of the desktop's sound theme, such as
// "complete", or the base name of a sound file in the sound folders).
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound and returns at once; false when it cannot be played (no such sound, no
    // sound device), which is not an error anyone is told of.
    virtual bool playSound(const QString& name) = 0;
};

class SilentSoundPlayer final : public SoundPlayer {
public:
    bool playSound(const QString&) override { return false; }
};

// The sound theme through libcanberra; a file of that name in one of the folders is played when
// the theme has no such sound. nullptr when the build has no libcanberra or it cannot start.
std::unique_ptr<SoundPlayer> openCanberraSoundPlayer(const QStringList& soundFolders);

// The libcanberra player when one opens, else a silent one.
std::unique_ptr<SoundPlayer> makeDefaultSoundPlayer(const QStringList& soundFolders);

} // namespace carvello::platform
