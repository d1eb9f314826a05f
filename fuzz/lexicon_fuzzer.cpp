// libFuzzer target: lexicon files (the user's own and the backup) read into a context over the
// shipped store; the context is dropped unsaved after each input.
#include "fuzz/FuzzSupport.h"
#include "model/LexiconFile.h"
#include "model/ReferenceTextFile.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startStore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::optional<QString> text = model::ReferenceTextFile::readUtf8File(fuzzing::inputFile(data, size));
    if (!text)
        return 0;
    model::ManagedObjectContext context(fuzzing::setting().delegate->dataLayer().persistentStoreCoordinator());
    model::LexiconFile::LexiconImporter importer(&context, (size & 1) != 0);
    importer.importText(*text);
    (void)model::LexiconFile::unconvertedLabelsReport(importer.unconvertedLabels());
    for (const QString& line : model::ReferenceTextFile::splitLines(*text).mid(0, 64))
        (void)model::LexiconFile::triggerWordFromNoteFlag(line);
    return 0;
}
