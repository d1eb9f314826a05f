/*
 * Computes a due date in two steps: the calendar day is counted and moved off the skipped weekend
 * days, then it is joined to a clock time in the reference moment's zone.
 */
#include "stores/todos/DueDates.h"

#include <QTimeZone>

namespace carvello::stores {

QDate dayAfterWeekendRule(const QDate& day, bool skipSaturday, bool skipSunday)
{
    if (!day.isValid())
        return day;
    if (day.dayOfWeek() == Qt::Saturday && skipSaturday)
        return day.addDays(skipSunday ? 2 : 1);
    if (day.dayOfWeek() == Qt::Sunday && skipSunday)
        return day.addDays(1);
    return day;
}

QDateTime atTimeOfDay(const QDate& day, const QTime& time, const QDateTime& reference)
{
    if (reference.timeSpec() == Qt::TimeZone)
        return QDateTime(day, time, reference.timeZone());
    if (reference.timeSpec() == Qt::UTC)
        return QDateTime(day, time, Qt::UTC);
    return QDateTime(day, time);
}

QDateTime dueDateFromNow(const QDateTime& now, int daysInAdvance, bool skipSaturday, bool skipSunday)
{
    // The weekend rule runs after the addition: Friday plus 1, both days skipped, lands on
    // Saturday and becomes Monday.
    const QDate day = dayAfterWeekendRule(now.date().addDays(daysInAdvance), skipSaturday, skipSunday);
    return atTimeOfDay(day, now.time(), now);
}

} // namespace carvello::stores
