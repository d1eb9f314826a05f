// libFuzzer target: unzip's listings of an archive (short listing, a NUL, long listing) and the
// check of every entry name before anything is unpacked.
#include "fuzz/FuzzSupport.h"
#include "utilities/VelmoraFileTool.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzing::bytesOf(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArray shortListing = split < 0 ? input : input.left(split);
    const QByteArray longListing = split < 0 ? QByteArray() : input.mid(split + 1);
    const auto listing = utilities::VelmoraFileTool::readArchiveListing(shortListing, longListing);
    for (const QString& name : listing.names)
        (void)utilities::VelmoraFileTool::isSafeArchiveEntryName(name);
    return 0;
}
