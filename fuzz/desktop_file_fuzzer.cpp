// libFuzzer target: .desktop files of the application folders.
#include "fuzz/FuzzSupport.h"
#include "platform/DesktopApplications.h"

using namespace carvello;

// Turns each input into a file named input.desktop and reads it as a desktop entry; when an entry
// comes back, its exec text is split too. Results are discarded, so an input fails by crashing or
// hanging.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::inputFile(data, size, QStringLiteral("input.desktop"));
    const std::optional<platform::DesktopEntry> entry = platform::DesktopApplications::readDesktopFile(path);
    if (entry)
        (void)platform::DesktopApplications::splitExec(entry->exec);
    return 0;
}
