#pragma once

#include <QString>

namespace carvello::extract {

// One input of carvello-extract as read.
struct InputText {
    QString text;                      // the decoded text; "" for an empty input
    QString error;                     // why the input could not be read; null when it was read
    bool hadInvalidBytes = false;      // bytes that are not UTF-8 were replaced by U+FFFD
};

// Reads "-" as standard input and any other name as a file path, as UTF-8 (a leading byte-order
// mark is dropped). A folder, a missing file or one that cannot be opened gives an error text.
InputText readInput(const QString& name);

} // namespace carvello::extract
