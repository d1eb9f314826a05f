/*
 * Feeds decodeText a table of byte strings, with and without byte order marks, some cut short or
 * malformed, and checks the text and error flag it returns.
 */
#include "utilities/TextDecoding.h"

#include <gtest/gtest.h>

namespace carvello::utilities {
namespace {

TEST(TextDecoding, ByteOrderMarksSayTheEncoding)
{
    const struct {
        const char* what;
        // Rows with zero bytes inside pass an explicit length, because a plain literal would end
        // at its first zero.
        QByteArray bytes;
        QString text;
        bool hadErrors;
    } cases[] = {
        {"UTF-8", "Stra\xC3\x9F" "e", QString::fromUtf8("Straße"), false},
        {"UTF-8 with its mark", "\xEF\xBB\xBFStra\xC3\x9F" "e", QString::fromUtf8("Straße"), false},
        {"UTF-16LE", QByteArray("\xFF\xFEJ\0o\0\xDF\0", 8), QString::fromUtf8("Joß"), false},
        {"UTF-16BE", QByteArray("\xFE\xFF\0J\0o\0\xDF", 8), QString::fromUtf8("Joß"), false},
        {"UTF-16 cut in a unit", QByteArray("\xFF\xFEJ\0o", 5), QString("J") + QChar(0xFFFD), true},
        {"not UTF-8", "ab\xFF", QString("ab") + QChar(0xFFFD), true},
        {"nothing", QByteArray(), "", false},
        {"a mark alone", "\xFF\xFE", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        // A null QString compares equal to an empty one, so only this check tells them apart.
        EXPECT_FALSE(decoded.text.isNull());
        EXPECT_EQ(decoded.hadErrors, c.hadErrors);
    }
}

} // namespace
} // namespace carvello::utilities
