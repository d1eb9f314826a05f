#pragma once

#include <QString>

// Keys of the name-parts map that CarvelloTool::parseName answers; every key always present.
namespace carvello::engine::NamePartKey {

inline const QString prefix = QStringLiteral("prefix"); // title as stored in the lexicon
inline const QString first = QStringLiteral("first");   // first name(s); a couple's joined by " & "
inline const QString nick = QStringLiteral("nick");     // nickname from between quotes
inline const QString last = QStringLiteral("last");
inline const QString suffix = QStringLiteral("suffix"); // lexicon suffixes joined by ","
inline const QString org = QStringLiteral("org");       // the whole line when it names no person

} // namespace carvello::engine::NamePartKey
