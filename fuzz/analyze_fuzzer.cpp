// libFuzzer target: the string toolkit and the whole analysis on arbitrary text.
//
// An input is read as UTF-8 (invalid sequences become U+FFFD); one that starts with the byte 0xFF,
// which UTF-8 never holds, is read from the next byte on as raw UTF-16 code units, so lone
// surrogates reach the code too. The text then goes through the
// toolkit's operations, with a pattern and a replacement cut from the text itself, and through
// analyzeString of an engine over the shipped reference data, started once in a temporary home.
#include "fuzz/FuzzSupport.h"

#include "engine/CarvelloTool.h"
#include "utilities/StringToolkit.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace {

using namespace carvello;

// Made once and never destroyed, like the store it reads.
engine::CarvelloTool* tool = nullptr;

QString textOf(const uint8_t* data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] == 0xFF) {
        QString text(qsizetype((size - 1) / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data + 1, size_t(text.size()) * 2);
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void exerciseToolkit(const QString& text)
{
    using namespace utilities;
    // A pattern and a replacement cut from the text at its first two line breaks.
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString x = parts.value(0).left(40);
    const QString y = parts.value(1).left(40);
    const QString body = parts.size() > 2 ? parts.mid(2).join(QLatin1Char('\n')) : text;

    (void)clean(text);
    (void)squeeze(text);
    (void)cvClean(text);
    (void)scrub(text);
    (void)removeFrameChars(text);
    (void)removeUnbalancedBrackets(text);
    (void)debracketize(text);
    (void)extractQuoted(text);
    (void)urlSafe(text);
    (void)countOfWords(text);
    (void)versionValue(text);
    (void)leadingInteger(text);
    (void)removeLeadingXs(body, x);
    (void)removeTrailingXs(body, x);
    (void)occurencesOfSubstringOptions(body, x, SearchOption::CaseInsensitive);
    (void)replaceFirstXWithYIgnoreCase(body, x, y, true);
    (void)replaceAllLiteral(body, x, y, true);
    (void)replaceAllXWithYIgnoreCase(body, x, y, (text.size() & 1) != 0);
    (void)removeLineContaining(body, x);
    (void)removeBracket(body, x.left(1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startStore(argc, argv);
    fuzzing::Setting& s = fuzzing::setting();
    tool = new engine::CarvelloTool(*s.defaults);
    tool->setManagedObjectContext(s.delegate->dataLayer().managedObjectContext());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Long inputs only slow the search down; signatures are short.
    if (size > 8192)
        return 0;
    const QString text = textOf(data, size);
    exerciseToolkit(text);
    (void)tool->analyzeString(text);
    return 0;
}
