#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace carvello::stores {

// A store whose own application makes tasks (DayLite, Entourage): the to-do feature hands it a
// task dictionary and opens what it made. One adapter per store; a store that is not connected
// answers so through the same interface.
class TaskStoreAdapter {
public:
    struct Created {
        QVariant identifier; // the new task's identifier in the store (DayLite's object identifier, a GUID)
        QString error;       // why no task was made; empty when one was
        bool ok() const { return error.isEmpty(); }
    };

    virtual ~TaskStoreAdapter() = default;
    // The store's name for messages ("DayLite").
    virtual QString storeName() const = 0;
    // The store's identifier of the task category of this name; the name itself for a store that
    // files tasks under category names.
    virtual QVariant taskCategoryIdForName(const QString& name) { return name; }
    // Makes the task (connecting first where the store needs it).
    virtual Created createTask(const QVariantMap& task) = 0;
    // Opens a task made by createTask in the store's application.
    virtual void openTask(const QVariant& identifier) = 0;
};

// Stands in for a store that cannot be reached here: makes nothing and says so.
class NotConnectedTaskStore final : public TaskStoreAdapter {
public:
    explicit NotConnectedTaskStore(QString storeName) : name_(std::move(storeName)) {}
    QString storeName() const override { return name_; }
    Created createTask(const QVariantMap&) override { return {QVariant(), name_ + QStringLiteral(" is not connected.")}; }
    void openTask(const QVariant&) override {}

private:
    QString name_;
};

} // namespace carvello::stores
