/*
 * Gives each test a fresh store file and settings file in a temporary home. SetUp makes the
 * settings, hands them to the log, builds the model and opens the store; TearDown undoes this in
 * reverse. A test works through context() and defaults(), and can close and reopen the same file
 * to see what was really stored.
 */
#pragma once

#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace carvello::testing {

// A store file in a temporary home, with its own settings as the standard ones.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults_ = std::make_unique<platform::UserDefaults>(home_.filePath(QStringLiteral("defaults.plist")));
        // The log gets a plain pointer to settings this fixture owns, so TearDown takes it back
        // before defaults_ is destroyed.
        carvello::utilities::Log::setSettings(defaults_.get());
        model_ = model::ManagedObjectModel::mergedModel();
        open();
    }

    void TearDown() override
    {
        close();
        carvello::utilities::Log::setSettings(nullptr);
    }

    QString storePath() const { return home_.filePath(QStringLiteral("store.data")); }

    void open()
    {
        coordinator_ = std::make_unique<model::PersistentStoreCoordinator>(*model_);
        model::StoreError error;
        ASSERT_TRUE(coordinator_->addSQLiteStore(storePath(), &error)) << error.description().toStdString();
        context_ = std::make_unique<model::ManagedObjectContext>(coordinator_.get());
    }

    void close()
    {
        // The context was built on the coordinator's raw pointer, so it has to go first.
        context_.reset();
        coordinator_.reset();
    }

    // Closes without saving and opens the store file again.
    void reopen()
    {
        close();
        open();
    }

    void save()
    {
        model::StoreError error;
        ASSERT_TRUE(context_->save(&error)) << error.description().toStdString();
    }

    model::ManagedObjectContext* context() const { return context_.get(); }
    platform::UserDefaults& defaults() const { return *defaults_; }

    // Members are destroyed in reverse order, so the directory outlives the settings, model and
    // store objects that use it.
    TempHome home_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<model::ManagedObjectModel> model_;
    std::unique_ptr<model::PersistentStoreCoordinator> coordinator_;
    std::unique_ptr<model::ManagedObjectContext> context_;
};

// Runs a block and answers what it wrote to standard error (the log).
template <class Block>
std::string capturedLog(Block block)
{
    ::testing::internal::CaptureStderr();
    block();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace carvello::testing
