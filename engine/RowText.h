#pragma once

#include <QString>
#include <QStringView>

// Quick tests and cheap forms of row texts that let the row clean-up and the label steps skip work
// whose answer is known beforehand. Each answers exactly what the slower operation it stands for
// answers; positions are UTF-16 code units.
namespace carvello::engine {

// True when a blank in the text is followed by one of the marks (" |" for "|"); false for an
// absent or empty text or no marks.
bool holdsBlankThenAnyOf(QStringView text, QStringView marks);

// Where the first run of n blanks starts, as indexOf of n blanks answers; -1 when there is none
// (and for an absent text). n must be at least 1.
qsizetype indexOfBlanks(QStringView text, qsizetype n);

} // namespace carvello::engine
