#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>


namespace carvello::platform {

// What the clipboard offers at one moment, in the kinds a capture reads. A kind that is not
// offered is the null text (or empty data).
struct ClipboardContents {
    QStringList formats; // every MIME type offered
    QString plainText;   // text/plain
    QString html;        // text/html: its links stand for rich-text link runs
    QByteArray rtf;      // text/rtf (or application/rtf)
    QString tabularText; // text/tab-separated-values

    bool offersPlainText() const { return !plainText.isNull(); }
    bool offersHtml() const { return !html.isNull(); }
    bool offersRtf() const { return !rtf.isNull(); }
    bool offersTabularText() const { return !tabularText.isNull(); }
};

// The general clipboard as the capture reads it.
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    virtual ClipboardContents contents() const = 0;
};

// Answers whatever the test put there.
class FakeClipboardReader : public ClipboardReader {
public:
    ClipboardContents offered;
    ClipboardContents contents() const override { return offered; }
};

} // namespace carvello::platform
