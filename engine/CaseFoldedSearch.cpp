/*
 * Finds ASCII words in UTF-16 text unit by unit, without building a folded copy of the text. The
 * single-word search folds both sides as it compares; the word set folds its words once, on
 * construction, and later only the text. Its constructor sorts the words before filling the
 * first-unit table, which the search then uses to pick candidates at each position.
 */
#include "engine/CaseFoldedSearch.h"

#include "utilities/CaseMapping.h"

#include <QChar>

#include <algorithm>

namespace carvello::engine {

namespace {

inline char16_t foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + 0x20) : char16_t(uchar(c));
}

} // namespace

qsizetype indexOfIgnoringCase(QStringView text, QLatin1StringView word, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = word.size();
    if (from < 0 || from > n)
        return -1;
    if (m == 0)
        return from;
    const char16_t first = foldedAscii(word[0].toLatin1());
    // A word longer than what is left never enters the loop, so the answer is -1.
    for (qsizetype i = from; i + m <= n; ++i) {
        if (utilities::caseFoldedUnit(text[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < m && utilities::caseFoldedUnit(text[i + k].unicode()) == foldedAscii(word[k].toLatin1()))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

AsciiWords::AsciiWords(std::initializer_list<const char*> words, Qt::CaseSensitivity cs) : cs_(cs)
{
    for (const char* word : words) {
        std::string w(word);
        // An empty word has no first unit to sort or index by.
        if (w.empty())
            continue;
        if (cs_ == Qt::CaseInsensitive) {
            for (char& c : w)
                c = char(foldedAscii(c));
        }
        words_.push_back(std::move(w));
    }
    // Words with the same first unit must be neighbours, as the table holds one range per unit.
    std::stable_sort(words_.begin(), words_.end(),
                     [](const std::string& a, const std::string& b) { return a.front() < b.front(); });
    for (std::size_t k = 0; k < words_.size(); ++k) {
        auto& range = byFirstUnit_[static_cast<unsigned char>(words_[k].front()) & 0x7F];
        // Equal bounds mark an unused entry. With "fax", "tel", "toll" the entry for "t" opens at
        // 1 and grows to [1, 3).
        if (range.first == range.second)
            range = {std::uint8_t(k), std::uint8_t(k)};
        range.second = std::uint8_t(k + 1);
    }
}

bool AsciiWords::occurIn(QStringView text) const
{
    const qsizetype n = text.size();
    const bool ignoreCase = cs_ == Qt::CaseInsensitive;
    const auto unitAt = [&](qsizetype i) {
        const char16_t u = text[i].unicode();
        return ignoreCase ? utilities::caseFoldedUnit(u) : u;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = unitAt(i);
        // Tested after folding, so a non-ASCII unit that folds to an ASCII letter still counts.
        if (u >= 0x80)
            continue;
        const auto [begin, end] = byFirstUnit_[u];
        for (std::uint8_t w = begin; w < end; ++w) {
            const std::string& word = words_[w];
            const auto m = qsizetype(word.size());
            if (i + m > n)
                continue;
            qsizetype k = 1;
            while (k < m && unitAt(i + k) == char16_t(static_cast<unsigned char>(word[k])))
                ++k;
            if (k == m)
                return true;
        }
    }
    return false;
}

} // namespace carvello::engine
