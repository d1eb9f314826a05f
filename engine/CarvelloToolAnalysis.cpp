// The analysis of one text: its entry, its rows, its country and its name line; the later steps
// are in AnalysisRows.cpp and AnalysisAddresses.cpp.
#include "engine/CarvelloTool.h"

#include "engine/Analysis.h"
#include "engine/ExtractionResult.h"
#include "engine/NameParts.h"
#include "engine/PhoneRecognition.h"
#include "engine/PostalCodes.h"
#include "engine/PostalText.h"
#include "engine/TextCase.h"
#include "engine/TokenRecognisers.h"
#include "model/Country.h"
#include "model/State.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace carvello::engine {

namespace u = carvello::utilities;
using model::Country;

namespace {

const QString kSpace = QStringLiteral(" ");
const QString kEmpty = QStringLiteral("");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x00A0);
}

// Blank means nothing but white space, line breaks included: what squeeze and then clean would
// reduce to nothing.
bool isBlankText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isBlank);
}

// The text without the blanks and line breaks at its ends: the line break that ends a file or a
// pasted text would otherwise stay in the last value read.
QString withoutBlankEdges(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return begin == 0 && end == text.size() ? text : text.sliced(begin, end - begin);
}

AnalysisState beginAnalysis(platform::UserDefaults& defaults)
{
    AnalysisState a;
    a.settings = AnalysisSettings::read(defaults);
    countEvaluation(defaults);
    // The two key sets never change; formed once, they are shared by every analysis.
    static const PrefixedKeys home = PrefixedKeys::forPrefix(QStringLiteral("home"));
    static const PrefixedKeys work = PrefixedKeys::forPrefix(QStringLiteral("work"));
    a.keys = a.settings.useHomePrefix ? home : work;
    a.otherKeys = a.settings.useHomePrefix ? work : home;
    return a;
}

} // namespace

QVariantMap CarvelloTool::analyzeString(const QString& input)
{
    using namespace analysis;
    // A blank capture is no capture: nothing is read or counted.
    if (isBlankText(input))
        return {};
    const QString text = withoutBlankEdges(input);
    // Step 1: Caps Lock asks for diagnostics; the settings hold still for the whole analysis.
    extractionDebugging_ = platform::isCapsLockKeyDown();
    AnalysisState a = beginAnalysis(defaults_);
    useStreetWordsOfCountry(nullptr);

    // Step 2: rows by the separators the text itself uses.
    if (!splitIntoRows(*this, a, text)) {
        // Step 3: a text that gives no rows is one line, read whole.
        readCountryOfTextWithoutRows(*this, a, text);
    } else {
        // Step 4: decoration and labels off the rows, or only the contact rows in vacuum mode.
        if (!cleanOrReduceRows(*this, a))
            return {};
        // Step 5: the country decides how the phones and the postal lines read.
        detectCountryInRows(*this, a);
    }
    // A street is written in the language of its country, whoever reads it.
    useStreetWordsOfCountry(xCountry_);
    // Step 6: the first row names the person or the organisation (no name line in vacuum mode).
    if (!a.settings.vacuumMode && !startsWithStreet(*this, a))
        readNameLine(*this, a);
    handOverRows(a);
    // Step 7: every other row gives up its tokens; the rest is address material.
    classifyRows(*this, a);
    // Step 8: organisation and job come from the rows their hint words mark.
    evaluateOrganisationAndJob(*this, a);
    // Step 9: a country line at the end would spoil the address layout.
    removeCountryTraces(*this, a);
    // Step 10: the number of rows left tells how the address block is laid out.
    readAddressRows(*this, a);
    // Step 11: the contact record wants a company flag, split suites and the user's casing.
    assembleResult(*this, a);
    return a.result;
}

PrefixedKeys PrefixedKeys::forPrefix(const QString& prefix)
{
    const auto key = [&prefix](const char* name) { return prefix + QLatin1String(name); };
    return {key("IM"),
            key("IMType"),
            key("URL"),
            key("Email"),
            key("Phone"),
            key("AddrDict.street"),
            key("AddrDict.city"),
            key("AddrDict.state"),
            key("AddrDict.postal"),
            key("AddrDict.country")};
}

