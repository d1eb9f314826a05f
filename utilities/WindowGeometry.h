#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>

namespace carvello::utilities {

// Window and screen geometry for sizing windows within the screens' visible areas. Rectangles here
// are in desktop coordinates with the origin at the bottom left of the primary screen and y growing
// upwards (x, y is a rectangle's bottom-left corner); toDesktopCoordinates/fromDesktopCoordinates
// convert from and to Qt's top-left coordinates.

struct ScreenGeometry {
    QRectF frame;        // the whole screen
    QRectF visibleFrame; // less panels and docks
    bool isScreen = true; // false for a device that is not a display
};

struct WindowGeometry {
    QRectF frame;
    QSizeF minimumSize {0, 0};
    QSizeF maximumSize {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
};

// A Qt rectangle (top-left origin, y down) in desktop coordinates, given the primary screen's height.
QRectF toDesktopCoordinates(const QRectF& qtRect, double primaryScreenHeight);
// The inverse: a desktop rectangle as a Qt rectangle.
QRectF fromDesktopCoordinates(const QRectF& desktopRect, double primaryScreenHeight);
// Screens given as Qt (frame, available area) pairs, primary screen first, in desktop coordinates.
QList<ScreenGeometry> screensFromQt(const QList<QPair<QRect, QRect>>& frameAndAvailable);

// Sum of the visible heights of screens stacked upwards (a screen counts when its visible bottom is
// at or above the sum so far); one screen: its visible height; no display screens: 0.
double maxMonitorHeight(const QList<ScreenGeometry>& screens);
// The same along x.
double maxMonitorWidth(const QList<ScreenGeometry>& screens);

// The frame after changing the height by d within the visible area of the window's screen (d is held
// within the window's minimum and maximum height); nullopt when there are no screens.
std::optional<QRectF> frameGrownByHeight(const WindowGeometry& window, double d, const QList<ScreenGeometry>& screens);
// The frame after changing the width by d within the visible area (no minimum/maximum); nullopt
// when there are no screens.
std::optional<QRectF> frameGrownByWidth(const WindowGeometry& window, double d, const QList<ScreenGeometry>& screens);
// Width first, then height; nullopt when there are no screens.
std::optional<QRectF> frameExpanded(const WindowGeometry& window, double heightIncrement, double widthIncrement,
                                    const QList<ScreenGeometry>& screens);

// Index of the screen that holds the window's origin (the last that qualifies); nullopt for none.
std::optional<qsizetype> currentScreenIndex(const QRectF& windowFrame, const QList<ScreenGeometry>& screens);
// The frame centred in the visible area of the window's screen; nullopt when it has no screen.
std::optional<QRectF> frameCentered(const QRectF& windowFrame, const QList<ScreenGeometry>& screens);
// Distance from the window's bottom to the bottom of its screen's visible area; the window's own
// bottom coordinate when no screen holds it.
double bottomAvailableForWindow(const QRectF& windowFrame, const QList<ScreenGeometry>& screens);

} // namespace carvello::utilities
