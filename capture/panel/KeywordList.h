#pragma once

#include <QListWidget>
#include <QVariantList>

namespace carvello::capture::panel {

// DayLite keyword rows ("groupname", "groupid", "dogroup") as a list of check boxes: a ticked box
// is a row with "dogroup" 1. Its value (the rows) binds like any other control's.
class KeywordList : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged USER true)
public:
    explicit KeywordList(QWidget* parent = nullptr);

    // The rows as given, with "dogroup" 1 or 0 as their boxes show.
    QVariantList rows() const { return rows_; }
    void setRows(const QVariantList& rows);

signals:
    void rowsChanged();

private:
    void itemToggled(QListWidgetItem* item);

    QVariantList rows_;
    bool filling_ = false;
};

} // namespace carvello::capture::panel
