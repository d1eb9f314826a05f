#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace carvello::stores {

// The weekend rule of every due date: a Saturday moves to the Monday when Saturdays and Sundays
// are skipped, to the Sunday when only Saturdays are; a Sunday moves to the Monday when Sundays
// are skipped. Any other day, and an invalid one, stays.
QDate dayAfterWeekendRule(const QDate& day, bool skipSaturday, bool skipSunday);

// The moment a number of calendar days after now, moved by the weekend rule, at now's clock time
// in now's time zone (a daylight-saving change between the two does not move the day or the hour).
QDateTime dueDateFromNow(const QDateTime& now, int daysInAdvance, bool skipSaturday, bool skipSunday);

// The day at the clock time in the time zone of the reference moment (local time for a local one).
QDateTime atTimeOfDay(const QDate& day, const QTime& time, const QDateTime& reference);

} // namespace carvello::stores
