/*
 * Computes window rectangles and distances against the visible areas of a list of screens; it
 * keeps no state and moves no window, so the caller applies the rectangle it gets back. The growth
 * functions first shift a negative origin onto the desktop, then let chooseScreen pick one visible
 * area and tell whether the window reaches onto a neighbour. That answer decides if the free room
 * is measured on the one area or on the summed extent of the screens. Centring and the bottom
 * distance work from the unshifted origin instead. Qt rectangles have to be converted before they
 * are passed in, since the arithmetic takes y as growing upwards.
 */
#include "utilities/WindowGeometry.h"

#include "utilities/Log.h"

namespace carvello::utilities {

namespace {

const QString kClass = QStringLiteral("VoruDori");

void logNoScreens(const char* operation)
{
    Log::note(kClass, QString::fromLatin1(operation), QStringLiteral("No Screens Found!"));
}

// Not the same as QRectF::top(), which returns y and so would be the lower edge here, where y
// grows upwards.
double top(const QRectF& r) { return r.y() + r.height(); }
double right(const QRectF& r) { return r.x() + r.width(); }

// The window's origin, moved onto the desktop when it lies left of or below it.
struct Origin {
    double X, Y, Sx, Sy;
};

// Each negative coordinate becomes 0 and the size is left alone, so the window is shifted, not
// cropped: x = -50 gives X = Sx = 0. Both pairs come out equal.
Origin originOnDesktop(const QRectF& frame)
{
    Origin o {frame.x(), frame.y(), frame.x(), frame.y()};
    if (o.Sx < 0) {
        o.X -= o.Sx;
        o.Sx = o.X;
    }
    if (o.Sy < 0) {
        o.Y -= o.Sy;
        o.Sy = o.Y;
    }
    return o;
}

// The screen whose visible area holds the window's left edge and reaches up to it (the last such),
// and whether the window reaches past that screen onto another one.
struct ScreenChoice {
    QRectF visible;
    bool spanning = false;
};

// The list must not be empty, because the first screen is read as the fallback; both growth
// functions return before this call when it is. The fallback stays in force when no display holds
// the origin.
ScreenChoice chooseScreen(const Origin& o, const QSizeF& size, const QList<ScreenGeometry>& screens, const char* operation)
{
    ScreenChoice choice {screens.first().visibleFrame, false};
    // A lone screen is taken without testing the window's position, and spanning stays false
    // because there is no neighbour to reach.
    if (screens.size() == 1) {
        if (!screens.first().isScreen)
            logNoScreens(operation);
        return choice;
    }
    const double maxW = maxMonitorWidth(screens);
    const double maxH = maxMonitorHeight(screens);
    const double Rx = o.Sx + size.width();
    const double Ty = o.Sy + size.height();
    for (const ScreenGeometry& screen : screens) {
        if (!screen.isScreen)
            continue;
        const QRectF& v = screen.visibleFrame;
        // Only the top is tested vertically, so a window whose bottom lies below the visible area,
        // such as behind a dock, still matches.
        if (v.x() <= o.Sx && o.Sx <= right(v) && top(v) >= o.Sy) {
            choice.visible = v;
            // Passing the edge counts as spanning only while the far edge stays inside the summed
            // extent. With two 1920-wide screens side by side, a window at 1800 and 400 wide ends
            // at 2200, between 1920 and 3840, so it spans.
            if ((Rx > right(v) && Rx < maxW) || (Ty > top(v) && Ty < maxH))
                choice.spanning = true;
        }
    }
    return choice;
}

double maxMonitorExtent(const QList<ScreenGeometry>& screens, bool vertical, const char* operation)
{
    if (screens.isEmpty()) {
        logNoScreens(operation);
        return 0;
    }
    if (screens.size() == 1) {
        if (!screens.first().isScreen) {
            logNoScreens(operation);
            return 0;
        }
        const QRectF& v = screens.first().visibleFrame;
        return vertical ? v.height() : v.width();
    }
    double sum = 0;
    for (const ScreenGeometry& screen : screens) {
        if (!screen.isScreen)
            continue;
        const QRectF& v = screen.visibleFrame;
        // Screens at 0 and 1920, 1920 and 1280 wide, add up to 3200 in width. In height the second
        // one, also starting at 0, is below the running sum and is skipped, so neighbours are not
        // counted twice. The result depends on the order of the list.
        if ((vertical ? v.y() : v.x()) >= sum)
            sum += vertical ? v.height() : v.width();
    }
    return sum;
}

} // namespace

QRectF toDesktopCoordinates(const QRectF& qtRect, double primaryScreenHeight)
{
    // A rectangle's bottom edge becomes its y: with a height of 1080, Qt y 100 and height 200 give
    // 1080 - 300 = 780, and the same sum on 780 gives 100 again.
    return QRectF(qtRect.x(), primaryScreenHeight - (qtRect.y() + qtRect.height()), qtRect.width(), qtRect.height());
}

QRectF fromDesktopCoordinates(const QRectF& desktopRect, double primaryScreenHeight)
{
    // The conversion is its own inverse.
    return toDesktopCoordinates(desktopRect, primaryScreenHeight);
}

QList<ScreenGeometry> screensFromQt(const QList<QPair<QRect, QRect>>& frameAndAvailable)
{
    QList<ScreenGeometry> screens;
    if (frameAndAvailable.isEmpty())
        return screens;
    // The full frame of the first screen is used, not its available area, and every screen is
    // flipped against this one height so that they all share one origin.
    const double primaryHeight = frameAndAvailable.first().first.height();
    for (const auto& [frame, available] : frameAndAvailable)
        screens << ScreenGeometry {toDesktopCoordinates(QRectF(frame), primaryHeight),
                                   toDesktopCoordinates(QRectF(available), primaryHeight), true};
    return screens;
}

double maxMonitorHeight(const QList<ScreenGeometry>& screens)
{
    return maxMonitorExtent(screens, true, "maxMonitorHeight");
}

double maxMonitorWidth(const QList<ScreenGeometry>& screens)
{
    return maxMonitorExtent(screens, false, "maxMonitorWidth");
}

std::optional<QRectF> frameGrownByHeight(const WindowGeometry& window, double d, const QList<ScreenGeometry>& screens)
{
    static const char* const op = "growWindow:byHeightIncrement:updateFrame:";
    const Origin o = originOnDesktop(window.frame);
    const double H = window.frame.height();
    // The minimum is applied after the maximum, so it wins if the two conflict.
    if (H + d > window.maximumSize.height())
        d = window.maximumSize.height() - H;
    if (H + d < window.minimumSize.height())
        d = window.minimumSize.height() - H;
    if (screens.isEmpty())
        return std::nullopt;

    const ScreenChoice choice = chooseScreen(o, window.frame.size(), screens, op);
    const QRectF& v = choice.visible;
    // On one screen the room is that screen's; a window across screens measures the room below
    // from the desktop's bottom and the whole room by the tallest extent of the screens.
    const double roomBelow = choice.spanning ? o.Sy : o.Sy - v.y();
    // On one screen the two parts add up to the visible height less H, so exceeding the room means
    // the window would be taller than the visible area.
    const double room = choice.spanning ? maxMonitorHeight(screens) - H : top(v) - (o.Sy + H) + roomBelow;
    if (d > room) {
        // The new height is that of the chosen screen, even for a window that spans several.
        if (choice.spanning)
            Log::note(kClass, QString::fromLatin1(op), QStringLiteral("maximize"));
        return QRectF(o.X, v.y(), window.frame.width(), v.height());
    }
    // Room enough below: the top edge stays where it is; else the window sits on the bottom.
    return QRectF(o.X, roomBelow > d ? o.Y - d : v.y(), window.frame.width(), H + d);
}

std::optional<QRectF> frameGrownByWidth(const WindowGeometry& window, double d, const QList<ScreenGeometry>& screens)
{
    static const char* const op = "growWindow:byWidthIncrement:updateFrame:";
    const QString operation = QString::fromLatin1(op);
    Log::diagnostic("[%@ %@] %@ = %f", kClass, operation, QStringLiteral("increment"), d);
    const Origin o = originOnDesktop(window.frame);
    const double W = window.frame.width();
    if (screens.isEmpty())
        return std::nullopt;

    const ScreenChoice choice = chooseScreen(o, window.frame.size(), screens, op);
    const QRectF& v = choice.visible;
    // On one screen the room is that screen's; a window across screens measures the room on the
    // right by the widest extent of the screens and the room on the left from the desktop's edge.
    const double rightRoom = choice.spanning ? maxMonitorWidth(screens) - (o.Sx + W) : right(v) - (o.X + W);
    Log::diagnostic("[%@ %@] %@ = %f", kClass, operation, QStringLiteral("rightAvail"), rightRoom);
    const double leftRoom = choice.spanning ? o.Sx : o.Sx - v.x();
    if (!choice.spanning)
        Log::diagnostic("[%@ %@] %@ = %f", kClass, operation, QStringLiteral("leftAvail"), leftRoom);

    // On one screen this sum is the visible width less W.
    if (d > rightRoom + leftRoom) {
        Log::note(kClass, operation, QStringLiteral("maximize"));
        return QRectF(v.x(), o.Y, v.width(), window.frame.height());
    }
    // A negative increment normally ends up here too, so the window shrinks from its right edge.
    if (rightRoom > d) {
        Log::note(kClass, operation, QStringLiteral("just grow right"));
        return QRectF(o.X, o.Y, W + d, window.frame.height());
    }
    Log::note(kClass, operation, QStringLiteral("grow right as much as possible and left the rest"));
    // The right edge lands on the limit. With a visible area from 0 to 1000, a window at 500 and
    // 400 wide has 100 free on the right; growing by 300 moves it left by 200, to 300 with width
    // 700. If the window already sticks out on the right, rightRoom is negative and the same sum
    // pulls it back.
    return QRectF(o.X - (d - rightRoom), o.Y, W + d, window.frame.height());
}

std::optional<QRectF> frameExpanded(const WindowGeometry& window, double heightIncrement, double widthIncrement,
                                    const QList<ScreenGeometry>& screens)
{
    const auto wider = frameGrownByWidth(window, widthIncrement, screens);
    if (!wider)
        return std::nullopt;
    // The height step must see the widened frame, since its x may have moved and x takes part in
    // choosing the screen; the copy also carries the size limits along.
    WindowGeometry next = window;
    next.frame = *wider;
    return frameGrownByHeight(next, heightIncrement, screens);
}

std::optional<qsizetype> currentScreenIndex(const QRectF& windowFrame, const QList<ScreenGeometry>& screens)
{
    static const char* const op = "currentScreenForWindow:";
    if (screens.isEmpty()) {
        logNoScreens(op);
        return std::nullopt;
    }
    if (screens.size() == 1) {
        if (screens.first().isScreen)
            return 0;
        logNoScreens(op);
        return std::nullopt;
    }
    const double Sx = windowFrame.x();
    const double Sy = windowFrame.y();
    std::optional<qsizetype> answer;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (!screens[i].isScreen)
            continue;
        const QRectF& v = screens[i].visibleFrame;
        const bool spansX = v.x() <= Sx && Sx <= right(v);
        const bool spansY = v.y() <= Sy && Sy <= top(v);
        const bool above = v.y() > Sy;
        // The origin is not shifted here, so a window left of the desktop is matched by the screen
        // whose visible area starts at exactly 0. Unlike chooseScreen there is no fallback to the
        // first screen.
        if ((spansX && (spansY || above)) || (v.x() == 0 && Sx < 0))
            answer = i;
    }
    return answer;
}

