/*
 * Shows rows as check boxes and keeps the two in step: setRows rebuilds the items from the rows,
 * and itemToggled writes a tick back into the row at the same index.
 */
#include "capture/panel/KeywordList.h"

#include <QVariantMap>

namespace carvello::capture::panel {

KeywordList::KeywordList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemChanged, this, &KeywordList::itemToggled);
}

void KeywordList::setRows(const QVariantList& rows)
{
    // A binding that hands the same rows back after rowsChanged stops here, so the items are not
    // rebuilt.
    if (rows == rows_)
        return;
    rows_ = rows;
    // Adding items and setting their boxes can raise itemChanged; the flag keeps itemToggled from
    // taking that for a user's tick.
    filling_ = true;
    clear();
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        auto* item = new QListWidgetItem(map.value(QStringLiteral("groupname")).toString(), this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(map.value(QStringLiteral("dogroup")).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void KeywordList::itemToggled(QListWidgetItem* item)
{
    const int at = row(item);
    if (filling_ || at < 0 || at >= rows_.size())
        return;
    QVariantMap map = rows_.at(at).toMap();
    const int chosen = item->checkState() == Qt::Checked ? 1 : 0;
    if (map.value(QStringLiteral("dogroup")).toInt() == chosen && map.contains(QStringLiteral("dogroup")))
        return;
    map.insert(QStringLiteral("dogroup"), chosen);
    rows_[at] = map;
    emit rowsChanged();
}

} // namespace carvello::capture::panel
