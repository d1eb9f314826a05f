// Steps 9 to 11 of the analysis: the rows left after the recognisers read as an address block, and
// the result made ready for the contact record.
#include "engine/Analysis.h"

#include "engine/CarvelloTool.h"
#include "engine/ExtractionResult.h"
#include "engine/NameCase.h"
#include "engine/NameParts.h"
#include "engine/PostalCodes.h"
#include "engine/PostalLine.h"
#include "engine/PostalText.h"
#include "engine/TextCase.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"
#include "utilities/CaseMapping.h"
#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

namespace carvello::engine::analysis {

namespace u = carvello::utilities;
using model::Country;

namespace {

const QString kEmpty = QStringLiteral("");
const QString kLineBreak = QStringLiteral("\r");

bool holdsDigit(const QString& text)
{
    return u::countOfDigitsInString(text) > 0;
}

// Texts joined into one: on lines of their own, with " - ", with blanks, with ", ".
QString lines(const QStringList& pieces)
{
    return pieces.join(QLatin1Char('\r'));
}

QString dashed(const QString& a, const QString& b)
{
    return a + QStringLiteral(" - ") + b;
}

QString spaced(const QStringList& pieces)
{
    return pieces.join(QLatin1Char(' '));
}

QString commas(const QStringList& pieces)
{
    return pieces.join(QStringLiteral(", "));
}

// Pieces of a row at single blanks.
qsizetype blankPieces(const QString& row)
{
    return row.split(QLatin1Char(' ')).size();
}

// The work rows read as an address block under the prefixed keys; organisation and job may come
// from the rows above the street.
class AddressBlock {
public:
    AddressBlock(CarvelloTool& tool, AnalysisState& a)
        : tool_(tool)
        , a_(a)
        , rows_(a.workRows)
        , evaluate_(a.settings.evaluateOrgData)
        , orgFirst_(a.settings.organisationFirst)
    {
    }

    void read();

private:
    // Row i through clean, and as it stands.
    QString r(qsizetype i) const { return utilities::clean(rows_.value(i)); }
    QString raw(qsizetype i) const { return rows_.value(i); }

    bool hasStreetWord(const QString& text) const { return tool_.containsStreetHintIncludeAbbreviations(text, true); }
    bool streetLike(const QString& text) const { return hasStreetWord(text) || holdsDigit(text); }
    // "Kaiserstraße 10, 60311 Frankfurt", "Via Nazionale 10, 00184 Roma": a street with its number
    // (its street word part of its name or before it), a comma, then the postal line.
    bool isStreetCommaPostalLine(const QString& row) const
    {
        const QStringList p = row.split(QLatin1Char(','));
        return p.size() == 2 && holdsDigit(p[0]) && holdsDigit(p[1]) && !hasStreetWord(p[1])
            && tool_.streetEndInPhrase(row) < utilities::clean(p[0]).size();
    }

    QVariantMap parse(const QString& line) const { return parseOfType(line, a_.addressType); }
    QVariantMap parseOfType(const QString& line, int type) const { return tool_.parseCSZFromPhraseOfType(line, type); }
    QVariantMap parseByLocale(const QString& line) const;
    // The row is a whole postal line of address type 0 on its own: a city, a state code of two or
    // three letters and a postal code of four characters or more, at least three of them digits.
    std::optional<QVariantMap> wholePostalLine(const QString& row) const
    {
        const QVariantMap p = parseOfType(row, 0);
        const QString state = part(p, tool_.stateLabel());
        const QString postal = part(p, tool_.postalLabel());
        if (part(p, tool_.cityLabel()).isEmpty() || state.size() < 2 || state.size() > 3 || postal.size() < 4
            || u::countOfDigitsInString(postal) < 3)
            return std::nullopt;
        return p;
    }

    QString get(const QString& key) const { return textAt(a_.result, key); }
    // A result holds no absent text: a part not found (or a street text never filled) is "".
    void set(const QString& key, const QString& value)
    {
        a_.result.insert(key, value.isNull() ? QStringLiteral("") : value);
    }
    QString part(const QVariantMap& p, const QString& label) const { return p.value(label).toString(); }

