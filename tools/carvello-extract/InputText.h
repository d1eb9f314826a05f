#pragma once

#include <QString>

namespace carvello::extract {

// Largest input analysed; a text this long is no signature or page, and larger ones would only
// keep the analysis (and the memory) busy.
constexpr qint64 kLargestInput = 16 * 1024 * 1024;

// One input of carvello-extract as read.
struct InputText {
    QString text;                      // the decoded text; "" for an empty input
    QString error;                     // why the input could not be read; null when it was read
    bool tooLarge = false;             // refused: more than kLargestInput bytes (error says so)
    bool hadInvalidBytes = false;      // bytes that are not of the encoding were replaced by U+FFFD
};

// Reads "-" as standard input and any other name as a file path: UTF-8, or UTF-16 / UTF-8 as a
// leading byte-order mark says (the mark is dropped). At most kLargestInput bytes are read; a
// longer input is refused. A folder, a missing file or one that cannot be opened gives an error
// text.
InputText readInput(const QString& name);

} // namespace carvello::extract
