#pragma once

#include "stores/TaskStoreAdapter.h"

namespace carvello::stores {

// Entourage's tasks through its scripts (CarvelloEntourage): the task's GUID, or the failure of a
// script that finds no Entourage.
class EntourageTaskStore final : public TaskStoreAdapter {
public:
    QString storeName() const override { return QStringLiteral("Entourage"); }
    Created createTask(const QVariantMap& task) override;
    void openTask(const QVariant& identifier) override;
};

} // namespace carvello::stores
