#include "utilities/TextDecoding.h"

#include <QStringDecoder>

namespace carvello::utilities {

DecodedText decodeText(const QByteArray& bytes)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    DecodedText decoded;
    decoded.text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    // A UTF-16 text cut in the middle of a unit leaves a byte the decoder keeps waiting for.
    decoded.hadErrors = decoder.hasError() || (encoding != QStringConverter::Utf8 && (bytes.size() - skip) % 2 != 0);
    if (decoded.text.isNull())
        decoded.text = QStringLiteral("");
    return decoded;
}

} // namespace carvello::utilities
