#include "InputText.h"

#include "platform/SafeFile.h"
#include "utilities/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace carvello::extract {

namespace {

InputText failure(const QString& reason)
{
    InputText input;
    input.error = reason;
    return input;
}

} // namespace

InputText readInput(const QString& name)
{
    QFile file;
    if (name == QStringLiteral("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            return failure(file.errorString());
    } else {
        const QFileInfo info(name);
        if (!info.exists())
            return failure(QStringLiteral("no such file"));
        if (info.isDir())
            return failure(QStringLiteral("is a folder, not a text file"));
        file.setFileName(name);
        if (!file.open(QIODevice::ReadOnly))
            return failure(file.errorString());
    }
    // Read in pieces up to one byte past the limit, which tells a longer input whatever the file's
    // kind (a pipe hands out what it holds at the moment, a device never ends).
    QByteArray bytes;
    while (bytes.size() <= kLargestInput) {
        const QByteArray piece = file.read(std::min<qint64>(1024 * 1024, kLargestInput + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError)
            return failure(file.errorString());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kLargestInput) {
        InputText input = failure(QStringLiteral("larger than %1; not analysed").arg(platform::SafeFile::sizeText(kLargestInput)));
        input.tooLarge = true;
        return input;
    }
    const utilities::DecodedText decoded = utilities::decodeText(bytes);
    InputText input;
    input.text = decoded.text;
    input.hadInvalidBytes = decoded.hadErrors;
    return input;
}

} // namespace carvello::extract
