#pragma once

#include "engine/CarvelloTool.h"
#include "engine/EngineFixture.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <string>

namespace carvello::testing {

// The data layer as carvello-extract starts it, once per locale for the whole test program: a
// fresh temporary home, the settings file of that home with the analysis' factory values, and the
// store filled from the shipped reference files by the application's start-up under the locale.
// The en_US store is started first; the log reads its settings.
namespace ShippedStore {

inline constexpr const char* kDefaultLocale = "en_US";

// The settings of the locale's home.
platform::UserDefaults& defaults(const std::string& locale = kDefaultLocale);
// A new engine over the locale's store, as carvello-extract makes it under that locale.
std::unique_ptr<engine::CarvelloTool> makeEngine(const std::string& locale = kDefaultLocale);
// Whether the locale's store started, with the log of its start-up.
bool started(const std::string& locale, std::string* log = nullptr);

} // namespace ShippedStore

// The locale in force for the life of the object (an analysis reads the locale as it goes).
class InLocale {
public:
    explicit InLocale(const std::string& locale);
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;

private:
    ScopedLocale locale_;
};

// Sets settings of the locale's home for the life of the object and removes them afterwards.
class ScopedSettings {
public:
    explicit ScopedSettings(const QVariantMap& settings, const std::string& locale = ShippedStore::kDefaultLocale);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    QVariantMap settings_;
    platform::UserDefaults& defaults_;
};

// Why a result breaks the rules every result keeps (only known keys, no middle name, no absent or
// invalid value); empty when it keeps them.
QString resultRuleBreak(const QVariantMap& result);

} // namespace carvello::testing
