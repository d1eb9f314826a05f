// libFuzzer target: event descriptors as JSON from the bus, read and written back.
#include "fuzz/FuzzSupport.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/DescriptorJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A script's result is read as the one item of a list, so scalars come through too.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + fuzzing::bytesOf(data, size) + "]", &error);
    if (!document.isArray() || document.array().isEmpty())
        return 0;
    const QJsonValue value = document.array().first();
    const platform::AppleEventDescriptor descriptor = platform::DescriptorJson::fromJson(value);
    (void)platform::DescriptorJson::fromJson(platform::DescriptorJson::toJson(descriptor));
    return 0;
}
