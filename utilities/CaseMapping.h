#pragma once

#include <QString>

namespace carvello::utilities {

// The text with the first letter of every white-space-delimited word upper-cased and the rest of
// the word lower-cased ("new YORK" gives "New York", "mary-jane" gives "Mary-jane"). Simple case
// mapping per code point, so the length stays. A null text gives null.
QString capitalizedString(const QString& text);

} // namespace carvello::utilities
