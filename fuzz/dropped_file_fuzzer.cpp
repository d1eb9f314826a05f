// libFuzzer target: the files a user drops on the configuration window's lists (titles, suffixes,
// lexicon words of each kind, states). The first byte chooses the list; the rest is the file.
// The context is dropped unsaved after each input.
#include "fuzz/FuzzSupport.h"
#include "model/DataImporter.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startStore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    const int tag = model::DataImporter::TitlesTag + data[0] % 12;
    const QString path = fuzzing::inputFile(data + 1, size - 1);
    model::ManagedObjectContext context(fuzzing::setting().delegate->dataLayer().persistentStoreCoordinator());
    using model::DataImporter;
    if (tag <= DataImporter::SuffixesTag)
        (void)DataImporter::importGenderFileSourceTagInContext(path, tag, &context);
    else if (tag < DataImporter::StatesTag)
        (void)DataImporter::importSupportFileSourceTagInContext(path, tag, &context);
    else
        (void)DataImporter::importStatesNameFileForCountryInContext(path, (data[0] & 0x80) ? QStringLiteral("CA")
                                                                                          : QStringLiteral("Germany"),
                                                                   &context);
    return 0;
}
