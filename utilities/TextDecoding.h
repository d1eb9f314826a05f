#pragma once

#include <QByteArray>
#include <QString>

namespace carvello::utilities {

// Text files as users bring them: UTF-8, or UTF-16 (either byte order) or UTF-8 with a byte-order
// mark, which then says the encoding and is not part of the text.
struct DecodedText {
    QString text;             // never null: "" for no bytes
    bool hadErrors = false;   // bytes that are not of the encoding were read as U+FFFD
};

DecodedText decodeText(const QByteArray& bytes);

} // namespace carvello::utilities
