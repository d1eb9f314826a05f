// Due dates: calendar days and the weekend rule, across daylight-saving changes in two zones,
// the end of a month and the end of a year.
#include "stores/todos/DueDates.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using carvello::stores::dayAfterWeekendRule;
using carvello::stores::dueDateFromNow;

TEST(DueDatesTest, WeekendRule)
{
    struct Case {
        QDate day;
        bool skipSaturday;
        bool skipSunday;
        QDate expected;
    };
    const QDate friday(2026, 12, 18), saturday(2026, 12, 19), sunday(2026, 12, 20), monday(2026, 12, 21);
    const Case cases[] = {
        {saturday, true, true, monday},   {saturday, true, false, sunday}, {saturday, false, true, saturday},
        {saturday, false, false, saturday}, {sunday, false, true, monday}, {sunday, true, false, sunday},
        {friday, true, true, friday},     {QDate(), true, true, QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayAfterWeekendRule(c.day, c.skipSaturday, c.skipSunday), c.expected)
            << c.day.toString(Qt::ISODate).toStdString() << " " << c.skipSaturday << c.skipSunday;
}

TEST(DueDatesTest, CalendarDaysKeepTheClockTimeAcrossDaylightSavingChanges)
{
    struct Case {
        const char* zone;
        QDateTime now; // local date and time in the zone
        int days;
        bool skipSaturday;
        bool skipSunday;
        QDate expected;
    };
    const auto at = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
    const Case cases[] = {
        // Clocks go forward on Sunday 8 March (New York) and 29 March (Berlin).
        {"America/New_York", at(2026, 3, 6, 9, 15), 1, true, true, QDate(2026, 3, 9)},
        {"America/New_York", at(2026, 3, 6, 9, 15), 1, true, false, QDate(2026, 3, 8)},
        {"America/New_York", at(2026, 3, 7, 23, 30), 1, false, true, QDate(2026, 3, 9)},
        {"Europe/Berlin", at(2026, 3, 27, 10, 0), 1, true, true, QDate(2026, 3, 30)},
        {"Europe/Berlin", at(2026, 3, 28, 0, 30), 1, false, false, QDate(2026, 3, 29)},
        // Clocks go back on Sunday 1 November (New York, also a month's end) and 25 October (Berlin).
        {"America/New_York", at(2026, 10, 30, 18, 0), 1, true, true, QDate(2026, 11, 2)},
        {"America/New_York", at(2026, 10, 31, 23, 45), 1, false, false, QDate(2026, 11, 1)},
        {"Europe/Berlin", at(2026, 10, 24, 8, 0), 1, true, true, QDate(2026, 10, 26)},
        {"Europe/Berlin", at(2026, 10, 25, 23, 30), 6, false, false, QDate(2026, 10, 31)},
        // End of a month, end of a year.
        {"Europe/Berlin", at(2026, 1, 30, 12, 0), 1, true, true, QDate(2026, 2, 2)},
        {"America/New_York", at(2026, 12, 31, 22, 0), 2, true, true, QDate(2027, 1, 4)},
        {"Europe/Berlin", at(2026, 12, 31, 23, 59), 1, true, true, QDate(2027, 1, 1)},
        // Nothing ahead: today, unless today is skipped.
        {"Europe/Berlin", at(2026, 12, 19, 7, 0), 0, true, true, QDate(2026, 12, 21)},
        {"America/New_York", at(2026, 12, 18, 7, 0), 0, true, true, QDate(2026, 12, 18)},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        const QDateTime now(c.now.date(), c.now.time(), zone);
        const QDateTime due = dueDateFromNow(now, c.days, c.skipSaturday, c.skipSunday);
        const std::string label = std::string(c.zone) + " " + now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(due.date(), c.expected) << label;
        EXPECT_EQ(due.time(), now.time()) << label;
        EXPECT_EQ(due.timeZone(), zone) << label;
    }
}

} // namespace
