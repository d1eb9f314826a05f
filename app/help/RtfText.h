#pragma once

#include <QByteArray>
#include <QString>

namespace carvello::app {

// The text of an RTF document as rich text for a text view: paragraphs, tabs, bold, italic and
// underline kept; fonts, colours, pictures and every other destination dropped. Any input gives
// some text (malformed groups are closed at the end), never a failure.
QString htmlOfRtf(const QByteArray& rtf);

} // namespace carvello::app
