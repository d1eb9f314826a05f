#pragma once

#include "engine/CarvelloTool.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::testing {

// The data layer as carvello-extract starts it, once for the whole test program: a fresh temporary
// home, the settings file of that home as the standard settings with the analysis' factory values,
// the en_US locale, and the store filled from the shipped reference files by the application's
// start-up.
namespace ShippedStore {

// The standard settings of the temporary home.
platform::UserDefaults& defaults();
// The started data layer.
model::CarvelloDataLayer& dataLayer();
// A new engine over the started store, as carvello-extract makes it.
std::unique_ptr<engine::CarvelloTool> makeEngine();

// For the life of the object the locale is another one ("de_DE"), and the store's country names
// are those of its language, as a start-up under it leaves them; an engine made meanwhile takes
// its country and language from it. Afterwards the en_US locale and names are back.
class ScopedLocale {
public:
    explicit ScopedLocale(const QString& localeID);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string previous_;
};

} // namespace ShippedStore

// Sets settings for the life of the object and removes them afterwards.
class ScopedSettings {
public:
    explicit ScopedSettings(const QVariantMap& settings);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    QVariantMap settings_;
};

// Why a result breaks the rules every result keeps (only known keys, no middle name, no absent or
// invalid value); empty when it keeps them.
QString resultRuleBreak(const QVariantMap& result);

} // namespace carvello::testing
