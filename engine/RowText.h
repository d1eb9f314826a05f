#pragma once

#include "engine/CleanText.h"

#include <QString>
#include <QStringView>

// Quick tests and cheap forms of row texts that let the row clean-up and the label steps skip work
// whose answer is known beforehand. Each answers exactly what the slower operation it stands for
// answers; positions are UTF-16 code units.
namespace carvello::engine {

// True when utilities::clean answers the text unchanged: not empty, no tab or no-break space, no
// blank at either end, no run of blanks. False for an absent or empty text.
bool isCleanText(QStringView text);

// True when every unit of the text is ASCII (below 0x80); true for an absent or empty text.
bool isAscii(QStringView text);

// The text in lower case as QString::toLower gives it; an ASCII text is lowered without the
// Unicode tables, one without capitals answered as it is. Null stays null.
QString lowerCased(const QString& text);

// True when a blank in the text is followed by one of the marks (" |" for "|"); false for an
// absent or empty text or no marks.
bool holdsBlankThenAnyOf(QStringView text, QStringView marks);

// Where the first run of n blanks starts, as indexOf of n blanks answers; -1 when there is none
// (and for an absent text). n must be at least 1.
qsizetype indexOfBlanks(QStringView text, qsizetype n);

} // namespace carvello::engine
