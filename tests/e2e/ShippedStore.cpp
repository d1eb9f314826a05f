#include "ShippedStore.h"

#include "engine/EngineFixture.h"

#include "app/AnalysisFactoryDefaults.h"
#include "app/CarvelloAppDelegate.h"
#include "engine/ExtractionResult.h"
#include "model/CarvelloDataLayer.h"
#include "platform/SupportPaths.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <QSet>

#include <gtest/gtest.h>

namespace carvello::testing {

namespace {

// The data layer of one locale as a new user under that locale meets it: its own temporary home,
// settings file and store, filled by the start-up while the locale is in force.
class LocaleStore {
public:
    explicit LocaleStore(const std::string& locale) : locale_(locale)
    {
        const ScopedLocale inForce(locale_.c_str());
        defaults_ = std::make_unique<platform::UserDefaults>(platform::SupportPaths::preferencesFile());
        defaults_->registerDefaults(app::analysisFactoryDefaults());
        delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_);
        started_ = capturedLog([&] { ready_ = delegate_->init() == app::StartupStatus::Ready; });
    }

    const std::string& locale() const { return locale_; }
    bool ready() const { return ready_; }
    const std::string& startupLog() const { return started_; }
    platform::UserDefaults& defaults() const { return *defaults_; }

    std::unique_ptr<engine::CarvelloTool> makeEngine() const
    {
        const ScopedLocale inForce(locale_.c_str());
        auto tool = std::make_unique<engine::CarvelloTool>(*defaults_);
        if (ready_)
            tool->setManagedObjectContext(delegate_->dataLayer().managedObjectContext());
        return tool;
    }

private:
    std::string locale_;
    TempHome home_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<app::CarvelloAppDelegate> delegate_;
    std::string started_;
    bool ready_ = false;
};

class ShippedStoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        locale_ = std::make_unique<ScopedLocale>(ShippedStore::kDefaultLocale);
        const LocaleStore& store = storeFor(ShippedStore::kDefaultLocale);
        carvello::utilities::Log::setSettings(&store.defaults());
        ASSERT_TRUE(store.ready()) << "the start-up failed:\n" << store.startupLog();
    }

    void TearDown() override
    {
        carvello::utilities::Log::setSettings(nullptr);
        // Each home puts back the variables of the one made before it: the last made goes first.
        while (!stores_.empty())
            stores_.pop_back();
        locale_.reset();
    }

    // The store of the locale, started on first use.
    LocaleStore& storeFor(const std::string& locale)
    {
        for (const auto& store : stores_) {
            if (store->locale() == locale)
                return *store;
        }
        stores_.push_back(std::make_unique<LocaleStore>(locale));
        return *stores_.back();
    }

private:
    std::unique_ptr<ScopedLocale> locale_;
    std::vector<std::unique_ptr<LocaleStore>> stores_;
};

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
    for (const engine::WebServiceKey& service : engine::webServiceKeys) {
        keys.insert(service.key);
        keys.insert(service.openFlag);
    }
    return keys;
}

} // namespace

platform::UserDefaults& ShippedStore::defaults(const std::string& locale)
{
    return environment->storeFor(locale).defaults();
}

std::unique_ptr<engine::CarvelloTool> ShippedStore::makeEngine(const std::string& locale)
{
    return environment->storeFor(locale).makeEngine();
}

bool ShippedStore::started(const std::string& locale, std::string* log)
{
    const LocaleStore& store = environment->storeFor(locale);
    if (log)
        *log = store.startupLog();
    return store.ready();
}

InLocale::InLocale(const std::string& locale) : locale_(locale.c_str()) {}

ScopedSettings::ScopedSettings(const QVariantMap& settings, const std::string& locale)
    : settings_(settings), defaults_(ShippedStore::defaults(locale))
{
    for (auto it = settings_.constBegin(); it != settings_.constEnd(); ++it)
        defaults_.setObjectForKey(it.value(), it.key());
}

ScopedSettings::~ScopedSettings()
{
    for (auto it = settings_.constBegin(); it != settings_.constEnd(); ++it)
        defaults_.removeObjectForKey(it.key());
}

QString resultRuleBreak(const QVariantMap& result)
{
    static const QSet<QString> known = knownKeys();
    for (auto it = result.constBegin(); it != result.constEnd(); ++it) {
        if (!known.contains(it.key()))
            return QStringLiteral("unknown key \"%1\"").arg(it.key());
        const QVariant& value = it.value();
        const int type = value.typeId();
        if (!value.isValid() || (type == QMetaType::QString && value.toString().isNull()))
            return QStringLiteral("no value under \"%1\"").arg(it.key());
        if (type != QMetaType::QString && type != QMetaType::Bool && type != QMetaType::LongLong
            && type != QMetaType::Int)
            return QStringLiteral("\"%1\" holds a %2").arg(it.key(), QString::fromLatin1(value.typeName()));
    }
    return {};
}

} // namespace carvello::testing
