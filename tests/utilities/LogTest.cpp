/*
 * Captures standard error to check which log lines appear at each "appLogLevel". The level is read
 * from the UserDefaults object handed to Log::setSettings, which Log keeps as shared state between
 * tests. Each test therefore replaces that pointer before its local settings object goes away.
 */
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <gtest/gtest.h>

using carvello::platform::UserDefaults;
namespace Log = carvello::utilities::Log;

namespace {

// Runs the log calls of one level and answers what reached standard error.
std::string logAtLevel(UserDefaults& ud, int level)
{
    // A negative level stands for a missing key, which must be as silent as level 0.
    if (level < 0)
        ud.removeObjectForKey("appLogLevel");
    else
        ud.setIntegerForKey(level, "appLogLevel");
    ::testing::internal::CaptureStderr();
    Log::entry("CarvelloTool", "analyzeString:");
    Log::value("CarvelloTool", "analyzeString:", "rows", 3);
    Log::labelled("DataImporter", "importAll", "file", "Countries");
    Log::note("Country", "lookup", "nothing found");
    Log::diagnostic("Current Country:%@ - %@", "Europe", "France");
    return ::testing::internal::GetCapturedStderr();
}

} // namespace

TEST(Log, LevelsGateTheLineKinds)
{
    carvello::testing::TempHome home;
    UserDefaults ud(home.filePath("prefs.plist"));
    carvello::utilities::Log::setSettings(&ud);

    for (int level : {-1, 0}) {
        EXPECT_EQ(logAtLevel(ud, level), "") << level;
    }

    const std::string one = logAtLevel(ud, 1);
    // Entry and value lines share the same bracketed prefix, so the leading "*" is what tells them
    // apart. Entry lines need level 2.
    EXPECT_EQ(one.find("*[CarvelloTool analyzeString:]"), std::string::npos);
    EXPECT_NE(one.find("[CarvelloTool analyzeString:] rows = 3\n"), std::string::npos);
    EXPECT_NE(one.find("[DataImporter importAll] file: Countries\n"), std::string::npos);
    EXPECT_NE(one.find("[Country lookup] - nothing found\n"), std::string::npos);
    EXPECT_NE(one.find("Current Country:Europe - France\n"), std::string::npos);

    EXPECT_NE(logAtLevel(ud, 2).find("*[CarvelloTool analyzeString:]\n"), std::string::npos);

    ::testing::internal::CaptureStderr();
    Log::logAlways("Alert: x");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Alert: x\n"), std::string::npos);

    // ud is destroyed at the end of this test, so Log must not keep pointing at it.
    carvello::utilities::Log::setSettings(nullptr);
}

TEST(Log, FollowsOnlyTheSettingsItWasHanded)
{
    carvello::testing::TempHome home;
    UserDefaults handed(home.filePath("handed.plist"));
    UserDefaults other(home.filePath("other.plist"));
    other.setIntegerForKey(2, "appLogLevel");

    // setSettings() returns the object it replaces, which lets the last line restore the earlier
    // state and check that handed was still in use.
    const auto* before = Log::setSettings(nullptr);
    EXPECT_EQ(logAtLevel(other, 2), ""); // no settings handed: only the lines written always
    EXPECT_EQ(Log::setSettings(&handed), nullptr);
    EXPECT_EQ(logAtLevel(other, 2), ""); // another object's level changes nothing
    EXPECT_NE(logAtLevel(handed, 1).find("rows = 3"), std::string::npos);
    EXPECT_EQ(Log::setSettings(before), &handed);
}
