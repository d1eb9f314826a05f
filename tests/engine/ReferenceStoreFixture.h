#pragma once

#include "EngineFixture.h"

#include "app/FactoryDefaults.h"
#include "engine/CarvelloTool.h"
#include "model/DataImporter.h"
#include "platform/ModifierKeys.h"
#include "support/SavingImportController.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace carvello::testing {

// A store filled from the shipped reference files (regions, countries and states, titles,
// suffixes, lexicon words), imported once per test program and copied for each test, with an
// engine on it under the en_US locale and the factory settings an analysis reads.
class ReferenceStoreFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        const QString source = importedStore();
        ASSERT_FALSE(source.isEmpty()) << "the reference import failed";
        ASSERT_TRUE(QFile::copy(source, storePath()));
        EngineFixture::SetUp();
        defaults().registerDefaults(factorySettings());
        platform::setModifierKeySource(&keys);
        tool = makeEngine();
    }

    void TearDown() override
    {
        tool.reset();
        platform::setModifierKeySource(nullptr);
        EngineFixture::TearDown();
    }

    // The factory values an analysis relies on (the shell registers its own at start-up), with
    // the suite's own unlabelledDataUseHome and a default country for the postal lines.
    static QVariantMap factorySettings()
    {
        QVariantMap values = app::FactoryDefaults::factoryDefaults();
        values.insert("unlabelledDataUseHome", 2);
        values.insert("defaultCountry", "United States");
        return values;
    }

    model::Country* country(const QString& iso) { return model::Country::lookupByISOInContext(iso, context()); }

    QVariantMap analyze(const QString& text) { return tool->analyzeString(text); }

    platform::FakeModifierKeySource keys;
    std::unique_ptr<engine::CarvelloTool> tool;

private:
    // The path of the imported store, made on first use; "" when the import failed.
    QString importedStore()
    {
        static QTemporaryDir folder;
        static QString path;
        if (!path.isEmpty())
            return path;
        ScopedLocale english("en_US");
        const QString candidate = folder.filePath("reference.data");
        const std::unique_ptr<model::ManagedObjectModel> model = model::ManagedObjectModel::mergedModel();
        auto coordinator = std::make_unique<model::PersistentStoreCoordinator>(*model);
        if (!coordinator->addSQLiteStore(candidate))
            return {};
        auto context = std::make_unique<model::ManagedObjectContext>(coordinator.get());
        SavingImportController controller(context.get());
        platform::UserDefaults settings(folder.filePath("import.plist"));
        // The import traces every country to the log; the tests have no use for it.
        capturedLog([&] {
            model::DataImporter::importAllInContextVersionLimitation(context.get(), "Y", QVariant(), controller, settings);
        });
        if (model::Country::allInContext(context.get()).isEmpty())
            return {};
        context.reset();
        coordinator.reset();
        path = candidate;
        return path;
    }
};

} // namespace carvello::testing
