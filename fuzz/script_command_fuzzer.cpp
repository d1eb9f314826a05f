// libFuzzer target: tell statements sent to the application.
#include "fuzz/FuzzSupport.h"
#include "platform/ScriptCommand.h"

using namespace carvello;

// Decodes each input to text and hands it to both script readers, first for the addressed
// application, then for the whole command; a rejected statement is a normal result.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = fuzzing::textOf(data, size);
    (void)platform::ScriptCommandReader::addressedApplication(source);
    QString error;
    (void)platform::ScriptCommandReader::read(source, &error);
    return 0;
}
