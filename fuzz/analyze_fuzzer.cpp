// libFuzzer target: the string toolkit and the whole analysis on arbitrary text.
//
// An input is read as UTF-8 (invalid sequences become U+FFFD); one that starts with the byte 0xFF,
// which UTF-8 never holds, is read from the next byte on as raw UTF-16 code units, so lone
// surrogates reach the code too. The text then goes through the
// toolkit's operations, with a pattern and a replacement cut from the text itself, and through
// analyzeString of an engine over the shipped reference data, started once in a temporary home.
#include "app/CarvelloAppDelegate.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"
#include "utilities/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace carvello;

struct Setting {
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<platform::UserDefaults> defaults;
    std::unique_ptr<app::CarvelloAppDelegate> delegate;
    std::unique_ptr<engine::CarvelloTool> tool;
};

Setting* setting = nullptr;

void pointHomeAt(const QString& home)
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

QString textOf(const uint8_t* data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] == 0xFF) {
        QString text(qsizetype((size - 1) / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data + 1, size_t(text.size()) * 2);
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void exerciseToolkit(const QString& text)
{
    using namespace utilities;
    // A pattern and a replacement cut from the text at its first two line breaks.
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString x = parts.value(0).left(40);
    const QString y = parts.value(1).left(40);
    const QString body = parts.size() > 2 ? parts.mid(2).join(QLatin1Char('\n')) : text;

    (void)clean(text);
    (void)squeeze(text);
    (void)cvClean(text);
    (void)scrub(text);
    (void)removeFrameChars(text);
    (void)removeUnbalancedBrackets(text);
    (void)debracketize(text);
    (void)extractQuoted(text);
    (void)urlSafe(text);
    (void)countOfWords(text);
    (void)versionValue(text);
    (void)leadingInteger(text);
    (void)removeLeadingXs(body, x);
    (void)removeTrailingXs(body, x);
    (void)occurencesOfSubstringOptions(body, x, SearchOption::CaseInsensitive);
    (void)replaceFirstXWithYIgnoreCase(body, x, y, true);
    (void)replaceAllLiteral(body, x, y, true);
    (void)replaceAllXWithYIgnoreCase(body, x, y, (text.size() & 1) != 0);
    (void)removeLineContaining(body, x);
    (void)removeBracket(body, x.left(1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setting = new Setting;
    setting->application = std::make_unique<QCoreApplication>(*argc, *argv);
    setting->home = std::make_unique<QTemporaryDir>();
    if (!setting->home->isValid()) {
        std::fprintf(stderr, "analyze_fuzzer: no temporary folder for the store\n");
        std::exit(1);
    }
    pointHomeAt(setting->home->path());
    setting->defaults = std::make_unique<platform::UserDefaults>(platform::SupportPaths::preferencesFile());
    carvello::utilities::Log::setSettings(setting->defaults.get());
    setting->delegate = std::make_unique<app::CarvelloAppDelegate>(*setting->defaults);
    if (setting->delegate->init() != app::StartupStatus::Ready) {
        std::fprintf(stderr, "analyze_fuzzer: the data layer did not start\n");
        std::exit(1);
    }
    setting->tool = std::make_unique<engine::CarvelloTool>(*setting->defaults);
    setting->tool->setManagedObjectContext(setting->delegate->dataLayer().managedObjectContext());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Long inputs only slow the search down; signatures are short.
    if (size > 8192)
        return 0;
    const QString text = textOf(data, size);
    exerciseToolkit(text);
    (void)setting->tool->analyzeString(text);
    return 0;
}
