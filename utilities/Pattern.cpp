#include "utilities/Pattern.h"

#include <QHash>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <regex.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace carvello::utilities {

struct Pattern::Compiled {
    std::unique_ptr<const icu::RegexPattern> pattern;
};

namespace {

// ICU counts in 32 bits.
bool fitsIcu(const QString& text)
{
    return text.size() <= INT32_MAX;
}

// A read-only ICU view of a text (callers check the length first).
icu::UnicodeString icuAlias(const QString& text)
{
    if (text.isEmpty())
        return {};
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The limit for a call over a text of this length. Ordinary patterns need about one step per 2,500
// characters or less, so this leaves a tenfold margin while a runaway backtrack still ends early.
int32_t timeLimitFor(int fixedLimit, qsizetype textLength)
{
    if (fixedLimit > 0)
        return fixedLimit;
    return static_cast<int32_t>(std::min<qsizetype>(50 + textLength / 250, INT32_MAX));
}

struct CacheKey {
    QString source;
    bool ignoreCase;
    bool multiline;
    bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.source, key.ignoreCase, key.multiline);
}

// The program's patterns are few and fixed, so each is compiled once and kept; the table is
// emptied should it ever grow large. A pattern that does not compile is kept as none.
std::shared_ptr<const Pattern::Compiled> compiledFor(const QString& source, const PatternOptions& options)
{
    static std::mutex mutex;
    static QHash<CacheKey, std::shared_ptr<const Pattern::Compiled>> table;
    constexpr qsizetype kMaxPatterns = 256;
    const CacheKey key{source, options.ignoreCase, options.multiline};
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = table.constFind(key);
        if (it != table.constEnd())
            return it.value();
    }
    std::shared_ptr<const Pattern::Compiled> made;
    if (fitsIcu(source)) {
        uint32_t flags = 0;
        if (options.ignoreCase)
            flags |= UREGEX_CASE_INSENSITIVE;
        if (options.multiline)
            flags |= UREGEX_MULTILINE | UREGEX_UNIX_LINES;
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<const icu::RegexPattern> pattern(
            icu::RegexPattern::compile(icuAlias(source), flags, parseError, status));
        if (U_SUCCESS(status) && pattern)
            made = std::make_shared<const Pattern::Compiled>(Pattern::Compiled{std::move(pattern)});
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (table.size() >= kMaxPatterns)
        table.clear();
    table.insert(key, made);
    return made;
}

} // namespace

Pattern::Pattern(const QString& source, const PatternOptions& options)
    : compiled_(compiledFor(source, options)), timeLimit_(options.timeLimit)
{
}

namespace {

// A matcher over the text with the time limit set; none when ICU cannot make one.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& input,
                                              int32_t limit)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return nullptr;
    matcher->setTimeLimit(limit, status);
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

} // namespace

PatternMatch Pattern::firstMatch(const QString& text) const
{
    if (!compiled_ || !fitsIcu(text))
        return {};
    const icu::UnicodeString input = icuAlias(text);
    const std::unique_ptr<icu::RegexMatcher> matcher =
        matcherFor(*compiled_->pattern, input, timeLimitFor(timeLimit_, text.size()));
    if (!matcher)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(status) || U_FAILURE(status))
        return {};
    PatternMatch match;
    const int32_t groups = matcher->groupCount();
    for (int32_t group = 0; group <= groups; ++group) {
        const int32_t start = matcher->start(group, status);
        const int32_t end = matcher->end(group, status);
        if (U_FAILURE(status))
            return {};
        match.groups.append(start < 0 ? QStringLiteral("") : text.sliced(start, end - start));
    }
    return match;
}

bool Pattern::matchesWhole(const QString& text) const
{
    if (!compiled_ || !fitsIcu(text))
        return false;
    const icu::UnicodeString input = icuAlias(text);
    const std::unique_ptr<icu::RegexMatcher> matcher =
        matcherFor(*compiled_->pattern, input, timeLimitFor(timeLimit_, text.size()));
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

qsizetype Pattern::countMatches(const QString& text) const
{
    if (!compiled_ || !fitsIcu(text))
        return 0;
    const icu::UnicodeString input = icuAlias(text);
    const std::unique_ptr<icu::RegexMatcher> matcher =
        matcherFor(*compiled_->pattern, input, timeLimitFor(timeLimit_, text.size()));
    if (!matcher)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    qsizetype count = 0;
    while (matcher->find(status) && U_SUCCESS(status))
        ++count;
    return U_SUCCESS(status) ? count : 0;
}

std::optional<QString> Pattern::replaceAll(const QString& text, const QString& replacementTemplate) const
{
    if (!compiled_ || !fitsIcu(text) || !fitsIcu(replacementTemplate))
        return std::nullopt;
    const icu::UnicodeString input = icuAlias(text);
    const std::unique_ptr<icu::RegexMatcher> matcher =
        matcherFor(*compiled_->pattern, input, timeLimitFor(timeLimit_, text.size()));
    if (!matcher)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString replacement = icuAlias(replacementTemplate);
    icu::UnicodeString result;
    while (matcher->find(status)) {
        matcher->appendReplacement(result, replacement, status);
        if (U_FAILURE(status))
            return std::nullopt; // a rejected template would otherwise cut the result short
    }
    if (U_FAILURE(status))
        return std::nullopt; // time-out or exhausted backtracking stack
    matcher->appendTail(result);
    return fromIcu(result);
}

QString Pattern::escaped(const QString& literal)
{
    QString pattern;
    pattern.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u >= 0x80;
        // A backslash before any other ASCII character stands for that character; control
        // characters and blanks are written as code points so that no flag can change them.
        if (plain) {
            pattern.append(c);
        } else if (u < 0x20 || u == 0x7F || u == u' ') {
            pattern.append(QStringLiteral("\\x{%1}").arg(uint(u), 0, 16));
        } else {
            pattern.append(u'\\').append(c);
        }
    }
    return pattern;
}

QString Pattern::escapedReplacement(const QString& literal)
{
    QString replacement;
    replacement.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        if (c == u'$' || c == u'\\')
            replacement.append(u'\\');
        replacement.append(c);
    }
    return replacement;
}

bool posixExtendedMatches(const QString& text, const QString& pattern)
{
    if (text.isNull() || pattern.isNull())
        return false;
    regex_t expression;
    if (regcomp(&expression, pattern.toUtf8().constData(), REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    const QByteArray bytes = text.toUtf8();
    regmatch_t range[1];
    range[0].rm_so = 0;
    range[0].rm_eo = bytes.size(); // the whole text, even past a NUL
    const bool found = regexec(&expression, bytes.constData(), 1, range, REG_STARTEND) == 0;
    regfree(&expression);
    return found;
}

} // namespace carvello::utilities
