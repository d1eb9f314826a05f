/*
 * Paints the status icons in code instead of loading image files. The name is turned into a level
 * from 0 to 1, and draw uses that level as opacity for the card and its contents at each size.
 */
#include "app/ui/StatusIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace carvello::app::ui {

namespace {

// How much of the card an icon name shows, 0 to 1.
double cardLevel(const QString& name)
{
    // Prefixes are compared, so "carvello66-2" and "carvello66" give the same picture.
    // "carvello100" matches none of them and ends at the full level.
    if (name.startsWith(QLatin1String("carvello0")))
        return 0.0;
    if (name.startsWith(QLatin1String("carvello33")))
        return 0.33;
    if (name.startsWith(QLatin1String("carvello66")))
        return 0.66;
    return 1.0;
}

// The application icon's tile and card, drawn small and plain enough for a panel.
QPixmap draw(int size, double level)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 24 by 24 grid; at size 48 one unit covers two pixels.
    painter.scale(size / 24.0, size / 24.0);
    painter.setPen(Qt::NoPen);
    QLinearGradient tile(0, 1, 0, 23);
    tile.setColorAt(0, QColor(0x2f, 0x80, 0xa8));
    tile.setColorAt(1, QColor(0x1c, 0x4f, 0x6e));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    // The blank card never fades out fully: level 0 leaves it at 0.25, level 0.33 at about 0.5.
    // Its contents use the bare level and vanish at 0.
    painter.setOpacity(0.25 + 0.75 * level);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(3.5, 6.5, 17, 11), 2, 2);
    painter.setOpacity(level);
    painter.setBrush(QColor(0x24, 0x6a, 0x8e));
    painter.drawEllipse(QPointF(8.5, 10.5), 1.8, 1.8);
    // Qt counts angles in sixteenths of a degree, so this is the upper half of the circle, the
    // shoulders under the head.
    painter.drawPie(QRectF(5.5, 12.5, 6, 6), 0, 180 * 16);
    painter.drawRoundedRect(QRectF(12.5, 9.5, 6, 1.5), 0.75, 0.75);
    painter.drawRoundedRect(QRectF(12.5, 12.5, 4.5, 1.2), 0.6, 0.6);
    painter.end();
    return pixmap;
}

} // namespace

QIcon statusIcon(const QString& name)
{
    const double level = cardLevel(name);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(draw(size, level));
    return icon;
}

} // namespace carvello::app::ui
