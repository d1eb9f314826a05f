#pragma once

// A temporary folder with a store of the merged model, kept in a file there or in memory, for the
// whole run of a benchmark program; its settings file goes beside it.
#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace carvello::bench {

class BenchStore {
public:
    enum class Kept { InFile, InMemory };

    explicit BenchStore(Kept kept = Kept::InFile)
        : model_(model::ManagedObjectModel::mergedModel())
        , coordinator_(std::make_unique<model::PersistentStoreCoordinator>(*model_))
    {
        if (kept == Kept::InFile)
            coordinator_->addSQLiteStore(dir_.filePath("bench.data"));
        context_ = std::make_unique<model::ManagedObjectContext>(coordinator_.get());
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    QString filePath(const QString& name) const { return dir_.filePath(name); }
    model::ManagedObjectContext* context() const { return context_.get(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<model::ManagedObjectModel> model_;
    std::unique_ptr<model::PersistentStoreCoordinator> coordinator_;
    std::unique_ptr<model::ManagedObjectContext> context_;
};

} // namespace carvello::bench
