#pragma once

#include "app/ui/PaneContext.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QTabWidget;

namespace carvello::app {

class LexiconTable;

// The words Carvello knows: titles and suffixes, hints, labels and note flags, each list a table
// that takes dropped text files; the order of the unlabelled phone keys; the export and the mail.
class LexiconPane : public QWidget {
    Q_OBJECT
public:
    LexiconPane(const PaneContext& context, QWidget* parent = nullptr);

    LexiconTable* table(int tag) const;
    QTabWidget* tabs() const { return tabs_; }
    QLabel* status() const { return status_; }
    QComboBox* phonePopUp(int index) const { return phone_.value(index); }
    // Every table's rows and the phone pop-ups again.
    void reload();
    void endEditing();

private:
    void showPhoneOrder(const QList<int>& values);

    PaneContext context_;
    QTabWidget* tabs_;
    QLabel* status_;
    QList<LexiconTable*> tables_;
    QList<QComboBox*> phone_;
};

} // namespace carvello::app
