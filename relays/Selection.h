#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace carvello::relays {

// What a relay was handed: the kinds of the selection it reads. A kind not offered is null.
struct Selection {
    QString plainText;   // text/plain
    QString html;        // text/html: its links stand for the rich text's link runs
    QString tabularText; // text/tab-separated-values
    bool offersRtf = false;

    bool offersPlainText() const { return !plainText.isNull(); }
    bool offersAnything() const { return offersPlainText() || !html.isNull() || !tabularText.isNull() || offersRtf; }
};

// The selection of the request: the file named by the first argument, else standard input when it
// is a pipe or a file, else the X11 PRIMARY selection (through Qt; a GUI application must exist).
Selection readSelection(const QStringList& arguments);

// The text the contact relay captures: the tabular text when not empty; else the rich text (the
// HTML's text) unless it names the Facebook host while the plain text does not; else the plain text.
QString chooseContactText(const Selection& selection);

// The eight social keys, each the address of the last link of the HTML that matched the key's
// service (tested in the keys' order, first match wins) with every "http://" removed, else "".
QVariantMap extractSocial(const QString& html);

} // namespace carvello::relays
