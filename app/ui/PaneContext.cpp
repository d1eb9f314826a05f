/*
 * Ties controls to settings keys and makes the heading and note labels that panes are built from.
 */
#include "app/ui/PaneContext.h"

#include "capture/panel/FieldBinder.h"

#include <QLabel>
#include <QPalette>

namespace carvello::app {

void PaneContext::bind(QWidget* widget, const QString& key, const char* property) const
{
    // The key doubles as the object name, so a control can be found by its setting.
    widget->setObjectName(key);
    binders.add(capture::panel::FieldBinder::toSetting(widget, ud, key, property ? QByteArray(property) : QByteArray()));
}

QWidget* paneHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* paneNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace carvello::app
