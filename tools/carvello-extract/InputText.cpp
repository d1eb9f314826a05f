#include "InputText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace carvello::extract {

namespace {

InputText decoded(const QByteArray& bytes)
{
    InputText input;
    QStringDecoder decoder(QStringDecoder::Utf8);
    input.text = decoder.decode(bytes);
    input.hadInvalidBytes = decoder.hasError();
    if (input.text.isNull())
        input.text = QStringLiteral("");
    return input;
}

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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    return decoded(bytes);
}

} // namespace carvello::extract
