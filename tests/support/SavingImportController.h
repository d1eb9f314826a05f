#pragma once

#include "model/DataImporter.h"
#include "model/ManagedObjectContext.h"

namespace carvello::testing {

// The reference import's controller without the user's files: it only saves the context.
class SavingImportController : public model::DataImportController {
public:
    explicit SavingImportController(model::ManagedObjectContext* context) : context_(context) {}
    void importCustomDataUsingInternal(bool) override {}
    bool updateCoreData() override { return context_->save(); }

private:
    model::ManagedObjectContext* context_;
};

} // namespace carvello::testing
