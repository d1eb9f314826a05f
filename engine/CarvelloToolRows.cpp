#include "engine/CarvelloTool.h"

#include "engine/PhoneRecognition.h"
#include "engine/TokenRecognisers.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QSet>

namespace carvello::engine {

namespace u = carvello::utilities;

namespace {

const QString kClassName = QStringLiteral("CarvelloTool");
const QString kSpace = QStringLiteral(" ");
const QString kTab = QStringLiteral("\t");

// Separators of one phrase, in the order they are tried; the comma only when asked for.
const QString kDashSeparator = QStringLiteral(" - ");
const QString kCommaSeparator = QStringLiteral(",");
const QStringList kPhraseSeparators{
    QStringLiteral(" -- "),
    kDashSeparator,
    QStringLiteral(" \u2013 "),
    QStringLiteral(" \u2022 "),
    QStringLiteral(" \\U2013 "),
    QStringLiteral(" \\U2022 "),
    QStringLiteral("  "),
};

// Which of kPhraseSeparators the text holds (case ignored), bit i for separator i. Each begins
// with a blank followed by a character that no other one matches with case ignored, so only the
// places after a blank that match those two need the full comparison.
unsigned separatorsIn(QStringView text)
{
    unsigned held = 0;
    for (qsizetype p = 0; p + 1 < text.size(); ++p) {
        if (text[p] != u' ')
            continue;
        const QStringView rest = text.sliced(p);
        for (qsizetype i = 0; i < kPhraseSeparators.size(); ++i) {
            const QString& separator = kPhraseSeparators[i];
            if (rest[1] == separator[1] && rest.startsWith(separator, Qt::CaseInsensitive))
                held |= 1u << i;
        }
    }
    return held;
}

// The bit of the comma in a set of held separators, after those of kPhraseSeparators.
const unsigned kCommaBit = 1u << kPhraseSeparators.size();

// Most words a row of an address block may have.
constexpr qsizetype kMaxAddressRowWords = 8;
// A row shorter than this that ends with ":" is a label left alone.
constexpr qsizetype kLabelRowLength = 13;

QString joinedAround(const QVariantMap& token)
{
    return token.value(TokenKey::pre).toString() + kSpace + token.value(TokenKey::post).toString();
}

// Rows of a line cut at runs of two or more spaces; none when it holds no such run.
QStringList bustAtWideGaps(const QString& text)
{
    if (!text.contains(QStringLiteral("  ")))
        return {};
    QString tabbed = u::replaceAllLiteral(text, QStringLiteral("  "), kTab, false);
    tabbed = u::replaceAllLiteral(tabbed, QStringLiteral("\t\t"), kTab, false);
    return tabbed.split(kTab);
}

} // namespace

QStringList CarvelloTool::bustThisLine(const QString& line)
{
    if (line.isEmpty())
        return {};
    if (line.contains(QLatin1Char('\t')))
        return line.split(QLatin1Char('\t'));
    if (line.contains(QLatin1Char('|')))
        return line.split(QLatin1Char('|'));

    QVariantMap token;
    bool tokenTaken = false;
    QString email;
    QString url;
    bool emailTaken = false;
    bool urlTaken = false;
    QString rest = line;
    if (containsEmailAddress(line)) {
        token = extractEmailAddress(line);
        tokenTaken = emailTaken = true;
        email = token.value(TokenKey::email).toString();
        rest = joinedAround(token);
    }
    if (containsURL(rest)) {
        if (const std::optional<QVariantMap> found = extractURL(rest, defaults_)) {
            token = *found;
            tokenTaken = urlTaken = true;
            url = token.value(TokenKey::url).toString();
            rest = joinedAround(token);
        }
    }
    if (!tokenTaken)
        return bustAtWideGaps(rest);

    // Around the last token taken: what came before it, the tokens, then what came after it.
    QStringList rows;
    const QString pre = token.value(TokenKey::pre).toString();
    if (!pre.isEmpty())
        rows << (pre.contains(QLatin1Char('"')) ? u::extractQuoted(pre) : pre);
    if (emailTaken)
        rows << email;
    if (urlTaken)
        rows << url;
    const QString post = token.value(TokenKey::post).toString();
    if (!post.isEmpty()) {
        if (post.contains(QLatin1Char(',')))
            rows << post.split(QLatin1Char(','));
        else
            rows << post;
    }
    return rows;
}

QStringList CarvelloTool::bustByLabels(const QString& line)
{
    if (line.isEmpty())
        return {};

    // A first-name and a last-name field are joined into one name row.
    bool joinNames = line.contains(QStringLiteral("first"), Qt::CaseInsensitive)
        && line.contains(QStringLiteral("last"), Qt::CaseInsensitive);
    QString first;
    QString last;
    QStringList rows;
    QString rest = line;
    // Each turn cuts at a label at position 2 or later and the rest starts with that label, so
    // the rest shrinks every turn.
    for (qsizetype at = lowLabelLocInString(rest); at != notFound && at > 0 && at < rest.size();
         at = lowLabelLocInString(rest)) {
        const QString piece = rest.left(at);
        const QString value = labeledValueFromPhrase(piece);
        if (!value.isEmpty()) {
            if (!joinNames) {
                rows << value;
            } else if (piece.contains(QStringLiteral("first"), Qt::CaseInsensitive)) {
                first = value;
            } else if (piece.contains(QStringLiteral("last"), Qt::CaseInsensitive)) {
                last = value;
            }
            if (joinNames && !first.isEmpty() && !last.isEmpty()) {
                rows << u::format("%@ %@", first, last);
                joinNames = false;
            }
        }
        rest = u::clean(rest.mid(at));
    }
    rows << labeledValueFromPhrase(rest);

    if (extractionDebugging_)
        u::Log::value(kClassName, QStringLiteral("bustByLabels:"), QStringLiteral("result"), rows);
    return rows;
}

QStringList CarvelloTool::phraseBusterUseComma(const QString& phrase, bool useComma)
{
    if (phrase.isEmpty())
        return {};
    // Without a separator there are no rows whatever the word tests say, so the separators are
    // looked for first.
    unsigned held = separatorsIn(phrase);
    if (useComma && phrase.contains(kCommaSeparator))
        held |= kCommaBit;
    if (held == 0)
        return {};
    // An organisation name is never cut, unless a job title shares the phrase.
    if (phraseContainsAnyTagOfType(phrase, QStringLiteral("org")) && !phraseContainsAnyTagOfType(phrase, QStringLiteral("job")))
        return {};

    for (qsizetype i = 0; i <= kPhraseSeparators.size(); ++i) {
        if (!(held & (1u << i)))
            continue;
        const QString& separator = i < kPhraseSeparators.size() ? kPhraseSeparators[i] : kCommaSeparator;
        // " - " belongs to a street line ("Main St - Suite 5").
        if (separator == kDashSeparator && containsStreetHintIncludeAbbreviations(phrase, true))
            continue;
        QStringList rows;
        for (const QString& piece : phrase.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive)) {
            if (stringIsNotToken(piece))
                rows << u::clean(piece);
        }
        return rows;
    }
    return {};
}

