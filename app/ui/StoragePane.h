#pragma once

#include "app/ui/PaneContext.h"

#include <QHash>
#include <QWidget>

class QTabWidget;

namespace carvello::app {

class DaylitePane;
class SmsGroupsPage;

// Where new contacts are saved: one store or several, and a tab per store (Address Book, DayLite,
// Entourage, Google Contacts, each with its SMS tab) and the archive.
class StoragePane : public QWidget {
    Q_OBJECT
public:
    StoragePane(const PaneContext& context, QWidget* parent = nullptr);

    QTabWidget* storageTabs() const { return storageTabs_; }
    DaylitePane* daylitePane() const { return daylite_; }
    void showTab(const QString& identifier);
    void removeTab(const QString& identifier);
    // The SMS tabs of the four stores go.
    void removeSmsTabs();
    // The SMS tab of a store ("ab", "daylite", "entourage", "google"); nullptr for another name.
    SmsGroupsPage* smsPage(const QString& storeTab) const;
    void showSmsGroups(const QString& storeTab, const QString& caption, const QStringList& groups, const QString& current);
    // The stores' switches and lists from the settings.
    void reload();

private:
    void updateEnabling();
    void addSmsPage(QTabWidget* storeTabs, const QString& storeTab);
    QWidget* withSmsPage(QWidget* storePane, const QString& storeTab, const QString& tabViewName);

    PaneContext context_;
    QTabWidget* storageTabs_;
    QTabWidget* addressBookTabs_;
    QHash<QString, SmsGroupsPage*> smsPages_;
    QHash<QString, QTabWidget*> smsTabViews_; // the store's tab view that holds its SMS tab
    QWidget* multiBox_;
    QWidget* singleBox_;
    DaylitePane* daylite_ = nullptr;
};

} // namespace carvello::app
