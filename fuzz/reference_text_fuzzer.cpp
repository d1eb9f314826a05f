// libFuzzer target: the reference and lexicon text files' reading (encoding, lines, fields).
#include "fuzz/FuzzSupport.h"
#include "model/ReferenceTextFile.h"

using namespace carvello;

// Reads each input as a UTF-8 text file, cuts it into lines and the lines into fields, first by
// the default separator, then by comma.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> text = model::ReferenceTextFile::readUtf8File(fuzzing::inputFile(data, size));
    if (!text)
        return 0;
    const QStringList lines = model::ReferenceTextFile::splitLines(*text);
    for (const QString& line : lines) {
        // Field 27 is asked of lines of whatever length, so a line with three fields tests an
        // index past the end.
        const QStringList fields = model::ReferenceTextFile::splitFields(line);
        (void)model::ReferenceTextFile::field(fields, 27);
        (void)model::ReferenceTextFile::splitFields(line, QLatin1Char(','));
    }
    return 0;
}
