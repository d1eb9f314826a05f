#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace carvello::testing {

class TempHome;

// The real iCalendar peers, run over a calendar folder with their settings in the temporary home.
namespace CalendarPeers {

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};

// Null when the program is not installed.
QString todoman();
QString khal();

// todoman's "--porcelain list" of every calendar of the folder, dates in UTC.
Run todomanList(const TempHome& home, const QString& calendarFolder);
QJsonArray todomanTodos(const Run& run);
// khal's "list" from the day on, for the days ("3d"), in the time zone, one line per event:
// "<start> <end> <title> [<calendar>] <description>", dates "yyyy-MM-dd HH:mm".
Run khalList(const TempHome& home, const QString& calendarFolder, const QString& timeZone, const QString& fromDay,
             const QString& days);

} // namespace CalendarPeers
} // namespace carvello::testing
