#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace carvello::app {

// The SMS tab of one store in the Storage pane: whether a capture adds the SMS e-mail address,
// the label it is filed under and the lookup program, then the store's recipient list with its
// caption and the button that adds the addresses to every contact of the chosen entry.
class SmsGroupsPage : public QWidget {
public:
    // storeTab: "ab", "daylite", "entourage" or "google".
    SmsGroupsPage(const PaneContext& context, const QString& storeTab, QWidget* parent = nullptr);

    // The caption above the list, the list and its chosen entry (the first when it is not listed).
    void showGroups(const QString& caption, const QStringList& groups, const QString& current);

    QLabel* caption() const { return caption_; }
    QComboBox* groups() const { return groups_; }
    QPushButton* updateButton() const { return update_; }

private:
    PaneContext context_;
    QString storeTab_;
    QLabel* caption_;
    QComboBox* groups_;
    QPushButton* update_;
};

} // namespace carvello::app
