#include "utilities/VoruDori.h"
#include "utilities/WindowGeometry.h"

#include <gtest/gtest.h>

namespace u = carvello::utilities;
using u::ScreenGeometry;
using u::WindowGeometry;

namespace {

// The main screen: 1280 x 800 with a panel of 40 at the bottom and a bar of 20 at the top.
const ScreenGeometry kMain {QRectF(0, 0, 1280, 800), QRectF(0, 40, 1280, 740)};
// A second screen to the right of it, and one stacked on top of it.
const ScreenGeometry kRight {QRectF(1280, 0, 1024, 768), QRectF(1280, 0, 1024, 768)};
const ScreenGeometry kAbove {QRectF(0, 800, 1280, 1024), QRectF(0, 800, 1280, 1024)};

WindowGeometry window(double x, double y, double w, double h)
{
    return WindowGeometry {QRectF(x, y, w, h)};
}

class FakeWindow final : public u::WindowTarget {
public:
    explicit FakeWindow(const WindowGeometry& g) : geometry(g) {}
    WindowGeometry windowGeometry() const override { return geometry; }
    void setWindowFrame(const QRectF& frame) override
    {
        geometry.frame = frame;
        ++updates;
    }
    WindowGeometry geometry;
    int updates = 0;
};

} // namespace

TEST(WindowGeometry, GrowingTheHeightOnOneScreen)
{
    struct Case {
        WindowGeometry window;
        double d;
        QRectF expected;
    };
    WindowGeometry limited = window(0, 300, 400, 200);
    limited.minimumSize = QSizeF(100, 100);
    limited.maximumSize = QSizeF(2000, 250);
    const Case cases[] = {
        // room below (260) exceeds d: the top edge stays
        {window(0, 300, 400, 200), 100, QRectF(0, 200, 400, 300)},
        // more than the room above (280) and below (260) together: the whole visible height
        {window(0, 300, 400, 200), 600, QRectF(0, 40, 400, 740)},
        // too little room below: the bottom goes to the visible bottom and the window grows upwards
        {window(0, 60, 400, 200), 100, QRectF(0, 40, 400, 300)},
        // shrinking keeps the top edge, but never below the minimum height
        {window(0, 300, 400, 200), -50, QRectF(0, 350, 400, 150)},
        {limited, -150, QRectF(0, 400, 400, 100)},
        // never above the maximum height
        {limited, 100, QRectF(0, 250, 400, 250)},
        // a window left of the desktop moves onto it
        {window(-100, 300, 400, 200), 100, QRectF(0, 200, 400, 300)},
    };
    for (const Case& c : cases) {
        const auto frame = u::frameGrownByHeight(c.window, c.d, {kMain});
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, c.expected) << c.d;
    }
    EXPECT_FALSE(u::frameGrownByHeight(window(0, 300, 400, 200), 100, {}).has_value());
}

TEST(WindowGeometry, GrowingTheWidthOnOneScreen)
{
    struct Case {
        WindowGeometry window;
        double d;
        QRectF expected;
    };
    const Case cases[] = {
        {window(100, 300, 400, 200), 200, QRectF(100, 300, 600, 200)},   // just grow right
        {window(100, 300, 400, 200), 800, QRectF(80, 300, 1200, 200)},   // right as far as possible, left the rest
        {window(100, 300, 400, 200), 1000, QRectF(0, 300, 1280, 200)},   // the whole visible width
        {window(-100, 300, 400, 200), 1000, QRectF(0, 300, 1280, 200)},  // moved onto the desktop first
        {window(-100, 300, 400, 200), 900, QRectF(0, 300, 1280, 200)},   // and no left room is counted there
    };
    for (const Case& c : cases) {
        const auto frame = u::frameGrownByWidth(c.window, c.d, {kMain});
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, c.expected) << c.d;
    }
}

TEST(WindowGeometry, WindowsSpanningTwoScreens)
{
    const QList<ScreenGeometry> screens {kMain, kRight};
    // Reaches from the main screen onto the right one; the stacked height is the main screen's.
    const WindowGeometry spanning = window(1000, 300, 600, 200);
    EXPECT_EQ(*u::frameGrownByHeight(spanning, 100, screens), QRectF(1000, 200, 600, 300));
    EXPECT_EQ(*u::frameGrownByHeight(spanning, 600, screens), QRectF(1000, 40, 600, 740));
    EXPECT_EQ(*u::frameGrownByHeight(window(1000, 50, 600, 200), 100, screens), QRectF(1000, 40, 600, 300));
    // Width: right room is 2304 - 1600 = 704.
    EXPECT_EQ(*u::frameGrownByWidth(spanning, 300, screens), QRectF(1000, 300, 900, 200));
    EXPECT_EQ(*u::frameGrownByWidth(spanning, 800, screens), QRectF(904, 300, 1400, 200));
    EXPECT_EQ(*u::frameGrownByWidth(spanning, 1800, screens), QRectF(0, 300, 1280, 200));
}

