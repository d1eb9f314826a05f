#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A fixed ASCII word searched in captured text with case ignored as Qt::CaseInsensitive ignores it
// (units folded one by one, so "K" KELVIN SIGN meets "k"), without the set-up that QString's own
// search makes at every call. The recognisers test each row for a few such words many times.
namespace carvello::engine {

// The first position at or after `from` (0 or more) where the word (ASCII, any case) occurs, case
// ignored; -1 when it does not. What QStringView::indexOf(word, from, Qt::CaseInsensitive) answers;
// an empty word is found at `from` when that lies inside the text or at its end.
qsizetype indexOfIgnoringCase(QStringView text, QLatin1StringView word, qsizetype from = 0);

// True when the word (ASCII, any case) occurs in the text, case ignored; false for an empty text.
inline bool containsIgnoringCase(QStringView text, QLatin1StringView word)
{
    return indexOfIgnoringCase(text, word) >= 0;
}

// A few (at most 255) fixed ASCII words looked for in a text at once, with case counting or ignored as Qt
// compares: one pass, in which a position is tried only for the words that begin with its unit.
class AsciiWords {
public:
    AsciiWords(std::initializer_list<const char*> words, Qt::CaseSensitivity cs);

    // True when one of the words occurs in the text; false for an empty text.
    bool occurIn(QStringView text) const;

private:
    std::vector<std::string> words_; // lower-cased when case is ignored, by their first unit
    Qt::CaseSensitivity cs_;
    // Per ASCII unit the words that begin with it: [begin, end) in words_.
    std::array<std::pair<std::uint8_t, std::uint8_t>, 128> byFirstUnit_{};
};

} // namespace carvello::engine
