#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

class QTabWidget;

namespace carvello::app {

class DaylitePane;

// Where new contacts are saved: one store or several, and a tab per store (Address Book with its
// SMS groups, DayLite, Entourage, Google Contacts) and the archive.
class StoragePane : public QWidget {
    Q_OBJECT
public:
    StoragePane(const PaneContext& context, QWidget* parent = nullptr);

    QTabWidget* storageTabs() const { return storageTabs_; }
    DaylitePane* daylitePane() const { return daylite_; }
    void showTab(const QString& identifier);
    void removeTab(const QString& identifier);
    void removeSmsTabs();
    // The stores' switches and lists from the settings.
    void reload();

private:
    void updateEnabling();

    PaneContext context_;
    QTabWidget* storageTabs_;
    QTabWidget* addressBookTabs_;
    QWidget* addressBookSms_;
    QWidget* multiBox_;
    QWidget* singleBox_;
    DaylitePane* daylite_ = nullptr;
};

} // namespace carvello::app
