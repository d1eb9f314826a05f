#pragma once

// What the fuzz targets share: a temporary home, and the application's store started once over
// the shipped reference data for the targets that need a context.
#include "app/CarvelloAppDelegate.h"
#include "model/CarvelloDataLayer.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace carvello::fuzzing {

struct Setting {
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<platform::UserDefaults> defaults;
    std::unique_ptr<app::CarvelloAppDelegate> delegate;
};

inline Setting& setting()
{
    static Setting* shared = new Setting;
    return *shared;
}

inline void pointHomeAt(const QString& home)
{
    const char* const names[][2] = {{"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"},
                                    {"XDG_STATE_HOME", "/.local/state"}, {"XDG_CACHE_HOME", "/.cache"},
                                    {"XDG_DESKTOP_DIR", "/Desktop"}};
    for (const auto& name : names) {
        const QString path = home + QString::fromLatin1(name[1]);
        QDir().mkpath(path);
        qputenv(name[0], path.toUtf8());
    }
}

// The application object and a temporary home with its own settings.
inline void startHome(int* argc, char*** argv)
{
    Setting& s = setting();
    s.application = std::make_unique<QCoreApplication>(*argc, *argv);
    s.home = std::make_unique<QTemporaryDir>();
    if (!s.home->isValid()) {
        std::fprintf(stderr, "fuzzer: no temporary folder\n");
        std::exit(1);
    }
    pointHomeAt(s.home->path());
    s.defaults = std::make_unique<platform::UserDefaults>(platform::SupportPaths::preferencesFile());
    utilities::Log::setSettings(s.defaults.get());
}

// As startHome, then the data layer brought up over the shipped reference data.
inline void startStore(int* argc, char*** argv)
{
    startHome(argc, argv);
    Setting& s = setting();
    s.delegate = std::make_unique<app::CarvelloAppDelegate>(*s.defaults);
    if (s.delegate->init() != app::StartupStatus::Ready) {
        std::fprintf(stderr, "fuzzer: the data layer did not start\n");
        std::exit(1);
    }
}

// The input written to a file in the home; its path.
inline QString inputFile(const uint8_t* data, size_t size, const QString& name = QStringLiteral("input.txt"))
{
    const QString path = setting().home->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "fuzzer: cannot write the input file\n");
        std::exit(1);
    }
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString textOf(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace carvello::fuzzing
