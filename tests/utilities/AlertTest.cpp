/*
 * Checks how an alert request turns into a presenter call, an answer code, a log line and, where
 * asked, the end of the application. VoruDori and Log keep their presenter, terminator and
 * settings in static state, so the fixture plugs in recording fakes before each test and takes
 * them out afterwards. The tests then read the fakes' records and the captured standard error.
 */
#include "HelperFakes.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/VoruDori.h"
#include "utilities/Log.h"

#include <gtest/gtest.h>

using carvello::platform::UserDefaults;
using carvello::testing::CountingTerminator;
using carvello::testing::RecordingAlertPresenter;
using carvello::utilities::VoruDori;

namespace {

// The static setters receive pointers to these members, so they are valid only between SetUp and
// TearDown.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        carvello::utilities::Log::setSettings(&defaults);
        VoruDori::setAlertPresenter(&presenter);
        VoruDori::setApplicationTerminator(&terminator);
    }
    void TearDown() override
    {
        // Without this reset the static state would keep pointing at members destroyed with the
        // fixture.
        VoruDori::setAlertPresenter(nullptr);
        VoruDori::setApplicationTerminator(nullptr);
        carvello::utilities::Log::setSettings(nullptr);
    }

    carvello::testing::TempHome home;
    UserDefaults defaults {home.filePath("prefs.plist")};
    RecordingAlertPresenter presenter;
    CountingTerminator terminator;
};

} // namespace

TEST_F(AlertTest, ButtonsTextsAndTermination)
{
    // One row is one call. The answers 1000, 1001 and 1002 stand for the first, second and third
    // button.
    struct Case {
        QString small;
        QString button2;
        QString button3;
        bool terminate;
        int answer;
        QString informative; // null: no informative text
        QStringList buttons;
    };
    // Added to the informative text only when the alert terminates and has a small text; the last
    // row terminates without one and its informative text stays null.
    const QString note = "\nNOTE: The Carvello application will now quit!";
    const Case cases[] = {
        {QString(), QString(), QString(), false, 1000, QString(), {"OK"}},
        {"Try again.", "Cancel", QString(), false, 1001, "Try again.", {"OK", "Cancel"}},
        {"Pick one.", "Later", "Never", false, 1002, "Pick one.", {"OK", "Later", "Never"}},
        {"", "", "", false, 1000, "", {"OK"}},
        {"The store is damaged.", QString(), QString(), true, 1000, "The store is damaged." + note, {"OK"}},
        {QString(), QString(), QString(), true, 1000, QString(), {"OK"}},
    };
    // An empty button title counts like a null one, so the fourth row shows only OK, while its
    // empty small text is passed on as empty and not as null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.informative.toStdString());
        presenter.requests.clear();
        presenter.answer = c.answer;
        // The terminator's count runs on over the rows, so each row compares with the count before
        // its own call.
        const int before = terminator.calls;

        const int code = VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
            "Something happened", c.small, "OK", c.button2, c.button3, c.terminate);

        EXPECT_EQ(code, c.answer);
        ASSERT_EQ(presenter.requests.size(), 1);
        const auto& request = presenter.requests.first();
        EXPECT_EQ(request.message, "Something happened");
        // Null and empty strings compare equal in Qt, so the null state needs a check of its own.
        EXPECT_EQ(request.informativeText.isNull(), c.informative.isNull());
        EXPECT_EQ(request.informativeText, c.informative);
        EXPECT_EQ(request.buttons, c.buttons);
        EXPECT_EQ(request.critical, c.terminate);
        EXPECT_EQ(terminator.calls - before, c.terminate ? 1 : 0);
    }
}

TEST_F(AlertTest, TheAlertLineIsLoggedAtEveryLevel)
{
    // Level 0 must not silence the alert line.
    defaults.setIntegerForKey(0, "appLogLevel");
    ::testing::internal::CaptureStderr();
    VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate("Disk full", QString(), "OK");
    VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate("Bye", "Cannot go on", "OK", {}, {}, true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // A missing small text is logged as (null). In the second line the small text stands without
    // the note about quitting.
    EXPECT_NE(log.find("Alert: Disk full; Small: (null); Terminate: 0\n"), std::string::npos);
    EXPECT_NE(log.find("Alert: Bye; Small: Cannot go on; Terminate: 1\n"), std::string::npos);
}

TEST_F(AlertTest, WithoutAnInterfaceTheFirstButtonIsAnswered)
{
    // With no presenter there is nobody to ask: the call must return at once with the first
    // button's 1000 and name that button in the log.
    VoruDori::setAlertPresenter(nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate("Q", "?", "Yes", "No"), 1000);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("answered \"Yes\""), std::string::npos);
}

TEST_F(AlertTest, ErrorsAreLoggedWhenAskedAndAlwaysShown)
{
    carvello::utilities::ErrorInfo error;
    error.domain = "CarvelloStore";
    error.code = 134100;
    error.localizedDescription = "The store cannot be opened.";
    error.recoverySuggestion = "Restart the application.";

    defaults.setIntegerForKey(1, "appLogLevel");
    ::testing::internal::CaptureStderr();
    VoruDori::logError(error);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Error Domain: CarvelloStore\n"), std::string::npos);
    EXPECT_NE(log.find("Error Code: 134100\n"), std::string::npos);
    ASSERT_EQ(presenter.requests.size(), 1);
    // The error's description becomes the message and its recovery suggestion the small text.
    // Showing an error does not end the application.
    EXPECT_EQ(presenter.requests.first().message, "The store cannot be opened.");
    EXPECT_EQ(presenter.requests.first().informativeText, "Restart the application.");
    EXPECT_EQ(terminator.calls, 0);
}
