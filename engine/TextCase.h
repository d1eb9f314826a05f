#pragma once

#include <QString>
#include <QStringView>

// Case mapping of the engine's rows, the same as Qt's: most rows are ASCII, and these map an ASCII
// text without Qt's tables (answering it as it is when nothing changes).
namespace carvello::engine {

// True when every unit of the text is ASCII (below 0x80); true for an absent or empty text.
bool isAscii(QStringView text);

// True for A to Z.
bool isAsciiUpper(QChar c);
// True when the text is not empty and every unit is A to Z (a state or country code: "IL", "SP").
bool isAsciiCapitals(QStringView text);

// QString::toLower: the same text for every input (null stays null).
QString lowerCased(const QString& text);

// QString::toCaseFolded: the same text for every input (null stays null).
QString caseFolded(const QString& text);

} // namespace carvello::engine
