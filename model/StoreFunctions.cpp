#include "model/StoreFunctions.h"

#include <sqlite3.h>

#include <cstring>

namespace carvello::model {

namespace {

// Glob with "*" as the only wildcard over case-folded texts; backtracks to the last "*" only, so
// it runs in time proportional to the product of the lengths at worst.
bool globMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype textAtStar = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            textAtStar = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starAt >= 0) {
            p = starAt + 1;
            t = ++textAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QString textOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const void* data = sqlite3_value_text16(value);
    const int bytes = sqlite3_value_bytes16(value);
    if (!data || bytes <= 0)
        return QStringLiteral("");
    // Copied rather than viewed in place: SQLite does not promise alignment for UTF-16 values.
    QString text(bytes / 2, Qt::Uninitialized);
    std::memcpy(text.data(), data, size_t(bytes / 2) * 2);
    return text;
}

void matchFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, matchesWordPattern(textOf(argv[0]), textOf(argv[1])) ? 1 : 0);
}

int caseInsensitiveCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // Registered as SQLITE_UTF16_ALIGNED, so both texts are aligned UTF-16 in machine order.
    const QStringView left(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView right(static_cast<const char16_t*>(b), lengthB / 2);
    const int order = left.compare(right, Qt::CaseInsensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

bool matchesWordPattern(const QString& word, const QString& pattern)
{
    if (word.isNull() || pattern.isNull())
        return false;
    if (!pattern.contains(QLatin1Char('*')))
        return word.compare(pattern, Qt::CaseInsensitive) == 0;
    return globMatch(word.toCaseFolded(), pattern.toCaseFolded());
}

bool registerStoreFunctions(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, "CARVELLO_NOCASE", SQLITE_UTF16_ALIGNED, nullptr, caseInsensitiveCollation,
                                    nullptr) != SQLITE_OK)
        return false;
    return sqlite3_create_function_v2(db, "carvello_match", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                      matchFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace carvello::model