    // City, state and postal code of a postal line; its country only when the text named none.
    void write(const QVariantMap& p, bool withCountry);
    // The same for the four- and five-row blocks: every part, "" when no line was parsed.
    void writeWhole(const QString& street, const std::optional<QVariantMap>& p);
    // The slot the settings fill first ("org" organisation first, else "job"), and the other.
    const QString& firstSlot() const { return orgFirst_ ? ResultKey::org : ResultKey::job; }
    const QString& secondSlot() const { return orgFirst_ ? ResultKey::job : ResultKey::org; }
    void placeFirst(const QString& value);
    void append(const QString& slot, const QString& value);
    void addToStreet(const QString& text);
    void storeNameLike(QString& firstText, QString& secondText, const QString& row, bool newInFront) const;

    void oneRow();
    void oneRowWithDigits(const QString& row);
    void twoRows();
    void pairOfNameRows(const QString& r0, const QString& r1);
    void threeRows();
    void fourRows();
    void fiveRowsOfType3();
    void fiveRows();
    void sixRowsOfType3();
    void sixRows();
    void sevenRows();
    void manyRows();

    CarvelloTool& tool_;
    AnalysisState& a_;
    const QStringList& rows_;
    const PrefixedKeys& k() const { return a_.keys; }
    const bool evaluate_;
    const bool orgFirst_;
};

QVariantMap AddressBlock::parseByLocale(const QString& line) const
{
    const QVariantMap parsed = engine::parseCSZ(line, tool_.userDefaults());
    const AddressKeys keys = AddressKeys::current();
    return {{tool_.streetLabel(), parsed.value(keys.street).toString()},
            {tool_.cityLabel(), parsed.value(keys.city).toString()},
            {tool_.stateLabel(), parsed.value(keys.state).toString()},
            {tool_.postalLabel(), parsed.value(keys.postal).toString()},
            {tool_.countryLabel(), parsed.value(keys.country).toString()}};
}

void AddressBlock::write(const QVariantMap& p, bool withCountry)
{
    set(k().city, part(p, tool_.cityLabel()));
    set(k().state, part(p, tool_.stateLabel()));
    set(k().postal, part(p, tool_.postalLabel()));
    // A country the text named is never overwritten.
    if (withCountry && !a_.countryFound)
        set(k().country, part(p, tool_.countryLabel()));
}

void AddressBlock::writeWhole(const QString& street, const std::optional<QVariantMap>& p)
{
    const QVariantMap parts = p.value_or(QVariantMap());
    set(k().street, tool_.streetBuster(street));
    set(k().city, part(parts, tool_.cityLabel()));
    set(k().state, part(parts, tool_.stateLabel()));
    set(k().postal, part(parts, tool_.postalLabel()));
    if (!a_.countryFound)
        set(k().country, part(parts, tool_.countryLabel()));
}

void AddressBlock::placeFirst(const QString& value)
{
    const QString& first = firstSlot();
    const QString& second = secondSlot();
    if (get(first).isEmpty()) {
        set(first, value);
    } else if (get(second).isEmpty()) {
        // What was taken for the first slot may read as the other kind.
        const QString otherHint = orgFirst_ ? QStringLiteral("job") : QStringLiteral("org");
        if (tool_.phraseContainsAnyTagOfType(get(first), otherHint)) {
            set(second, get(first));
            set(first, value);
        } else {
            set(second, value);
        }
    }
}

void AddressBlock::append(const QString& slot, const QString& value)
{
    const QString held = get(slot);
    set(slot, held.isEmpty() ? value : dashed(held, value));
}

void AddressBlock::addToStreet(const QString& text)
{
    const QString street = get(k().street);
    set(k().street, street.isEmpty() ? text : lines({street, text}));
}

// A name-like row above the street: the first text when empty, else the second, else joined to
// the second (in front of it or after it).
void AddressBlock::storeNameLike(QString& firstText, QString& secondText, const QString& row, bool newInFront) const
{
    if (firstText.isEmpty())
        firstText = row;
    else if (secondText.isEmpty())
        secondText = row;
    else
        secondText = newInFront ? dashed(row, secondText) : dashed(secondText, row);
}

void AddressBlock::read()
{
    switch (rows_.size()) {
    case 0:
        return;
    case 1:
        return oneRow();
    case 2:
        return twoRows();
    case 3:
        return threeRows();
    case 4:
        return fourRows();
    case 5:
        return a_.addressType == 3 ? fiveRowsOfType3() : fiveRows();
    case 6:
        return a_.addressType == 3 ? sixRowsOfType3() : sixRows();
    case 7:
        return sevenRows();
    default:
        return manyRows();
    }
}

void AddressBlock::oneRow()
{
    const QString row = r(0);
    if (holdsDigit(row))
        return oneRowWithDigits(row);
    const Country* country = tool_.xCountry();
    const QString countryName = country ? country->localeName() : QString();
    if (!countryName.isEmpty() && row.contains(countryName, Qt::CaseInsensitive)) {
        write(parse(u::removePunctuation(removedIgnoringCase(row, countryName))), false);
        return;
    }
    if (row.size() > 2 && evaluate_) {
        if (orgFirst_ && get(ResultKey::org).isEmpty()) {
            set(ResultKey::org, row);
            return;
        }
        if (!orgFirst_ && !a_.result.contains(ResultKey::job)) {
            set(ResultKey::job, row);
            return;
        }
    }
    if (hasStreetWord(row)) {
        set(k().street, tool_.streetBuster(row));
        return;
    }
    const QStringList parts = row.split(QLatin1Char(','));
    if (parts.size() == 2) {
        set(k().city, utilities::clean(parts[0]));
        set(k().state, utilities::clean(parts[1]));
    } else {
        set(row.size() > 2 ? k().city : k().state, row);
    }
}

void AddressBlock::oneRowWithDigits(const QString& row)
{
    const QStringList p = row.split(QLatin1Char(','));
    switch (p.size()) {
    case 1: {
        const qsizetype digits = u::countOfDigitsInString(row);
        if (digits == row.size())
            set(k().postal, row);
        else if (row.size() > 10)
            set(k().street, row);
        else
            set(digits >= row.size() / 2 ? k().postal : k().street, row);
        return;
    }
    case 2:
        if (hasStreetWord(p[1])) {
            set(k().street, lines({p[0], p[1]}));
        } else if (isStreetCommaPostalLine(row)) {
            set(k().street, utilities::clean(p[0]));
            write(parse(p[1]), true);
        } else {
            const QVariantMap address = tool_.parseSCSZFromPhraseOfType(row, a_.addressType);
            set(k().street, part(address, tool_.streetLabel()));
            write(address, true);
        }
        return;
    case 3:
        // "7 Temasek Blvd, #12-03, Singapore 038987": a unit between the street and a postal
        // line of the country belongs to the street, never to the city.
        if (holdsDigit(p[1]) && !isPostalCodeLine(p[1], tool_.xCountry()) && isPostalCodeLine(p[2], tool_.xCountry())) {
            set(k().street, lines({p[0], utilities::clean(p[1])}));
            write(parse(p[2]), false);
            return;
        }
        set(k().street, p[0]);
        write(parse(commas({p[1], p[2]})), false);
        return;
    case 4:
        if (!holdsDigit(p[0])) {
            set(k().street, p[0]);
            write(parse(commas({p[1], p[2], p[3]})), false);
        } else {
            set(k().street, lines({p[0], utilities::clean(p[1])}));
            write(parse(commas({p[2], p[3]})), false);
        }
        return;
    case 5:
        set(k().street, lines({p[0], p[1]}));
        write(parse(commas({p[2], p[3], p[4]})), false);
        return;
    default:
        return;
    }
}

void AddressBlock::twoRows()
{
    // A row without digits above a one-line address is the organisation or job, not its city.
    if (evaluate_ && !holdsDigit(r(0)) && isStreetCommaPostalLine(r(1))) {
        placeFirst(r(0));
        oneRowWithDigits(r(1));
        return;
    }
    if (a_.addressType != 0) {
        const QVariantMap address = tool_.extractAddressOfType({raw(0), raw(1)}, a_.addressType);
        set(k().street, part(address, tool_.streetLabel()));
        write(address, true);
        return;
    }
    const QString r0 = r(0);
    const QString r1 = r(1);
    const qsizetype d0 = u::countOfDigitsInString(r0);
    const qsizetype d1 = u::countOfDigitsInString(r1);
    if (d0 == 0 && d1 == 0) {
        // Capitals or a longer second row read as organisation and title, not as city and state.
        if ((u::countOfWords(r1) > 2 && evaluate_) || r0 == r0.toUpper())
            pairOfNameRows(r0, r1);
        else {
            set(k().city, r0);
            set(k().state, r1);
        }
    } else if (d0 == 0) {
        if (hasStreetWord(r0)) {
            set(k().street, tool_.streetBuster(r0));
            write(parseOfType(r1, 0), true);
        } else if (r0.size() == 2 && d1 > 4) {
            set(k().state, r0);
            set(k().postal, r1);
        } else if (const std::optional<QVariantMap> p = wholePostalLine(r1)) {
            // A city is read from the address rows only: the postal line is no street.
            set(ResultKey::org, r0);
            write(*p, true);
        } else {
            set(ResultKey::org, r0);
            set(k().street, r1);
        }
    } else {
        set(k().street, tool_.streetBuster(r0));
        write(parseOfType(r1, 0), true);
    }
}

void AddressBlock::pairOfNameRows(const QString& r0, const QString& r1)
{
    const QString& first = firstSlot();
    const QString& second = secondSlot();
    if (get(first).isEmpty()) {
        set(first, r0);
        if (get(second).isEmpty())
            set(second, r1);
        else
            set(first, dashed(r0, r1));
    } else if (get(second).isEmpty()) {
        set(second, dashed(r0, r1));
    } else {
        set(k().city, r0);
        set(k().state, r1);
    }
}

void AddressBlock::threeRows()
{
    const QString r0 = r(0);
    const QString r1 = r(1);
    const QString r2 = r(2);
    const qsizetype d2 = u::countOfDigitsInString(raw(2));
    const qsizetype l2 = raw(2).size();
    if (streetLike(r0)) {
        // "Av. Paulista 1000", "Bela Vista", "São Paulo - SP, 01310-100": a last row that is a whole
        // city and state line leaves the row between (the district) to the street.
        if (streetLike(r1) || (!holdsDigit(r1) && tool_.cityDashStateLine(r2))) {
            set(k().street, lines({r0, r1}));
            write(parse(r2), true);
        } else if (const std::optional<QVariantMap> p = tool_.cityDashStateLine(commas({r1, r2}))) {
            // "Curitiba - PR" above "80020-310": the city line and its postal code.
            set(k().street, tool_.streetBuster(r0));
            write(*p, true);
        } else {
            set(k().street, tool_.streetBuster(r0));
            write(parseByLocale(commas({r1, r2})), true);
        }
        return;
    }
    if (a_.addressType == 0 && (u::countOfWords(raw(1)) <= 2 || raw(1).size() == 2)
        && (d2 == 5 || d2 == 9 || l2 == 6 || l2 == 7)) {
        // A last row that is a whole postal line holds the city itself: the rows above it are
        // name or organisation rows, never pieces of the city.
        if (const std::optional<QVariantMap> p = wholePostalLine(r2)) {
            pairOfNameRows(r0, r1);
            write(*p, true);
            return;
        }
        // City, state and postal code on three rows.
        if (!get(ResultKey::org).isEmpty() || u::countOfWords(r0) <= 3) {
            write(parseOfType(spaced({r0, raw(1), raw(2)}), 0), true);
        } else {
            set(ResultKey::org, r0);
            write(parseOfType(spaced({raw(1), raw(2)}), 0), true);
        }
        return;
    }
    if (a_.addressType == 3) {
        set(k().street, tool_.streetBuster(r0));
        write(parseOfType(lines({r1, r2}), 3), true);
        return;
    }
    if (l2 > 0 && d2 == l2) {
        write(parse(spaced({r0, r1, r2})), true);
        return;
    }
    if (evaluate_) {
        if (get(firstSlot()).isEmpty())
            set(firstSlot(), r0);
        else if (get(secondSlot()).isEmpty())
            set(secondSlot(), r0);
    }
    if (streetLike(r1)) {
        const QString street = get(k().street);
        set(k().street, street.isEmpty() ? tool_.streetBuster(r1) : lines({street, r1}));
        write(parse(raw(2)), true);
        return;
    }
    if (evaluate_)
        set(secondSlot(), r1);
    if (!streetLike(r2)) {
        write(parse(r2), true);
    } else if (const qsizetype comma = r2.indexOf(QLatin1Char(',')); comma >= 0) {
        addToStreet(r2.left(comma));
        write(parse(r2.mid(comma + 1)), true);
    } else {
        addToStreet(r2);
    }
}

void AddressBlock::fourRows()
{
    QString orgText;
    QString jobText;
    QString streetText;
    bool started = false;
    std::optional<QVariantMap> postal;
    for (qsizetype i = 0; i < 4; ++i) {
        const QString ri = r(i);
        if (started) {
            // A plain row began the address: it was the city line, or the street comes now.
            if (!streetText.isEmpty() && !holdsDigit(streetText)) {
                if (i == 1)
                    postal = parseByLocale(spaced({streetText, r(1), r(2), r(3)}));
                else if (i == 2)
                    postal = parseByLocale(spaced({streetText, r(2), r(3)}));
                streetText.clear();
                break;
            }
            if (holdsDigit(ri)) {
                streetText = streetText.isEmpty() ? u::scrub(ri) : lines({streetText, u::scrub(ri)});
                if (i == 1)
                    postal = parseByLocale(spaced({r(2), r(3)}));
                else if (i == 2)
                    postal = parseByLocale(r(3));
                break;
            }
            continue;
        }
        if (!streetLike(ri)) {
            if (!a_.result.contains(ResultKey::nameLast) && blankPieces(ri) <= 2) {
                set(ResultKey::nameLast, ri);
            } else if (!evaluate_) {
                streetText = ri;
                started = true;
            } else if (orgFirst_) {
                storeNameLike(orgText, jobText, ri, false);
            } else {
                storeNameLike(jobText, orgText, ri, false);
            }
            continue;
        }
        if (i == 3) {
            if (const qsizetype comma = ri.indexOf(QLatin1Char(',')); comma >= 0) {
                streetText = ri.left(comma);
                postal = parse(ri.mid(comma + 1));
            } else {
                streetText = ri;
            }
            break;
        }
        streetText = u::scrub(ri);
        QString postalText;
        bool secondStreetLine = false;
        for (qsizetype j = i + 1; j < 4; ++j) {
            const QString rj = r(j);
            const bool digitLine = !secondStreetLine && j != 3 && postalText.isEmpty() && holdsDigit(rj);
            if (digitLine || hasStreetWord(rj)) {
                streetText = lines({u::scrub(streetText), u::scrub(rj)});
                secondStreetLine = true;
            } else {
                postalText += u::scrub(rj) + QLatin1Char(' ');
            }
        }
        postal = parse(utilities::clean(postalText));
        break;
    }

    if (evaluate_ && (!orgText.isEmpty() || !jobText.isEmpty())) {
        for (const auto& [slot, text] : {std::pair{ResultKey::job, jobText}, std::pair{ResultKey::org, orgText}}) {
            if (text.isEmpty())
                continue;
            set(slot, get(slot).isEmpty() ? text : dashed(get(slot), text));
        }
    }
    writeWhole(streetText, postal);
    // In a British address the country part of the line is the nation (Scotland, Wales, ...).
    if (a_.countryFound && a_.addressType == 3 && postal) {
        const QString nation = part(*postal, tool_.countryLabel());
        if (!nation.isEmpty() && get(k().state).isEmpty())
            set(k().state, nation);
    }
}

void AddressBlock::fiveRowsOfType3()
{
    if (!evaluate_) {
        set(k().street, lines({dashed(r(0), r(1)), r(2)}));
        set(k().city, r(3));
        set(k().postal, r(4));
        return;
    }
    const QString first = holdsDigit(raw(0)) ? kEmpty : r(0);
    const QString second = holdsDigit(raw(1)) ? kEmpty : r(1);
    const QString& orgCandidate = orgFirst_ ? first : second;
    const QString& jobCandidate = orgFirst_ ? second : first;
    if (!first.isEmpty()) {
        placeFirst(first);
        if (!second.isEmpty())
            append(secondSlot(), second);
    }
    if (orgCandidate.isEmpty() && !jobCandidate.isEmpty()) {
        const QString nation = raw(4);
        if (!nation.isEmpty()
            && QStringLiteral("wales##northern ireland##scotland").contains(nation, Qt::CaseInsensitive)) {
            set(k().street, lines({r(0), r(1)}));
            set(k().city, r(2));
            set(k().postal, r(3));
            set(k().state, r(4));
        } else {
            set(k().street, lines({dashed(r(0), r(1)), r(2)}));
            set(k().city, r(3));
            set(k().postal, r(4));
        }
        return;
    }
    set(k().street, tool_.streetBuster(r(2)));
    set(k().city, r(3));
    set(k().postal, r(4));
}

void AddressBlock::fiveRows()
{
    QString orgText;
    QString jobText;
    QString streetText;
    std::optional<QVariantMap> postal;
    for (qsizetype i = 0; i < 5; ++i) {
        const QString ri = r(i);
        // Abbreviations do not count here: "St" is as often a saint's name in these layouts.
        if (!tool_.containsStreetHintIncludeAbbreviations(ri, false) && !holdsDigit(ri)) {
            if (!evaluate_) {
                if (!a_.result.contains(ResultKey::nameLast))
                    set(ResultKey::nameLast, ri);
                else
                    appendSloganLine(a_.result, ri);
            } else if (!a_.result.contains(ResultKey::nameLast) && blankPieces(ri) <= 2) {
                set(ResultKey::nameLast, ri);
            } else if (orgFirst_) {
                storeNameLike(orgText, jobText, ri, true);
            } else {
                storeNameLike(jobText, orgText, ri, true);
            }
            continue;
        }
        switch (i) {
        case 0:
            streetText = lines({r(0), raw(1)});
            postal = parse(commas({raw(2), raw(3), raw(4)}));
            break;
        case 1:
            streetText = r(1);
            postal = parse(commas({raw(2), raw(3), raw(4)}));
            break;
        case 2:
            streetText = lines({r(2), raw(3)});
            postal = parse(raw(4));
            break;
        case 3:
            streetText = r(3);
            postal = parse(raw(4));
            break;
        default:
            postal = parse(r(4));
            break;
        }
        break;
    }
    if (evaluate_) {
        const QString& firstText = orgFirst_ ? orgText : jobText;
        const QString& secondText = orgFirst_ ? jobText : orgText;
        if (!firstText.isEmpty())
            placeFirst(firstText);
        if (!secondText.isEmpty())
            append(secondSlot(), secondText);
    }
    writeWhole(streetText, postal);
}

void AddressBlock::sixRowsOfType3()
{
    if (!evaluate_) {
        set(k().street, lines({r(0), r(1)}));
        set(k().city, dashed(r(2), r(3)));
        set(k().state, r(4));
        set(k().postal, r(5));
        return;
    }
    if (!r(0).isEmpty())
        placeFirst(r(0));
    if (!r(1).isEmpty())
        append(secondSlot(), r(1));
    set(k().street, tool_.streetBuster(r(2)));
    set(k().city, r(3));
    set(k().postal, r(4));
}

void AddressBlock::sixRows()
{
    const bool digitRow2 = holdsDigit(raw(2));
    if (!digitRow2) {
        if (evaluate_) {
            set(ResultKey::org, orgFirst_ ? r(0) : r(2));
            set(ResultKey::job, orgFirst_ ? dashed(r(1), r(2)) : dashed(r(0), r(1)));
            set(k().street, lines({r(3), r(4)}));
        } else {
            set(k().street, lines({r(0), r(1), r(2), r(3), r(4)}));
        }
        write(parseByLocale(raw(5)), false);
        return;
    }
    if (evaluate_) {
        set(ResultKey::org, orgFirst_ ? r(0) : r(1));
        set(ResultKey::job, orgFirst_ ? r(1) : r(0));
        set(k().street, lines({r(2), r(3)}));
    } else {
        set(k().street, lines({r(0), r(1), r(2), r(3)}));
    }
    write(parseByLocale(spaced({raw(4), raw(5)})), true);
}

void AddressBlock::sevenRows()
{
    if (!evaluate_) {
        set(k().street, lines({r(0), r(1), r(2)}));
        write(parseByLocale(spaced({raw(3), raw(4), raw(5), raw(6)})), false);
        return;
    }
    if (!holdsDigit(raw(6))) {
        set(ResultKey::org, orgFirst_ ? lines({r(0), r(1)}) : r(2));
        set(ResultKey::job, orgFirst_ ? r(2) : lines({r(0), r(1)}));
        set(k().street, lines({r(3), r(4)}));
        const QVariantMap p = parse(raw(5));
        if (!a_.countryFound)
            set(k().country, r(6));
        write(p, false);
        return;
    }
    if (holdsDigit(raw(3))) {
        set(ResultKey::org, orgFirst_ ? r(0) : r(2));
        set(ResultKey::job, orgFirst_ ? dashed(r(1), r(2)) : dashed(r(0), r(1)));
        set(k().street, lines({r(3), r(4)}));
        write(parseByLocale(commas({raw(5), raw(6)})), true);
        return;
    }
    set(ResultKey::org, orgFirst_ ? dashed(r(0), r(1)) : dashed(r(2), r(3)));
    set(ResultKey::job, orgFirst_ ? dashed(r(2), r(3)) : dashed(r(0), r(1)));
    set(k().street, lines({r(4), r(5)}));
    write(parseByLocale(raw(6)), true);
}

void AddressBlock::manyRows()
{
    // Too many rows for an address: the text is prose.
    const QString joined = rows_.join(kLineBreak);
    const QString slogan = get(ResultKey::slogan);
    set(ResultKey::slogan, slogan.isEmpty() ? joined : joined + QStringLiteral("\r\r") + slogan);
}

void writeAddress(CarvelloTool& tool, AnalysisState& a, const PrefixedKeys& keys, const QVariantMap& address)
{
    a.result.insert(keys.street, address.value(tool.streetLabel()).toString());
    a.result.insert(keys.city, address.value(tool.cityLabel()).toString());
    a.result.insert(keys.state, address.value(tool.stateLabel()).toString());
    a.result.insert(keys.postal, address.value(tool.postalLabel()).toString());
    a.result.insert(keys.country, address.value(tool.countryLabel()).toString());
}

} // namespace

void removeCountryTraces(CarvelloTool& tool, AnalysisState& a)
{
    debugLog(tool, QStringLiteral("Org & Job removed workArray: %@"), a.workRows);
    const Country* reference = a.countryFound ? tool.xCountry() : tool.curCountry();
    if (!a.workRows.isEmpty()) {
        const QString last = a.workRows.last();
        const QString referenceName = reference ? reference->localeName() : QString();
        if (!referenceName.isEmpty() && u::capitalizedString(last) == referenceName) {
            a.workRows.removeLast();
        } else {
            // Whole words only: "Usability" names no country.
            QString t = replaceTermAtWordEnd(last, usaDot, usName);
            t = replaceTermAtWordEnd(t, usa, usName);
            t = replaceTermAtWordEnd(t, ofAmerica, kEmpty);
            if (t.contains(usName))
                a.workRows.last() = utilities::clean(removedIgnoringCase(t, usName));
        }
    }
    debugLog(tool, QStringLiteral("Country traces removed workArray: %@"), a.workRows);

    // Only the address blocks this analysis gathered; an earlier text's never reach this result.
    if (!a.vacuumReduced)
        return;
    const QVariantList& addrs = tool.addrs();
    if (!addrs.isEmpty())
        writeAddress(tool, a, a.keys, addrs.at(0).toMap());
    if (addrs.size() >= 2)
        writeAddress(tool, a, a.otherKeys, addrs.at(1).toMap());
}

namespace {

// A first name alone on the name line ("Ellen", signed under a sign-off) and the full name on a
// later row ("Ellen Marsh"): that row completes the name and is no address row.
void takeRepeatedName(CarvelloTool& tool, AnalysisState& a)
{
    const QString first = textAt(a.result, ResultKey::nameFirst);
    if (first.isEmpty() || first.contains(u' ') || !textAt(a.result, ResultKey::nameLast).isEmpty())
        return;
    for (qsizetype i = 0; i < a.workRows.size(); ++i) {
        const QString row = utilities::clean(a.workRows.at(i));
        if (!row.startsWith(first + u' '))
            continue;
        const QString last = row.sliced(first.size() + 1);
        if (u::countOfWords(last) <= 2 && tool.mightBeNameOfType(last, NamePartKey::last)) {
            a.result.insert(ResultKey::nameLast, last);
            a.workRows.removeAt(i);
        }
        return;
    }
}

// A province in brackets after the city ("Montréal (Québec)") was set aside as a note before the
// address was read; read as the state, it is no note as well.
void dropStateFromNotes(AnalysisState& a)
{
    const QString state = textAt(a.result, a.keys.state);
    const QString notes = textAt(a.result, ResultKey::notes);
    if (state.isEmpty() || notes.isEmpty())
        return;
    const QString bracketed = u'(' + state + u')';
    if (std::none_of(a.workRows.cbegin(), a.workRows.cend(),
                     [&](const QString& row) { return row.contains(bracketed, Qt::CaseInsensitive); }))
        return;
    QStringList pieces = notes.split(QStringLiteral("\r\r"));
    const auto noted = std::find_if(pieces.begin(), pieces.end(), [&](const QString& piece) {
        return utilities::clean(piece).compare(state, Qt::CaseInsensitive) == 0;
    });
    if (noted == pieces.end())
        return;
    pieces.erase(noted);
    if (pieces.isEmpty())
        a.result.remove(ResultKey::notes);
    else
        a.result.insert(ResultKey::notes, pieces.join(QStringLiteral("\r\r")));
}

// "São Paulo - SP": the clean-up cut the city from its state's code at the dash, the Brazilian
// way of writing them. Where the rules in force put the state after the city (address type 2),
// the code of a state of the country, alone on its row or before a postal code, joins the city
// row above it (or the postal line that ends with the city) again.
void joinCitiesAndStateCodes(CarvelloTool& tool, AnalysisState& a)
{
    Country* country = tool.xCountry();
    QStringList& rows = a.workRows;
    if (!country || a.addressType != 2 || rows.size() < 2)
        return;
    for (qsizetype i = rows.size() - 1; i >= 1; --i) {
        const QString row = u::clean(rows.at(i));
        if (row.size() < 2 || !isAsciiCapitals(QStringView(row).left(2))
            || (row.size() > 2 && row.at(2) != u' ' && row.at(2) != u','))
            continue;
        const QString above = u::clean(rows.at(i - 1));
        if (above.isEmpty() || tool.containsStreetHintIncludeAbbreviations(above, true)
            || std::none_of(above.begin(), above.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // The joined line is read as a whole below: the state and any postal code after it are
        // checked there.
        QString postal = u::clean(row.mid(2));
        if (postal.startsWith(u','))
            postal = u::clean(postal.mid(1));
        const bool city = !holdsDigit(above);
        const bool postalLine = postal.isEmpty() && isPostalCodeLine(above, country);
        if (!city && !postalLine)
            continue;
        const QString joined = above + QStringLiteral(" - ") + row;
        if (!tool.cityDashStateLine(joined))
            continue;
        rows[i - 1] = joined;
        rows.removeAt(i);
    }
}

} // namespace

void readAddressRows(CarvelloTool& tool, AnalysisState& a)
{
    takeRepeatedName(tool, a);
    joinCitiesAndStateCodes(tool, a);
    AddressBlock(tool, a).read();
    dropStateFromNotes(a);
}

void assembleResult(CarvelloTool& tool, AnalysisState& a)
{
    QVariantMap& result = a.result;
    const auto empty = [&result](const QString& key) { return textAt(result, key).isEmpty(); };

    // A result without a person's name is a company's.
    if (empty(ResultKey::nameFirst) && empty(ResultKey::nameNick) && empty(ResultKey::nameLast)) {
        if (!empty(ResultKey::org)) {
            result.insert(ResultKey::isCompany, true);
        } else if (!empty(ResultKey::job)) {
            result.insert(ResultKey::org, result.value(ResultKey::job));
            result.insert(ResultKey::job, kEmpty);
            result.insert(ResultKey::isCompany, true);
        }
    }

    // The suite goes on a street line of its own.
    const QString street = textAt(result, ResultKey::workAddrStreet);
    if (!street.contains(kLineBreak)) {
        const qsizetype k = street.indexOf(QStringLiteral(", suite"), 0, Qt::CaseInsensitive);
        if (k >= 0)
            result.insert(ResultKey::workAddrStreet, lines({street.left(k), street.mid(k + 2)}));
    }

    // The casing settings read once for all the fields.
    const platform::UserDefaults& defaults = tool.userDefaults();
    const qlonglong nameCase = defaults.integerForKey(nameCaseKey);
    const qlonglong nameCaseRule = defaults.integerForKey(nameCaseRuleKey);
    for (const QString& key : {ResultKey::nameFirst, ResultKey::nameNick, ResultKey::nameLast, ResultKey::job,
                               ResultKey::org, ResultKey::workAddrStreet, ResultKey::workAddrCity,
                               ResultKey::homeAddrStreet, ResultKey::homeAddrCity}) {
        const auto it = result.find(key);
        if (it != result.end() && it->typeId() == QMetaType::QString)
            *it = desiredCase(it->toString(), nameCase, nameCaseRule);
    }
}

} // namespace carvello::engine::analysis
