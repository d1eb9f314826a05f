/*
 * Copies what the clipboard offers into a ClipboardContents value, one kind at a time, so that
 * callers keep no pointer to Qt's mime data.
 */
#include "platform/gui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace carvello::platform {

namespace {

class QtClipboardReader : public ClipboardReader {
public:
    ClipboardContents contents() const override
    {
        ClipboardContents offered;
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return offered;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!data)
            return offered;
        offered.formats = data->formats();
        // Appending a non-null literal makes the result non-null even when Qt hands back a null
        // string, so an offered but empty text stays distinct from one not offered.
        if (data->hasText())
            offered.plainText = data->text() + QStringLiteral("");
        if (data->hasHtml())
            offered.html = data->html() + QStringLiteral("");
        // text/rtf is preferred; application/rtf is read only when the first is missing.
        for (const char* kind : {"text/rtf", "application/rtf"}) {
            if (data->hasFormat(QString::fromLatin1(kind))) {
                offered.rtf = data->data(QString::fromLatin1(kind));
                if (offered.rtf.isNull())
                    offered.rtf = QByteArray("");
                break;
            }
        }
        if (data->hasFormat(QStringLiteral("text/tab-separated-values")))
            offered.tabularText = QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values"))) + QStringLiteral("");
        return offered;
    }
};

} // namespace

std::unique_ptr<ClipboardReader> makeQtClipboardReader() { return std::make_unique<QtClipboardReader>(); }

} // namespace carvello::platform
