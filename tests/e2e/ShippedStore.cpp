/*
 * Starts the application once for the whole test program and lends its settings, data layer and
 * engines to the tests. A global test environment does the start-up before the first test, and the
 * static functions of ShippedStore merely forward to it, so they can be used only from SetUp() on.
 * Since all tests share that one state, ScopedLocale and ScopedSettings change it for the length
 * of a scope. resultRuleBreak() stands apart and checks an engine result by its keys and value
 * types.
 */
#include "ShippedStore.h"

#include "engine/EngineFixture.h"

#include "app/CarvelloAppDelegate.h"
#include "engine/ExtractionResult.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/SupportPaths.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <QSet>

#include <gtest/gtest.h>

namespace carvello::testing {

namespace {

class ShippedStoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<TempHome>();
        locale_ = std::make_unique<ScopedLocale>("en_US");
        defaults_ = std::make_unique<platform::UserDefaults>(platform::SupportPaths::preferencesFile());
        carvello::utilities::Log::setSettings(defaults_.get());
        delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_);
        // The log of the start-up is captured so that the assertion below can print it as the
        // reason for a failure. The lambda sets ready_, which context() and makeEngine() consult.
        started_ = capturedLog([&] { ready_ = delegate_->init() == app::StartupStatus::Ready; });
        ASSERT_TRUE(ready_) << "the start-up failed:\n" << started_;
    }

    void TearDown() override
    {
        delegate_.reset();
        // Log was handed a bare pointer to the defaults, so it has to let go before they are
        // destroyed.
        carvello::utilities::Log::setSettings(nullptr);
        defaults_.reset();
        locale_.reset();
        home_.reset();
    }

    platform::UserDefaults& defaults() const { return *defaults_; }

    model::CarvelloDataLayer& dataLayer() const { return delegate_->dataLayer(); }

    // Null until the start-up has succeeded. SetUp() depends on this: it creates its ScopedLocale,
    // whose constructor asks for the context, before delegate_ exists.
    model::ManagedObjectContext* context() const
    {
        return ready_ ? delegate_->dataLayer().managedObjectContext() : nullptr;
    }

    // Each call gives a new engine, but all work on the same defaults and context, so a
    // ScopedSettings reaches the defaults they were given.
    std::unique_ptr<engine::CarvelloTool> makeEngine() const
    {
        auto tool = std::make_unique<engine::CarvelloTool>(*defaults_);
        if (ready_)
            tool->setManagedObjectContext(delegate_->dataLayer().managedObjectContext());
        return tool;
    }

private:
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<ScopedLocale> locale_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<app::CarvelloAppDelegate> delegate_;
    std::string started_;
    bool ready_ = false;
};

// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here; the pointer is kept only to reach it.
ShippedStoreEnvironment* const environment =
    static_cast<ShippedStoreEnvironment*>(::testing::AddGlobalTestEnvironment(new ShippedStoreEnvironment));

QSet<QString> knownKeys()
{
    using namespace engine::ResultKey;
    QSet<QString> keys = {namePrefix, nameFirst, nameNick, nameLast, nameSuffix, org, job, isCompany,
                          homeAddrStreet, workAddrStreet, homeAddrCity, workAddrCity, homeAddrState,
                          workAddrState, homeAddrPostal, workAddrPostal, homeAddrCountry, workAddrCountry,
                          homeEmail, workEmail, homePhone, workPhone, mobilePhone, homeFaxPhone, workFaxPhone,
                          noData, homeURL, workURL, homeIM, workIM, homeIMType, workIMType, slogan, notes};
    // Every web service contributes two keys, its own and its open flag, so a service added to the
    // table is accepted without a change here.
    for (const engine::WebServiceKey& service : engine::webServiceKeys) {
        keys.insert(service.key);
        keys.insert(service.openFlag);
    }
    return keys;
}

} // namespace

platform::UserDefaults& ShippedStore::defaults()
{
    return environment->defaults();
}

model::CarvelloDataLayer& ShippedStore::dataLayer()
{
    return environment->dataLayer();
}

std::unique_ptr<engine::CarvelloTool> ShippedStore::makeEngine()
{
    return environment->makeEngine();
}

// The old name is read in the initialiser, before setDefault() replaces it. ICU's default locale
// belongs to the whole process, and the country names in the store are renewed to follow it.
ShippedStore::ScopedLocale::ScopedLocale(const QString& localeID)
    : previous_(icu::Locale::getDefault().getName())
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(localeID.toUtf8().constData()), status);
    model::Country::changeToCurrentLocaleNamesInContext(environment->context());
}

ShippedStore::ScopedLocale::~ScopedLocale()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(previous_.c_str()), status);
    model::Country::changeToCurrentLocaleNamesInContext(environment->context());
}

ScopedSettings::ScopedSettings(const QVariantMap& settings) : settings_(settings)
{
    for (auto it = settings_.constBegin(); it != settings_.constEnd(); ++it)
        ShippedStore::defaults().setObjectForKey(it.value(), it.key());
}

// Removes the keys and does not put back earlier values, so a key that was set before the scope is
// absent after it.
ScopedSettings::~ScopedSettings()
{
    for (auto it = settings_.constBegin(); it != settings_.constEnd(); ++it)
        ShippedStore::defaults().removeObjectForKey(it.key());
}

// Returns a description of the first break in key order, or an empty string when there is none.
QString resultRuleBreak(const QVariantMap& result)
{
    static const QSet<QString> known = knownKeys();
    for (auto it = result.constBegin(); it != result.constEnd(); ++it) {
        if (!known.contains(it.key()))
            return QStringLiteral("unknown key \"%1\"").arg(it.key());
        const QVariant& value = it.value();
        const int type = value.typeId();
        // An empty string passes, a null one does not: QString("") counts as a value, QString() as
        // none.
        if (!value.isValid() || (type == QMetaType::QString && value.toString().isNull()))
            return QStringLiteral("no value under \"%1\"").arg(it.key());
        if (type != QMetaType::QString && type != QMetaType::Bool && type != QMetaType::LongLong
            && type != QMetaType::Int)
            return QStringLiteral("\"%1\" holds a %2").arg(it.key(), QString::fromLatin1(value.typeName()));
    }
    return {};
}

} // namespace carvello::testing
