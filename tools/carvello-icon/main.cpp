// carvello-icon: draws the application's icon, as an SVG file and as PNG files of the given sizes,
// from one description of its shapes so that both always show the same picture.
//     carvello-icon OUTPUT_FOLDER SIZE...
// writes OUTPUT_FOLDER/scalable/apps/com.velmora.carvello.svg and
// OUTPUT_FOLDER/SIZExSIZE/apps/com.velmora.carvello.png for each size.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

const QString kIconName = QStringLiteral("com.velmora.carvello");
constexpr double kCanvas = 256.0;

// A rounded rectangle or a circle on the 256-unit canvas.
struct Shape {
    // The kind decides how the numbers are read. RoundedRect takes x, y as its top left corner and
    // r as the corner radius; Circle takes x, y as its centre and uses r but not w and h;
    // Shoulders is the upper half of an ellipse filling the box x, y, w, h and leaves r unread.
    enum Kind { RoundedRect, Circle, Shoulders } kind;
    double x, y, w, h, r;
    QColor color;
};

// The tile, a white contact card, the person on it and three lines of text.
const QColor kTileTop(0x2f, 0x80, 0xa8);
const QColor kTileBottom(0x1c, 0x4f, 0x6e);
const QColor kCard(0xff, 0xff, 0xff);
const QColor kInk(0x24, 0x6a, 0x8e);
const QColor kLine(0xa9, 0xc4, 0xd4);

// List order is drawing order, so the card comes first and the rest lands on it. Head and
// shoulders share the axis x = 92 (64 + 56 / 2), and the head ends at y = 129, 7 units above the
// shoulders.
std::vector<Shape> cardShapes()
{
    return {
        {Shape::RoundedRect, 40, 70, 176, 116, 16, kCard},
        {Shape::Circle, 92, 112, 17, 17, 17, kInk},
        {Shape::Shoulders, 64, 136, 56, 30, 0, kInk},
        {Shape::RoundedRect, 134, 100, 58, 11, 5.5, kInk},
        {Shape::RoundedRect, 134, 122, 46, 9, 4.5, kLine},
        {Shape::RoundedRect, 134, 140, 52, 9, 4.5, kLine},
    };
}

QString svgColor(const QColor& color) { return color.name(QColor::HexRgb); }

QString svg()
{
    // The tile's place, size and corner radius are written out here and again in png(), so a
    // change to one needs the same change in the other.
    QString text = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "  <defs><linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/></linearGradient></defs>\n"
        "  <rect x=\"16\" y=\"16\" width=\"224\" height=\"224\" rx=\"48\" fill=\"url(#tile)\"/>\n")
                       .arg(svgColor(kTileTop), svgColor(kTileBottom));
    for (const Shape& s : cardShapes()) {
        switch (s.kind) {
        case Shape::RoundedRect:
            text += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                        .arg(s.x).arg(s.y).arg(s.w).arg(s.h).arg(s.r).arg(svgColor(s.color));
            break;
        case Shape::Circle:
            text += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                        .arg(s.x).arg(s.y).arg(s.r).arg(svgColor(s.color));
            break;
        case Shape::Shoulders:
            // The arc starts and ends on the box's lower edge, so %2 is used twice. The card's
            // person gives M64,166 A28,30 0 0 1 120,166, where the sweep flag 1 leads over the
            // top.
            text += QStringLiteral("  <path d=\"M%1,%2 A%3,%4 0 0 1 %5,%2 Z\" fill=\"%6\"/>\n")
                        .arg(s.x).arg(s.y + s.h).arg(s.w / 2).arg(s.h).arg(s.x + s.w).arg(svgColor(s.color));
            break;
        }
    }
    return text + QStringLiteral("</svg>\n");
}

QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes keep canvas units at every size: at 64 pixels the factor is 0.25 and the tile
    // spans 4 to 60.
    painter.scale(size / kCanvas, size / kCanvas);
    painter.setPen(Qt::NoPen);
    QLinearGradient tile(0, 16, 0, 240);
    tile.setColorAt(0, kTileTop);
    tile.setColorAt(1, kTileBottom);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(16, 16, 224, 224), 48, 48);
    for (const Shape& s : cardShapes()) {
        painter.setBrush(s.color);
        switch (s.kind) {
        case Shape::RoundedRect:
            painter.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), s.r, s.r);
            break;
        case Shape::Circle:
            painter.drawEllipse(QPointF(s.x, s.y), s.r, s.r);
            break;
        case Shape::Shoulders: {
            QPainterPath path;
            path.moveTo(s.x, s.y + s.h);
            // arcTo wants the box of the whole ellipse, hence twice the height: 136 to 196 puts
            // the centre at y = 166. Qt counts angles anticlockwise, so -180 from the left end
            // goes over the top.
            path.arcTo(QRectF(s.x, s.y, s.w, 2 * s.h), 180, -180);
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        }
    }
    painter.end();
    return image;
}

bool writeText(const QString& path, const QString& text)
{
    // Opening a file does not create its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: carvello-icon OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!writeText(folder + QStringLiteral("/scalable/apps/") + kIconName + QStringLiteral(".svg"), svg()))
        return 1;
    for (int i = 2; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, so the check below rejects it together with
        // zero and negative sizes.
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0)
            return 2;
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(kIconName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!png(size).save(path, "PNG"))
            return 1;
    }
    return 0;
}
