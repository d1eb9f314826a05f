#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Rich text read for its characters and its links, standing for the Mac's attributed text of a
// pasteboard's rich text: a list of runs, each a piece of text and the address it links to.
namespace carvello::capture {

struct TextRun {
    QString text;
    QString link; // "" for text outside links
    friend bool operator==(const TextRun&, const TextRun&) = default;
};
using LinkedText = QList<TextRun>;

// The text of all runs.
QString plainTextOf(const LinkedText& runs);

// The runs of an HTML text as a browser shows it: white space collapsed, line breaks for <br> and
// block elements, character references decoded, the contents of <a href> linked to its address,
// head, script and style left out. Tags that never close are read as well as they can be.
LinkedText linkedTextFromHtml(const QString& html);

// The runs of an RTF text: its characters (\par, \line, \tab, \'hh, \uN), the groups of the font,
// colour and style tables, pictures and other "\*" destinations left out, and the result of each
// HYPERLINK field linked to its address.
LinkedText linkedTextFromRtf(const QByteArray& rtf);

} // namespace carvello::capture
