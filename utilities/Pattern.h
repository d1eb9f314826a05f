#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace carvello::utilities {

// How a pattern is compiled and how long a match may run.
struct PatternOptions {
    bool ignoreCase = false;
    // "^" and "$" also match at each "\n" (the only line break then).
    bool multiline = false;
    // The ICU time limit of one call, in steps of about ten thousand match operations; 0 scales it
    // with the text's length (50 steps and one more per 250 characters).
    int timeLimit = 0;

    bool operator==(const PatternOptions&) const = default;
};

// What a search found: group 0 is the whole match, then the pattern's groups ("" for a group that
// took no part). No groups when nothing matched.
struct PatternMatch {
    QStringList groups;

    bool hasMatch() const { return !groups.isEmpty(); }
    QString captured(qsizetype group) const { return group < groups.size() ? groups.at(group) : QString(); }
};

// The one way the program runs regular expressions (ICU syntax). A pattern is compiled once per
// text and options and kept in a table the whole program shares (a compiled pattern is immutable);
// every call runs under a time limit, and one that runs out answers as if nothing matched (a
// replace answers nothing). A pattern that does not compile matches nothing. Any thread.
class Pattern {
public:
    explicit Pattern(const QString& source, const PatternOptions& options = {});

    bool isValid() const { return compiled_ != nullptr; }

    // The first match anywhere in the text.
    PatternMatch firstMatch(const QString& text) const;
    bool containsMatch(const QString& text) const { return firstMatch(text).hasMatch(); }
    // True when the whole text matches.
    bool matchesWhole(const QString& text) const;
    // Matches that do not overlap, from the left.
    qsizetype countMatches(const QString& text) const;
    // Every match replaced in one left-to-right pass by the ICU replacement template ("$1" inserts
    // group 1, a backslash escapes the next character). Nothing when the pattern does not compile,
    // the time runs out or the template is rejected.
    std::optional<QString> replaceAll(const QString& text, const QString& replacementTemplate) const;

    // A pattern that matches the text literally.
    static QString escaped(const QString& literal);
    // A replacement template that inserts the text literally.
    static QString escapedReplacement(const QString& literal);

    struct Compiled;

private:
    std::shared_ptr<const Compiled> compiled_;
    int timeLimit_ = 0;
};

// The other dialect some operations are written in: the pattern as a POSIX extended regular
// expression over the text's UTF-8 bytes, unanchored; true when it matches anywhere. A pattern that
// does not compile, or an absent text or pattern, gives false.
bool posixExtendedMatches(const QString& text, const QString& pattern);

} // namespace carvello::utilities