std::optional<QRectF> frameCentered(const QRectF& windowFrame, const QList<ScreenGeometry>& screens)
{
    const auto index = currentScreenIndex(windowFrame, screens);
    if (!index)
        return std::nullopt;
    // Centred within the screen's own visible area, so a window on a second screen stays there.
    const QRectF& v = screens[*index].visibleFrame;
    // Half of the spare space goes on each side: a 400-wide window in an area 1000 wide starting
    // at 1920 lands at 2220. A window larger than the area gets a negative offset and overhangs
    // equally on both sides.
    return QRectF(v.x() + (v.width() - windowFrame.width()) * 0.5, v.y() + (v.height() - windowFrame.height()) * 0.5,
                  windowFrame.width(), windowFrame.height());
}

double bottomAvailableForWindow(const QRectF& windowFrame, const QList<ScreenGeometry>& screens)
{
    static const char* const op = "bottomAvailableForWindow:";
    const double Sx = windowFrame.x();
    const double Sy = windowFrame.y();
    if (screens.isEmpty() || (screens.size() == 1 && !screens.first().isScreen)) {
        logNoScreens(op);
        return Sy;
    }
    // The distance is signed: with the visible bottom at 40, a window at 100 gives 60 and one at
    // 10 gives -30.
    if (screens.size() == 1)
        return Sy - screens.first().visibleFrame.y();

    const double Rx = Sx + windowFrame.width();
    std::optional<QRectF> candidate;
    for (const ScreenGeometry& screen : screens) {
        if (!screen.isScreen)
            continue;
        const QRectF& v = screen.visibleFrame;
        if (v.x() <= Sx && Rx <= right(v)) {
            if (v.y() <= Sy && Sy <= top(v))
                candidate = v;
            else if (v.y() > Sy)
                return Sy - v.y();
        } else if (v.x() <= Sx && Sx <= right(v) && right(v) < Rx) {
            // A window that sticks out on the right belongs to the screen holding its left edge,
            // whatever its vertical position.
            candidate = v;
        }
        // With a negative x the tests above cannot match a screen starting at 0, so that screen is
        // picked here.
        if (Sx < 0 && v.x() == 0) {
            if (Sy < 0)
                return Sy - v.y();
            candidate = v;
        }
    }
    return candidate ? Sy - candidate->y() : Sy;
}

} // namespace carvello::utilities
