#pragma once

#include <QString>

// utilities::clean for texts that mostly are clean already: the rows reach the recognisers cleaned,
// and the recognisers clean their parts again and again.
namespace carvello::engine {

// True when utilities::clean would change the text: it holds a tab, a no-break space, a blank at
// either end or two blanks in a row. False for an absent or empty text.
bool needsCleaning(QStringView text);

// utilities::clean(text), without building a copy when cleaning would change nothing (absent stays
// absent, "" stays "").
QString cleaned(const QString& text);

} // namespace carvello::engine
