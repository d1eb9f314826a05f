// libFuzzer target: settings files (XML, binary or text property lists) read and written back.
#include "fuzz/FuzzSupport.h"
#include "platform/PropertyList.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVariant value = platform::PropertyList::fromBytes(fuzzing::bytesOf(data, size));
    if (value.isValid())
        (void)platform::PropertyList::fromBytes(platform::PropertyList::toXml(value));
    return 0;
}
