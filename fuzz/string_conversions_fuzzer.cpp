// libFuzzer target: the text readers of the conversions (CSV rows, dates, decimals, numbers,
// key-value texts, name and address lines, base64).
#include "fuzz/FuzzSupport.h"
#include "utilities/StringConversions.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace utilities;
    const QString text = fuzzing::textOf(data, size);
    // A key cut from the text's first line, so key-value forms are met.
    const QString key = text.section(QLatin1Char('\n'), 0, 0).left(24);
    const QString body = text.section(QLatin1Char('\n'), 1);
    (void)csvRows(text);
    (void)stringToDate(text.left(64));
    (void)stringToDecimal(text);
    (void)stringToDouble(text);
    (void)extractValueForKey(body, key);
    (void)parseName(text.left(256), *fuzzing::setting().defaults);
    (void)unpackAddress(text.left(1024));
    (void)decodeBase64(text);
    (void)xmlSafe(text);
    return 0;
}
