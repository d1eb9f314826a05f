/*
 * Plays alert sounds by name through libcanberra, or stays silent where that is not built in or
 * will not start. A name is tried first as an event of the sound theme and then as a file below
 * the given folders. Callers get a player from makeDefaultSoundPlayer in either case and need no
 * null check.
 */
#include "platform/Sounds.h"

#include <QDirIterator>
#include <QFileInfo>

#ifdef CARVELLO_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace carvello::platform {

#ifdef CARVELLO_HAVE_CANBERRA
namespace {

// Owns the context it is given and destroys it at its end; copying is disabled because two copies
// would destroy the same context twice.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer(ca_context* context, QStringList folders) : context_(context), folders_(std::move(folders)) {}
    ~CanberraSoundPlayer() override { ca_context_destroy(context_); }
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    bool playSound(const QString& name) override
    {
        if (name.isEmpty())
            return false;
        const QByteArray id = name.toUtf8();
        // Success means that playback was started, not that it has ended. The null pointer closes
        // the variable argument list.
        if (ca_context_play(context_, 0, CA_PROP_EVENT_ID, id.constData(), nullptr) == CA_SUCCESS)
            return true;
        const QString file = fileNamed(name);
        if (file.isEmpty())
            return false;
        const QByteArray path = QFile::encodeName(file);
        return ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path.constData(), nullptr) == CA_SUCCESS;
    }

private:
    // The first sound file below the folders whose base name is the name.
    QString fileNamed(const QString& name) const
    {
        // The folders are searched again at each call, in list order, so a file added while
        // running is found.
        for (const QString& folder : folders_) {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                // The base name drops just the last suffix and the match is case-sensitive:
                // "done.soft.wav" answers to "done.soft", not to "done".
                if (info.completeBaseName() == name)
                    return info.filePath();
            }
        }
        return {};
    }

    ca_context* context_;
    QStringList folders_;
};

} // namespace
#endif

std::unique_ptr<SoundPlayer> openCanberraSoundPlayer(const QStringList& soundFolders)
{
#ifdef CARVELLO_HAVE_CANBERRA
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return nullptr;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Carvello", CA_PROP_APPLICATION_ID,
                            "com.velmora.carvello", nullptr);
    return std::make_unique<CanberraSoundPlayer>(context, soundFolders);
#else
    Q_UNUSED(soundFolders);
    return nullptr;
#endif
}

std::unique_ptr<SoundPlayer> makeDefaultSoundPlayer(const QStringList& soundFolders)
{
    if (auto player = openCanberraSoundPlayer(soundFolders))
        return player;
    return std::make_unique<SilentSoundPlayer>();
}

} // namespace carvello::platform