QStringList CarvelloTool::reduceArrayUsingCountry(const QStringList& rows, model::Country* country)
{
    addrs_.clear();

    // Rows with an e-mail address, a web address or a phone number are kept; every copy of such a
    // row leaves the remaining rows (one pass with a set, not a removal per row).
    QStringList kept;
    kept.reserve(10);
    QSet<QString> contactRows;
    QSet<QString> plainRows;
    for (const QString& row : rows) {
        if (row.isEmpty())
            continue;
        bool isContact = contactRows.contains(row);
        if (!isContact && !plainRows.contains(row)) {
            isContact = containsEmailAddress(row) || containsURL(row) || containsPhoneNumberForCountry(row, country)
                || (row.contains(QStringLiteral("800"))
                    && containsPhoneNumberForCountry(asPhoneNumberForCountry(row, country, defaults_), country));
            (isContact ? contactRows : plainRows).insert(row);
        }
        if (isContact)
            kept << row;
    }
    QStringList remaining;
    remaining.reserve(rows.size());
    for (const QString& row : rows) {
        if (!contactRows.contains(row))
            remaining << row;
    }

    const int addressType = addressTypeForISO(country ? country->isoCode() : QString());
    const auto startsBlock = [this](const QString& row) {
        return u::countOfWords(row) <= kMaxAddressRowWords && containsStreetHintIncludeAbbreviations(row, true);
    };
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        if (!startsBlock(remaining[i]))
            continue;
        qsizetype end = i + 1;
        while (end < remaining.size() && !remaining[end].isEmpty()
               && u::countOfWords(remaining[end]) <= kMaxAddressRowWords)
            ++end;
        const QStringList block = remaining.mid(i, end - i);
        // An address reads from at most three rows; a longer block holds several addresses run
        // together, so it is cut before each street row that is not the second line of a street.
        qsizetype from = 0;
        if (block.size() >= 4) {
            for (qsizetype j = 2; j < block.size(); ++j) {
                if (j - from >= 2 && startsBlock(block[j])) {
                    addrs_ << extractAddressOfType(block.mid(from, j - from), addressType);
                    from = j;
                }
            }
        }
        addrs_ << extractAddressOfType(block.mid(from), addressType);
        // The row that ended the block is passed over.
        i = end;
    }

    if (u::Log::appLogLevel() > 0)
        u::Log::value(kClassName, QStringLiteral("reduceArray:usingCountry:"), QStringLiteral("[self addrs]"), addrs_);
    return kept;
}

QStringList CarvelloTool::removeDuplicates(const QStringList& rows)
{
    QStringList result;
    result.reserve(rows.size());
    QSet<QString> seen;
    seen.reserve(rows.size());
    for (const QString& row : rows) {
        if (row.size() < kLabelRowLength && row.endsWith(QLatin1Char(':')))
            continue;
        if (seen.contains(row))
            continue;
        seen.insert(row);
        result << row;
    }
    return result;
}

} // namespace carvello::engine