TEST(WindowGeometry, MonitorExtents)
{
    EXPECT_EQ(u::maxMonitorHeight({kMain, kRight}), 740);
    EXPECT_EQ(u::maxMonitorWidth({kMain, kRight}), 2304);
    EXPECT_EQ(u::maxMonitorHeight({kMain, kAbove}), 1764);
    EXPECT_EQ(u::maxMonitorWidth({kMain, kAbove}), 1280);
    EXPECT_EQ(u::maxMonitorHeight({kMain}), 740);
    EXPECT_EQ(u::maxMonitorHeight({}), 0);
    ScreenGeometry notAScreen = kMain;
    notAScreen.isScreen = false;
    EXPECT_EQ(u::maxMonitorHeight({notAScreen}), 0);
    EXPECT_EQ(u::maxMonitorHeight({notAScreen, kAbove}), 1024);
}

TEST(WindowGeometry, CurrentScreenCentreAndBottom)
{
    const QList<ScreenGeometry> screens {kMain, kRight};
    EXPECT_EQ(u::currentScreenIndex(QRectF(1500, 100, 300, 200), screens), 1);
    EXPECT_EQ(u::currentScreenIndex(QRectF(100, 100, 300, 200), screens), 0);
    EXPECT_EQ(u::currentScreenIndex(QRectF(-50, 100, 300, 200), screens), 0);
    EXPECT_FALSE(u::currentScreenIndex(QRectF(5000, 100, 300, 200), screens).has_value());
    EXPECT_FALSE(u::currentScreenIndex(QRectF(0, 0, 10, 10), {}).has_value());

    // Centred within the visible area of the window's own screen.
    EXPECT_EQ(*u::frameCentered(QRectF(1500, 100, 400, 200), screens), QRectF(1592, 284, 400, 200));
    EXPECT_EQ(*u::frameCentered(QRectF(100, 100, 400, 200), {kMain}), QRectF(440, 310, 400, 200));

    EXPECT_EQ(u::bottomAvailableForWindow(QRectF(0, 300, 400, 200), {kMain}), 260);
    EXPECT_EQ(u::bottomAvailableForWindow(QRectF(0, 300, 400, 200), {}), 300);
    EXPECT_EQ(u::bottomAvailableForWindow(QRectF(1500, 300, 400, 200), screens), 300);
    EXPECT_EQ(u::bottomAvailableForWindow(QRectF(100, 20, 400, 200), screens), -20);
}

TEST(WindowGeometry, QtCoordinatesConvertBothWays)
{
    const QRectF qt(100, 50, 400, 200);
    const QRectF desktop = u::toDesktopCoordinates(qt, 800);
    EXPECT_EQ(desktop, QRectF(100, 550, 400, 200));
    EXPECT_EQ(u::fromDesktopCoordinates(desktop, 800), qt);

    // A main screen with a top bar of 20 and a bottom panel of 40, and a screen to its right.
    const auto screens = u::screensFromQt({{QRect(0, 0, 1280, 800), QRect(0, 20, 1280, 740)},
                                           {QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)}});
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0].visibleFrame, kMain.visibleFrame);
    EXPECT_EQ(screens[1].frame, QRectF(1280, 32, 1024, 768));
}

TEST(WindowGeometry, TheUpdateFlagDecidesWhetherTheWindowChanges)
{
    FakeWindow w(window(0, 300, 400, 200));
    u::VoruDori::growWindowByHeightIncrementUpdateFrame(w, 100, false, {kMain});
    EXPECT_EQ(w.updates, 0);
    EXPECT_EQ(w.geometry.frame, QRectF(0, 300, 400, 200));

    u::VoruDori::growWindowByHeightIncrementUpdateFrame(w, 100, true, {});
    EXPECT_EQ(w.updates, 0);

    u::VoruDori::expandWindowByHeightIncrementByWidthIncrementUpdateFrame(w, 100, 200, true, {kMain});
    EXPECT_EQ(w.updates, 2);
    EXPECT_EQ(w.geometry.frame, QRectF(0, 200, 600, 300));
}
