/*
 * Checks how an alert gets its style, parent window and small text, and when a dying alert ends
 * the application. One recorder plays both the presenter and the application terminator, so a test
 * reads what was shown and how often an end was asked for. The fixture's visibility flags reach
 * the alerts through callbacks, so flipping a flag between two posts changes the parent of the
 * next alert.
 */
#include "app/Alerts.h"
#include "utilities/AlertPresenter.h"
#include "utilities/VoruDori.h"

class QWindow;


#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using app::AlertStyle;

// Keeps the alerts it is given; a sheet stays open until the test dismisses it.
struct RecordingRequestAlerts final : app::RequestAlertPresenter, utilities::ApplicationTerminator {
    // A modal alert is already dismissed when present returns, so its callback runs at once; a
    // sheet's callback waits in pending.
    void present(const app::RequestAlert& alert, std::function<void()> dismissed) override
    {
        shown.append(alert);
        if (alert.sheetParent)
            pending = std::move(dismissed);
        else if (dismissed)
            dismissed();
    }
    void terminate() override { ++terminations; }
    QList<app::RequestAlert> shown;
    std::function<void()> pending;
    int terminations = 0;
};

class RequestAlert : public ::testing::Test {
protected:
    void SetUp() override { utilities::VoruDori::setApplicationTerminator(&presenter); }
    // The registration is global and outlives the fixture, so it is cleared before presenter is
    // destroyed.
    void TearDown() override { utilities::VoruDori::setApplicationTerminator(nullptr); }

    RecordingRequestAlerts presenter;
    // Only their identity is compared: no window is made without a screen.
    alignas(16) char panelTag[1] = {}, configurationTag[1] = {};
    // The pointers lead to no window and must not be dereferenced; two separate arrays give two
    // distinct addresses.
    QWindow* const panel = reinterpret_cast<QWindow*>(panelTag);
    QWindow* const configuration = reinterpret_cast<QWindow*>(configurationTag);
    bool panelVisible = false, configurationVisible = false;
    // Declared last, since it is built on presenter and the flags above.
    app::Alerts alerts{presenter, [this] { return panelVisible ? panel : nullptr; },
                       [this] { return configurationVisible ? configuration : nullptr; }};
};

TEST(RequestAlertStyle, WarningInAnyCaseAndCriticalWhenDying)
{
    // The fourth row shows that dying outranks the text: "warning" alone would give Warning.
    const std::tuple<const char*, bool, AlertStyle> cases[] = {
        {"WARNING: The current data is not valid!", false, AlertStyle::Warning},
        {"a Warning of sorts", false, AlertStyle::Warning},
        {"The contact was saved.", false, AlertStyle::Informational},
        {"warning", true, AlertStyle::Critical},
        {"", false, AlertStyle::Informational},
    };
    for (const auto& [message, doDie, style] : cases)
        EXPECT_EQ(app::Alerts::styleFor(message, doDie), style) << message;
}

TEST_F(RequestAlert, SheetOnThePanelElseTheConfigurationElseModal)
{
    panelVisible = configurationVisible = true;
    alerts.postRequestAlertSmallTextDoDie("one", "%@ stays %@", false);
    panelVisible = false;
    alerts.postRequestAlertSmallTextDoDie("two", "", false);
    configurationVisible = false;
    alerts.postRequestAlertSmallTextDoDie("three", "", false);
    // An assertion, because the indexing below needs three entries.
    ASSERT_EQ(presenter.shown.size(), 3);
    EXPECT_EQ(presenter.shown[0].sheetParent, panel);
    EXPECT_EQ(presenter.shown[0].smallText, "%@ stays %@"); // never read as a format
    EXPECT_EQ(presenter.shown[1].sheetParent, configuration);
    EXPECT_EQ(presenter.shown[2].sheetParent, nullptr);
    EXPECT_EQ(presenter.terminations, 0);
}

TEST_F(RequestAlert, DyingEndsTheApplicationOnlyOnceDismissed)
{
    panelVisible = true;
    alerts.postRequestAlertSmallTextDoDie("The store is gone.", "", true);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].style, AlertStyle::Critical);
    // An empty small text is replaced when dying; the second post below brings its own.
    EXPECT_EQ(presenter.shown[0].smallText, "Carvello is unable to run!");
    EXPECT_EQ(presenter.terminations, 0); // the sheet is still up
    presenter.pending();
    EXPECT_EQ(presenter.terminations, 1);

    // Modal: ended after it returns.
    panelVisible = false;
    // The count reaches 2 without a call to pending.
    alerts.postRequestAlertSmallTextDoDie("The store is gone.", "Again.", true);
    EXPECT_EQ(presenter.terminations, 2);
}

} // namespace
} // namespace carvello::testing