namespace analysis {

// --- Shared helpers ----------------------------------------------------------------------------

QString textAt(const QVariantMap& result, const QString& key)
{
    const QVariant value = result.value(key);
    return value.isValid() ? value.toString() : kEmpty;
}

void prependNote(QVariantMap& result, const QString& piece)
{
    const QString notes = textAt(result, ResultKey::notes);
    result.insert(ResultKey::notes, notes.isEmpty() ? piece : piece + QStringLiteral("\r\r") + notes);
}

void appendSloganLine(QVariantMap& result, const QString& line)
{
    const QString slogan = textAt(result, ResultKey::slogan);
    result.insert(ResultKey::slogan, slogan.isEmpty() ? line : slogan + QStringLiteral("\r\r") + line);
}

bool writeNameParts(QVariantMap& result, const QVariantMap& parts, bool withOrganisation)
{
    bool anyPart = false;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        anyPart = anyPart || !it.value().toString().isEmpty();
    if (!anyPart)
        return false;
    result.insert(ResultKey::namePrefix, parts.value(NamePartKey::prefix).toString());
    result.insert(ResultKey::nameFirst, parts.value(NamePartKey::first).toString());
    result.insert(ResultKey::nameNick, parts.value(NamePartKey::nick).toString());
    result.insert(ResultKey::nameLast, parts.value(NamePartKey::last).toString());
    result.insert(ResultKey::nameSuffix, parts.value(NamePartKey::suffix).toString());
    if (withOrganisation)
        result.insert(ResultKey::org, parts.value(NamePartKey::org).toString());
    return true;
}

void writeCountry(AnalysisState& a, const model::Country* country)
{
    if (country)
        a.result.insert(a.keys.country, country->localeName());
}

void debugLog(const CarvelloTool& tool, const QString& format, const QVariant& value)
{
    // Rows are captured text: they reach the log only while diagnostic logging is on as well.
    if (tool.extractionDebugging() && u::Log::appLogLevel() > 0)
        u::Log::logAlways(u::format(format, value));
}

QString removedIgnoringCase(const QString& text, const QString& what)
{
    return u::replaceAllLiteral(text, what, kEmpty, true);
}

namespace {

// The rest of a recogniser's answer: its "pre", a space and its "post".
QString restAround(const QVariantMap& token)
{
    return token.value(TokenKey::pre).toString() + QLatin1Char(' ') + token.value(TokenKey::post).toString();
}

QString restAround(const PhoneExtraction& phone)
{
    return phone.pre + QLatin1Char(' ') + phone.post;
}

// A loop that edits a text ends at the latest after this many passes.
qsizetype passLimit(const QString& text)
{
    return text.size() + 16;
}

// The country of the text's postal lines when neither the text nor the user named one.
Country* fallbackCountry(CarvelloTool& tool, const AnalysisSettings& settings)
{
    if (settings.isDebug) {
        if (Country* debugCountry = Country::lookupInContext(settings.debugCountryName, tool.managedObjectContext()))
            return debugCountry;
    }
    return tool.curCountry();
}

// The country the user chose stands; without one, the locale's country.
void takeManualCountry(CarvelloTool& tool, AnalysisState& a)
{
    if (!tool.xCountry())
        tool.setXCountry(tool.curCountry());
    writeCountry(a, tool.xCountry());
    a.countryFound = tool.xCountry() != nullptr;
}

int addressTypeInForce(const CarvelloTool& tool)
{
    const Country* country = tool.xCountry();
    return tool.addressTypeForISO(country ? country->isoCode() : QString());
}

// The first two fields become one name row, unless both already hold a whole name.
void joinNameFields(QStringList& fields)
{
    if (fields[0].contains(QLatin1Char(' ')) && fields[1].contains(QLatin1Char(' ')))
        return;
    fields[0] = fields[0] + QLatin1Char(' ') + fields[1];
    fields.removeAt(1);
}

// What is left of the country row once the country is taken out of it; nothing when the row
// named only the country.
std::optional<QString> countryRowRemainder(CarvelloTool& tool, const QString& row, const Country* country)
{
    if (tool.removeLabelsFromPhraseIncludePhoneLabels(row, true).toLower() == QLatin1String("usa"))
        return std::nullopt;
    if (row.toLower() == QLatin1String("us"))
        return std::nullopt;
    const bool unitedStates = country->isoCode().toLower() == QLatin1String("us");
    const QString cleanRow = u::clean(row);
    QString localeName = country->localeName();
    // A name in another language ("Deutschland" under English) is taken out as the locale's is.
    if (localeName.isEmpty() || !row.contains(localeName, Qt::CaseInsensitive)) {
        if (const QString other = tool.otherNameOfCountryIn(country, row); !other.isNull())
            localeName = other;
    }
    if (!localeName.isEmpty() && row.contains(localeName, Qt::CaseInsensitive)) {
        const bool otherName = localeName != country->localeName();
        if (otherName ? cleanRow.compare(localeName, Qt::CaseInsensitive) == 0 : cleanRow == localeName)
            return std::nullopt;
        QString rest = u::clean(u::scrub(removedIgnoringCase(row, localeName)));
        if (unitedStates)
            rest = replaceTermAtWordEnd(rest, ofAmerica, kEmpty);
        return rest;
    }
    if (cleanRow == country->name() || cleanRow.toUpper() == QLatin1String("USA"))
        return std::nullopt;
    QString rest = u::clean(u::scrub(removedIgnoringCase(row, country->name())));
    if (unitedStates)
        rest = replaceTermAtWordEnd(rest, ofAmerica, kEmpty);
    if (rest.startsWith(QStringLiteral("country:"), Qt::CaseInsensitive)
        || country->isoCode().compare(u::clean(rest), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return rest;
}

// --- Name line ----------------------------------------------------------------------------------

// A name line of one word is one token of some kind, or a first name.
void readSingleToken(CarvelloTool& tool, AnalysisState& a, const QString& w)
{
    const Country* country = tool.xCountry();
    if (containsEmailAddress(w)) {
        a.result.insert(a.keys.email, w.toLower());
    } else if (containsPhoneNumberForCountry(w, country)) {
        a.result.insert(a.keys.phone, w);
    } else if (const QString keypad = asPhoneNumberForCountry(w, country, tool.userDefaults());
               w.contains(QStringLiteral("800")) && containsPhoneNumberForCountry(keypad, country)) {
        a.result.insert(a.keys.phone, keypad);
    } else if (containsURL(w)) {
        a.result.insert(a.keys.url, w);
    } else {
        a.result.insert(ResultKey::nameFirst, w);
    }
}

// Stores a phone the recogniser found; false when it found no number text after all.
bool storeNameLinePhone(AnalysisState& a, const PhoneExtraction& phone)
{
    // "No Data" is no key of the contact record, and its texts are empty: nothing was taken.
    if (phone.type == ResultKey::noData)
        return false;
    a.result.insert(phone.type == QLatin1String("phone") ? a.keys.phone : phone.type, phoneValue(phone));
    return true;
}

void takeNameLinePhones(CarvelloTool& tool, AnalysisState& a, QString& w)
{
    const Country* country = tool.xCountry();
    const platform::UserDefaults& defaults = tool.userDefaults();
    if (!w.isEmpty() && containsPhoneNumberForCountry(w, country)) {
        const PhoneExtraction phone = extractPhoneNumberForCountry(w, country, defaults);
        if (storeNameLinePhone(a, phone))
            w = restAround(phone);
    }
    if (w.contains(QStringLiteral("800"))) {
        const QString keypad = asPhoneNumberForCountry(w, country, defaults);
        if (containsPhoneNumberForCountry(keypad, country)) {
            const PhoneExtraction phone = extractPhoneNumberForCountry(keypad, country, defaults);
            if (storeNameLinePhone(a, phone))
                w = restAround(phone);
        }
    }
}

void takeNameLineMessagingAndEmail(AnalysisState& a, QString& w)
{
    if (!w.isEmpty() && containsIM(w)) {
        const QVariantMap im = extractIM(w);
        a.result.insert(a.keys.im, im.value(TokenKey::handle).toString());
        a.result.insert(a.keys.imType, im.value(TokenKey::protocol).toLongLong());
        w = im.value(TokenKey::pre).toString();
    }
    if (!w.isEmpty() && containsEmailAddress(w)) {
        const QVariantMap email = extractEmailAddress(w);
        const QString type = email.value(TokenKey::type).toString();
        a.result.insert(type == QLatin1String("email") ? a.keys.email : type, email.value(TokenKey::email).toString());
        w = restAround(email);
    }
}

// The label forms that the web-address recogniser puts in front of a "twitter:" or "facebook:" name.
QString withoutServiceLabels(const QString& text)
{
    return u::replaceAllLiteral(u::replaceAllLiteral(text, QStringLiteral("Twitter::"), kEmpty, false),
                                QStringLiteral("Facebook::"), kEmpty, false);
}

void takeNameLineWebAddresses(CarvelloTool& tool, AnalysisState& a, QString& w)
{
    const qsizetype limit = passLimit(w);
    for (qsizetype pass = 0; pass < limit && !w.isEmpty() && containsURL(w); ++pass) {
        const std::optional<QVariantMap> link = extractURL(w, tool.userDefaults());
        if (!link)
            break;
        const QString rest = withoutServiceLabels(restAround(*link));
        // A pass that takes nothing out of the line would find the same thing for ever.
        if (rest == w)
            break;
        const QString url = link->value(TokenKey::url).toString();
        if (!a.result.contains(a.keys.url))
            a.result.insert(a.keys.url, url);
        else if (!a.result.contains(a.otherKeys.url))
            a.result.insert(a.otherKeys.url, url);
        else
            prependNote(a.result, url);
        w = rest;
    }
}

// A job title after " - " or ", " on the name line, else the hint word alone.
void takeNameLineJob(const CarvelloTool& tool, AnalysisState& a, QString& w)
{
    const QString hint = tool.firstMatchingTagOfTypeInPhrase(QStringLiteral("job"), w);
    // "Lind Konsult AB" names the firm: its job title is a word of its company words.
    if (hint.isEmpty() || tool.namesFirmRatherThanJob(w))
        return;
    const quint64 maxWords = a.settings.maxWordsInJobOrOrgName;
    const auto titleFits = [maxWords](const QStringList& parts) {
        return parts.size() == 2 && static_cast<quint64>(u::countOfWords(parts[1])) <= maxWords;
    };
    const auto occurrences = [&w](const QString& x) {
        return u::occurencesOfSubstringOptions(w, x, u::SearchOption::CaseInsensitive);
    };
    QStringList parts;
    if (occurrences(QStringLiteral(" - ")) == 1)
        parts = w.split(QStringLiteral(" - "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    else if (occurrences(QStringLiteral(", ")) == 1)
        parts = w.split(QStringLiteral(", "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (!titleFits(parts))
        parts = w.split(QLatin1Char(','));
    if (titleFits(parts)) {
        a.result.insert(ResultKey::job, u::clean(parts[1]));
        w = u::clean(parts[0]);
        return;
    }
    a.result.insert(ResultKey::job, hint);
    w = u::scrub(removedIgnoringCase(w, hint));
}

} // namespace

// --- Steps 2 to 6 -------------------------------------------------------------------------------

bool splitIntoRows(CarvelloTool& tool, AnalysisState& a, const QString& text)
{
    const QString t = u::cleanLeadingEdge(u::cleanTrailingEdge(text));
    const bool join = a.settings.joinTwoNameFields;
    QStringList rows;
    if (t.contains(QLatin1Char('\n'))) {
        rows = QString(t).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    } else if (u::occurencesOfSubstringOptions(t, QStringLiteral(" // "), u::SearchOption::CaseInsensitive) > 1) {
        rows = t.split(QStringLiteral(" // "));
    } else if (t.contains(QLatin1Char('\r'))) {
        rows = t.split(QLatin1Char('\r'));
    } else if (t.contains(QLatin1Char('\t'))) {
        rows = t.split(QLatin1Char('\t'));
        if (rows.size() > 3 && join)
            joinNameFields(rows);
    } else if (u::occurencesOfSubstringOptions(t, QStringLiteral(","), u::SearchOption::None) > 1) {
        // The line without its edge breaks, so no row ends in a line feed.
        rows = t.split(QLatin1Char(','));
        if (rows.size() > 4 && join)
            joinNameFields(rows);
    } else if (tool.phraseContainsAnyTagOfType(t, QStringLiteral("label"))) {
        rows = tool.bustByLabels(t);
    } else {
        rows = tool.bustThisLine(t);
    }
    a.rows = rows;
    return !a.rows.isEmpty();
}

void readCountryOfTextWithoutRows(CarvelloTool& tool, AnalysisState& a, const QString& text)
{
    a.rowCount = 0;
    a.workingText = u::clean(text);
    if (a.settings.manualCountryAssigned) {
        takeManualCountry(tool, a);
    } else if (Country* country = tool.containsCountry(a.workingText)) {
        tool.setXCountry(country);
        writeCountry(a, country);
        a.countryFound = true;
        QString& w = a.workingText;
        const QString localeName = country->localeName();
        const QString name = country->name();
        if (!localeName.isEmpty() && w.contains(localeName, Qt::CaseInsensitive))
            w = u::clean(u::scrub(removedIgnoringCase(w, localeName)));
        else if (!name.isEmpty() && w.contains(name, Qt::CaseInsensitive))
            w = u::clean(u::scrub(removedIgnoringCase(w, name)));
        else if (const QString other = tool.otherNameOfCountryIn(country, w); !other.isNull())
            w = u::clean(u::scrub(removedIgnoringCase(w, other)));
    } else {
        a.countryFound = false;
        tool.setXCountry(fallbackCountry(tool, a.settings));
    }
    a.addressType = addressTypeInForce(tool);
}

bool cleanOrReduceRows(CarvelloTool& tool, AnalysisState& a)
{
    if (a.settings.vacuumMode) {
        // Before any country was in force, the locale's country reads the phones.
        Country* country = tool.xCountry() ? tool.xCountry() : tool.curCountry();
        a.rows = tool.reduceArrayUsingCountry(a.rows, country);
        a.vacuumReduced = true;
        debugLog(tool, QStringLiteral("Redcuced masterRowArray: %@"), a.rows);
    } else {
        a.rows = tool.cleanupArray(a.rows);
        debugLog(tool, QStringLiteral("POST CLEAN masterRowArray: %@"), a.rows);
        if (!a.rows.isEmpty())
            a.workingText = u::clean(a.rows.first());
    }
    // "CEP 01310-100": the label of a postal code is no part of its line; a labelled code alone
    // is the postal line of the city row under it.
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        QString& row = a.rows[i];
        if (row.isEmpty() || (row.at(0) != u'C' && row.at(0) != u'c'))
            continue;
        const QString code = withoutPostalCodeLabel(row);
        if (code.size() == row.size())
            continue;
        row = code;
        // A country under the code ("Brasil") is no city.
        if (!code.contains(QLatin1Char(' ')) && i + 1 < a.rows.size() && u::countOfDigitsInString(a.rows.at(i + 1)) == 0
            && !tool.namesCountry(u::clean(a.rows.at(i + 1)))) {
            row = code + QLatin1Char(' ') + a.rows.at(i + 1);
            a.rows.removeAt(i + 1);
        } else if (const QString above = i > 0 ? u::clean(a.rows.at(i - 1)) : QString();
                   !code.contains(QLatin1Char(' ')) && above.size() == 2 && isAsciiCapitals(above)) {
            // "Curitiba - PR" above "CEP 80020-310": the code follows the state's code it was cut
            // from, rather than standing alone where it reads as a phone.
            a.rows[i - 1] = above + QStringLiteral(", ") + code;
            a.rows.removeAt(i);
            --i;
        }
    }
    a.rowCount = a.rows.size();
    return a.rowCount > 0;
}

// "Calle Perú 10", "8 rue de Suède": a country named right after a street word of a lexicon
// language (name particles between, a house number after) is the street's name, not the country.
bool countryNamesStreet(CarvelloTool& tool, const QString& row, const Country* country)
{
    static const QSet<QString> particles{
        QStringLiteral("de"),  QStringLiteral("du"),  QStringLiteral("des"), QStringLiteral("del"), QStringLiteral("della"),
        QStringLiteral("di"),  QStringLiteral("da"),  QStringLiteral("do"),  QStringLiteral("dos"), QStringLiteral("das"),
        QStringLiteral("van"), QStringLiteral("von"), QStringLiteral("der"), QStringLiteral("den"), QStringLiteral("la"),
        QStringLiteral("le"),  QStringLiteral("of"),  QStringLiteral("the"), QStringLiteral("d'"),  QStringLiteral("l'"),
    };
    // A country alone, or one word with it, names no street after a street word.
    if (row.count(QLatin1Char(' ')) < 1)
        return false;
    const QStringList words = u::clean(row).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype end = words.size();
    if (end > 0 && u::countOfDigitsInString(words.last()) > 0)
        --end;
    for (qsizetype i = 0; i + 1 < end; ++i) {
        if (!tool.isStreetWordOfAnyLanguage(words.at(i)))
            continue;
        qsizetype j = i + 1;
        while (j < end && particles.contains(words.at(j).toLower()))
            ++j;
        const QString name = words.mid(j, end - j).join(QLatin1Char(' '));
        if (!name.isEmpty() && tool.containsCountry(name, true) == country && !countryRowRemainder(tool, name, country))
            return true;
    }
    return false;
}

namespace {

// "80020-310 Curitiba - PR" beside "+55 41 ...": the clean-up cut the state's code from its city,
// and alone on its row the code of a state of the country the numbers are dialled in names that
// state, not the country that shares the code (Puerto Rico).
bool namesStateOfDialledCountry(CarvelloTool& tool, const AnalysisState& a, const QString& row, const Country* found)
{
    const QString code = u::clean(row);
    if (code.size() != 2 || code != code.toUpper() || a.settings.isDebug)
        return false;
    Country* dialled = tool.countryOfInternationalNumberIn(a.rows);
    return dialled && dialled != found && model::State::lookupInCountryInContext(code, dialled, tool.managedObjectContext());
}

} // namespace

void detectCountryInRows(CarvelloTool& tool, AnalysisState& a)
{
    if (a.settings.manualCountryAssigned) {
        takeManualCountry(tool, a);
    } else {
        // In a long text the first rows are name, organisation and title, never the country.
        const qsizetype first = a.rows.size() < 6 ? 0 : 3;
        qsizetype countryRow = -1;
        Country* country = nullptr;
        // A country written as a name wins over a code in an earlier row. Rows are searched once;
        // only the few that name a country at all are asked again for a name.
        std::vector<std::pair<qsizetype, Country*>> named;
        for (qsizetype i = first; i < a.rows.size(); ++i) {
            const QString& row = a.rows.at(i);
            if (row.size() < 2 || tool.containsStreetHintIncludeAbbreviations(row, true))
                continue;
            if (Country* found = tool.containsCountry(row); found && !namesStateOfDialledCountry(tool, a, row, found))
                named.emplace_back(i, found);
        }
        // A row that is the country alone wins over one that names it among other words, which
        // is then a place named after it ("11560 Ciudad de México" above "México").
        for (const auto& [i, found] : named) {
            if (Country* byName = tool.containsCountry(a.rows.at(i), true)) {
                const bool alone = !countryRowRemainder(tool, a.rows.at(i), byName);
                if (!alone && countryNamesStreet(tool, a.rows.at(i), byName))
                    continue;
                if (!country || alone) {
                    country = byName;
                    countryRow = i;
                }
                if (alone)
                    break;
            }
        }
        if (!country) {
            for (const auto& [i, found] : named) {
                if (!countryNamesStreet(tool, a.rows.at(i), found)) {
                    std::tie(countryRow, country) = std::pair(i, found);
                    break;
                }
            }
        }
        if (country) {
            tool.setXCountry(country);
            writeCountry(a, country);
            a.countryFound = true;
            if (const std::optional<QString> rest = countryRowRemainder(tool, a.rows.at(countryRow), country)) {
                // Where the country is also the city ("Singapore 049145", "L-1150 Luxembourg") the
                // row is its postal line and stays whole.
                if (!isPostalCodeAlone(*rest, country))
                    a.rows[countryRow] = *rest;
            } else {
                a.rows.removeAt(countryRow);
                a.nameRowRemoved = countryRow == 0;
            }
        } else {
            a.countryFound = false;
            tool.setXCountry(fallbackCountry(tool, a.settings));
            // A text that names no country but writes its numbers with a country code, and holds a
            // postal line of that country, is read by that country's rules, whatever the user's
            // locale ("1100-053 Lisboa" beside "+351 21 ...").
            if (tool.xCountry() == tool.curCountry() && !a.settings.isDebug) {
                Country* dialled = tool.countryOfInternationalNumberIn(a.rows);
                // "Springfield, IL 62701" is a United States line whatever the user's locale: "IL"
                // there is Illinois, not Israel, and the country is the United States, not the
                // user's own. A number dialled with another country's code leaves the rules below.
                const bool atHome = tool.xCountry() && tool.xCountry()->isoCode() == QLatin1String("US");
                Country* unitedStates = atHome ? nullptr : tool.countryOfUnitedStatesPostalLineIn(a.rows);
                if (unitedStates && (!dialled || dialled == unitedStates)) {
                    tool.setXCountry(unitedStates);
                    writeCountry(a, unitedStates);
                    a.countryFound = true;
                } else if (dialled && dialled != tool.xCountry()
                    && std::any_of(a.rows.cbegin(), a.rows.cend(),
                                   [&](const QString& row) { return isPostalCodeLine(row, dialled); }))
                    tool.setXCountry(dialled);
                // Without a country code the street's own language can tell: "Via Roma 1" above
                // "00184 Roma" is Italian, "Lindenweg 4" above "04109 Leipzig" German.
                else if (Country* written = dialled ? nullptr : tool.countryOfForeignStreetIn(a.rows))
                    tool.setXCountry(written);
            }
        }
    }
    a.addressType = addressTypeInForce(tool);
    debugLog(tool, QStringLiteral("xCountry: %@"), tool.xCountry() ? tool.xCountry()->localeName() : QString());
}

void readNameLine(CarvelloTool& tool, AnalysisState& a)
{
    QString w = a.workingText;
    // A sign-off alone names nobody.
    if (u::clean(w).isEmpty() || tool.isClosingPhrase(w))
        return;
    if (!w.contains(QLatin1Char(' '))) {
        readSingleToken(tool, a, w);
        return;
    }
    takeNameLinePhones(tool, a, w);
    takeNameLineMessagingAndEmail(a, w);
    takeNameLineWebAddresses(tool, a, w);
    if (u::clean(w).isEmpty())
        return;
    takeNameLineJob(tool, a, w);
    const QVariantMap name = tool.parseName(w);
    if (writeNameParts(a.result, name, true) && !name.value(NamePartKey::org).toString().isEmpty())
        a.result.insert(ResultKey::isCompany, true);
}

bool startsWithStreet(CarvelloTool& tool, AnalysisState& a)
{
    // "Lindenweg 4" above "04109 Leipzig" names nobody: a text that begins with its address has
    // no name line.
    if (a.nameRowRemoved || a.rows.size() < 2)
        return false;
    const QString& first = a.rows.at(0);
    a.streetFirst = u::countOfDigitsInString(first) > 0 && isPostalCodeLine(a.rows.at(1), tool.xCountry())
        && !isPostalCodeLine(first, tool.xCountry())
        && (tool.containsStreetHintIncludeAbbreviations(first, true) || tool.holdsStreetWordOfAnyLanguage(first));
    return a.streetFirst;
}

void handOverRows(AnalysisState& a)
{
    if (a.rowCount == 0) {
        a.rows.clear();
        return;
    }
    // The name line's row is done with, unless the country step already took it away.
    if (!a.settings.vacuumMode && !a.nameRowRemoved && !a.streetFirst && !a.rows.isEmpty())
        a.rows.removeFirst();
}

} // namespace analysis
} // namespace carvello::engine
