// Steps 7 and 8 of the analysis: every row after the name line offered to the recognisers, then
// organisation and job taken from the rows that are left.
#include "engine/Analysis.h"

#include "engine/CarvelloTool.h"
#include "engine/CaseFoldedSearch.h"
#include "engine/ExtractionResult.h"
#include "engine/PhoneRecognition.h"
#include "engine/PostalCodes.h"
#include "engine/TokenRecognisers.h"
#include "engine/WebServiceLinks.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace carvello::engine::analysis {

namespace u = carvello::utilities;
using model::Country;

namespace {

const QString kEmpty = QStringLiteral("");
const QString kPhoneType = QStringLiteral("phone");
const QString kClassName = QStringLiteral("CarvelloTool");

QString restAround(const QVariantMap& token)
{
    return token.value(TokenKey::pre).toString() + QLatin1Char(' ') + token.value(TokenKey::post).toString();
}

QString restAround(const PhoneExtraction& phone)
{
    return phone.pre + QLatin1Char(' ') + phone.post;
}

bool isShort(const QString& w)
{
    return w.size() <= 1;
}

// What the main loop does to the work rows: which given rows leave them and which remainders join
// them at the end. The work rows are made from it once, after the loop, so that the loop stays
// linear in the number of rows.
struct RowOutcome {
    std::vector<bool> removed;
    QStringList appended;
    QStringList notePieces;  // prependNote's pieces, in the order met
    QStringList sloganLines; // appendSloganLine's lines, in the order met
};

// What prepending (or appending) each text in turn with "\r\r" gives, the way prependNote and
// appendSloganLine do it ("a" then "b" gives "b\r\ra" or "a\r\rb"; while the text is empty a new
// one replaces it), built once so that many rows cost linear time.
QString chainedTexts(const QString& start, const QStringList& added, bool prepend)
{
    QStringList parts;
    auto add = [&parts](const QString& text) {
        const bool joinedEmpty = parts.isEmpty() || (parts.size() == 1 && parts.first().isEmpty());
        if (joinedEmpty)
            parts = QStringList{text};
        else
            parts.append(text);
    };
    add(start);
    for (const QString& text : added)
        add(text);
    if (prepend)
        std::reverse(parts.begin(), parts.end());
    return parts.join(QStringLiteral("\r\r"));
}

// One row of the main loop: its working text and whether it has left the work rows.
class RowPass {
public:
    RowPass(CarvelloTool& tool, AnalysisState& a, qsizetype index, RowOutcome& outcome, qlonglong maxSloganWords)
        : tool_(tool)
        , a_(a)
        , defaults_(tool.userDefaults())
        , maxSloganWords_(maxSloganWords)
        , country_(tool.xCountry())
        , index_(index)
        , outcome_(outcome)
        , w_(utilities::clean(a.rows.at(index)))
    {
    }

    void run();

private:
    // The row leaves the work rows.
    void removeRow() { outcome_.removed[size_t(index_)] = true; }
    void takeRow()
    {
        if (!taken_)
            removeRow();
        taken_ = true;
    }
    // What the recogniser leaves of the row: nothing in zap mode.
    void keepRest(const QString& rest) { w_ = a_.settings.zapMode ? kEmpty : rest; }

    void takeContactName();
    void takeMessaging();
    void takeEmail();
    void takeWebAddresses();
    void placeWebAddress(const QString& url, const QString& pre);
    void storePhone(const PhoneExtraction& phone, bool newNumberTakesLabel);
    void takePhone();
    void takeTollFreeNumber();
    bool takeSlogan();
    void settleUntakenRow();
    void keepRemainder();

    CarvelloTool& tool_;
    AnalysisState& a_;
    const platform::UserDefaults& defaults_;
    const qlonglong maxSloganWords_; // maxWordsInJobOrOrgName, read once for all rows
    const Country* country_;
    const qsizetype index_;
    RowOutcome& outcome_;
    QString w_;
    bool taken_ = false;
};

void RowPass::run()
{
    if (w_.isEmpty()) {
        removeRow();
        return;
    }
    debugLog(tool_, QStringLiteral("rowString: %@"), w_);
    if (const std::optional<u::BracketSplit> split = u::debracketize(w_)) {
        w_ = split->outer;
        outcome_.notePieces.append(split->inner);
    }
    // A street row is address material whatever else it holds.
    if (tool_.containsStreetHintIncludeAbbreviations(w_, true))
        return;
    takeContactName();
    takeMessaging();
    if (isShort(w_))
        return;
    takeEmail();
    if (isShort(w_))
        return;
    takeWebAddresses();
    if (isShort(w_))
        return;
    takePhone();
    if (isShort(w_))
        return;
    takeTollFreeNumber();
    if (isShort(w_))
        return;
    if (takeSlogan())
        return;
    if (!taken_)
        settleUntakenRow();
    else
        keepRemainder();
}

void RowPass::takeContactName()
{
    if (!a_.result.value(ResultKey::isCompany).toBool())
        return;
    const qsizetype p = w_.indexOf(QStringLiteral("contact:"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return;
    if (writeNameParts(a_.result, tool_.parseName(w_.mid(p + 8)), false))
        a_.result.insert(ResultKey::isCompany, false);
    if (p == 0) {
        w_ = kEmpty;
        takeRow();
    } else {
        // The character in front of the label goes with it.
        w_ = w_.left(p - 1);
    }
}

void RowPass::takeMessaging()
{
    if (!containsIM(w_))
        return;
    const QVariantMap im = extractIM(w_);
    a_.result.insert(a_.keys.im, im.value(TokenKey::handle).toString());
    a_.result.insert(a_.keys.imType, im.value(TokenKey::protocol).toLongLong());
    // An e-mail address on the row is the e-mail test's to see whole.
    if (!w_.contains(QLatin1Char('@')))
        keepRest(im.value(TokenKey::pre).toString());
    takeRow();
}

void RowPass::takeEmail()
{
    if (!containsEmailAddress(w_))
        return;
    const EmailAddressParts email = extractEmailAddressParts(w_, true);
    const QString& address = email.email;
    const QString& type = email.type;
    QVariantMap& result = a_.result;
    if (type != QLatin1String("email")) {
        result.insert(type, address);
    } else if (!result.contains(a_.keys.email)) {
        result.insert(a_.keys.email, address);
    } else {
        // A second unlabelled address goes under the other prefix, unless it repeats the first.
        const QString& held = a_.keys.email;
        const QString& other = a_.otherKeys.email;
        if (address != textAt(result, held))
            result.insert(other, address);
    }
    keepRest(email.pre + QLatin1Char(' ') + email.post);
    takeRow();
}

void RowPass::placeWebAddress(const QString& url, const QString& pre)
{
    QVariantMap& result = a_.result;
    if (const std::optional<WebServiceKey> service = webServiceForLink(url, pre, defaults_)) {
        result.insert(service->key, utilities::replaceAllLiteral(url, QStringLiteral("http://"), kEmpty, true));
        result.insert(service->openFlag, true);
        return;
    }
    if (!result.contains(a_.keys.url)) {
        result.insert(a_.keys.url, url);
        return;
    }
    // A longer form of an address held replaces it; a shorter one is dropped.
    for (const QString& key : {ResultKey::workURL, ResultKey::homeURL}) {
        if (!result.contains(key))
            continue;
        const QString held = textAt(result, key);
        if (url.size() > held.size() && url.contains(held, Qt::CaseInsensitive)) {
            result.insert(key, url);
            return;
        }
        if (url.size() <= held.size() && held.contains(url, Qt::CaseInsensitive))
            return;
    }
    outcome_.notePieces.append(url);
}

void RowPass::takeWebAddresses()
{
    if (!containsURL(w_))
        return;
    const qsizetype limit = w_.size() + 16;
    for (qsizetype pass = 0; pass < limit && !w_.isEmpty() && containsURL(w_); ++pass) {
        const std::optional<QVariantMap> link = extractURL(w_, defaults_);
        if (!link)
            break;
        const QString before = w_;
        const QString pre = link->value(TokenKey::pre).toString();
        keepRest(restAround(*link));
        for (const QString& label : {QStringLiteral("Twitter::"), QStringLiteral("Facebook::")}) {
            if (w_.contains(label))
                w_ = u::replaceAllLiteral(w_, label, kEmpty, false);
        }
        // A pass that takes nothing out of the row would find the same thing for ever.
        if (w_ == before)
            break;
        placeWebAddress(link->value(TokenKey::url).toString(), pre);
    }
    takeRow();
}

// A labelled number whose key is taken moves the number held to the partner key when that is free
// (work to home, home to work, and the same for faxes); true when it did.
bool movedToPartnerKey(QVariantMap& result, const QString& type, const QString& value)
{
    static const QList<std::pair<QString, QString>> partners{
        {ResultKey::workPhone, ResultKey::homePhone},
        {ResultKey::homePhone, ResultKey::workPhone},
        {ResultKey::workFaxPhone, ResultKey::homeFaxPhone},
        {ResultKey::homeFaxPhone, ResultKey::workFaxPhone},
    };
    for (const auto& [key, partner] : partners) {
        if (type == key && !result.contains(partner)) {
            result.insert(partner, result.value(key));
            result.insert(key, value);
            return true;
        }
    }
    return false;
}

void RowPass::storePhone(const PhoneExtraction& phone, bool newNumberTakesLabel)
{
    QVariantMap& result = a_.result;
    const QString value = phoneValue(phone);
    const QString& type = phone.type;
    if (type == kPhoneType) {
        result.insert(tool_.nextAvailablePhoneLabelUsingKeys(result.keys()), value);
    } else if (textAt(result, type).isEmpty()) {
        result.insert(type, value);
    } else if (!movedToPartnerKey(result, type, value)) {
        if (newNumberTakesLabel) {
            const QVariant old = result.value(type);
            result.insert(type, value);
            result.insert(tool_.nextAvailablePhoneLabelUsingKeys(result.keys()), old);
        } else {
            result.insert(tool_.nextAvailablePhoneLabelUsingKeys(result.keys()), value);
        }
    }
}

// "Tel. 06 555 1234", "kom. 601 234 567": a row that is a phone label of a lexicon language and a
// number alone is a phone, even one the rules of the country in force would not count as one.
bool isLabelledNumberRow(const CarvelloTool& tool, const QString& row)
{
    const qsizetype blank = row.indexOf(QLatin1Char(' '));
    if (blank < 1)
        return false;
    qsizetype digits = 0;
    for (qsizetype i = blank + 1; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (!(c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'(' || c == u')' || c == u'+'))
            return false;
    }
    return digits >= 7 && digits <= 15 && tool.isBarePhoneLabel(row.left(blank));
}

void RowPass::takePhone()
{
    if (!containsPhoneNumberForCountry(w_, country_) && !isLabelledNumberRow(tool_, w_))
        return;
    // "1100-053 Lisboa", "Singapore 049145": without a phone label the number is the postal code
    // of the place beside it.
    if (tool_.maxPosPhoneLabel(w_) < 0 && isPostalCodeLine(w_, country_))
        return;
    const PhoneExtraction phone = extractPhoneNumberForCountry(w_, country_, defaults_);
    // "No Data" is no key of the contact record, and its texts are empty: nothing was taken.
    if (phone.type == ResultKey::noData)
        return;
    storePhone(phone, true);
    keepRest(restAround(phone));
    takeRow();
}

QString decimalDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

// "800-", "(888)", "877 " and the other toll-free prefixes of the North American plan.
bool holdsTollFreePrefix(const QString& text)
{
    static const QStringList prefixes = {QStringLiteral("800"), QStringLiteral("888"), QStringLiteral("877"),
                                         QStringLiteral("866"), QStringLiteral("855"), QStringLiteral("844"),
                                         QStringLiteral("833")};
    for (const QString& prefix : prefixes) {
        for (qsizetype at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
            const bool startsNumber = at == 0 || !text.at(at - 1).isDigit();
            const bool endsGroup = at + 3 < text.size() && !text.at(at + 3).isLetterOrNumber();
            if (startsNumber && endsGroup)
                return true;
        }
    }
    return false;
}

// A number written with letters ("1-800-FLOWERS"), read on the keypad.
void RowPass::takeTollFreeNumber()
{
    if (!country_ || country_->isoCode() != QLatin1String("US") || !a_.settings.interpret800
        || !w_.contains(QLatin1Char('-')))
        return;

    const QString keypad = asPhoneNumberForCountry(tool_.removePhoneLabelsFromPhrase(w_), country_, defaults_);
    if (!containsPhoneNumberForCountry(keypad, country_))
        return;
    const PhoneExtraction phone = extractPhoneNumberForCountry(keypad, country_, defaults_);
    if (phone.type == ResultKey::noData)
        return;
    // Letters are keypad digits only in a number written with them: after a phone label, a
    // country code or a toll-free prefix; never in the words of a postal or job line
    // ("51-505 Wroclaw", "Regional Manager: KwaZulu-Natal").
    const bool lettersRead = !decimalDigits(w_).contains(decimalDigits(phone.phone));
    if (lettersRead && tool_.maxPosPhoneLabel(w_) < 0 && !w_.contains(QLatin1Char('+')) && !holdsTollFreePrefix(w_))
        return;
    // Here the number held keeps its label; the new one takes the next free key.
    storePhone(phone, false);
    keepRest(restAround(phone));
    takeRow();
}

bool RowPass::takeSlogan()
{
    if (!containsSlogan(w_, maxSloganWords_))
        return false;
    const QString slogan = extractSlogan(w_, maxSloganWords_).value(TokenKey::slogan).toString();
    outcome_.sloganLines.append(slogan.isEmpty() ? w_ : slogan);
    if (!taken_)
        removeRow();
    taken_ = true;
    return true;
}

// A row in which nothing was found stays as it was given, unless it says nothing.
void RowPass::settleUntakenRow()
{
    const QString rest = utilities::clean(tool_.removeLabelsFromPhraseIncludePhoneLabels(w_, true));
    const QString lower = rest.toLower();
    if (rest.size() <= 1 || lower == QLatin1String("n/a") || lower == QLatin1String("same"))
        removeRow();
}

// What is left of a row a token was taken from: a bracketed remark is a slogan line, anything
// else goes on to the address steps.
void RowPass::keepRemainder()
{
    const QString rest =
        utilities::clean(tool_.removeLabelsFromPhraseIncludePhoneLabels(u::cvClean(utilities::clean(w_)), false));
    if (rest.size() <= 2)
        return;
    // A label left over from the number ("Tel.", "phone", "Tlf", "Handy") is no address line.
    if (tool_.isBarePhoneLabel(rest))
        return;
    if (u::removeBracket(rest, QStringLiteral("(")).size() < rest.size())
        outcome_.sloganLines.append(rest);
    else
        outcome_.appended.append(rest);
}

// --- Step 8 ---------------------------------------------------------------------------------------

// The organisation and job passes over the work rows.
class OrganisationAndJob {
public:
    OrganisationAndJob(CarvelloTool& tool, AnalysisState& a) : tool_(tool), a_(a) {}

    void organisationPass();
    void jobsAfterOrganisationsPass();
    void titlePass();
    void organisationsAfterTitlesPass();

    // Runs a pass and then removes the rows it took.
    template <class Pass>
    void compacting(Pass pass)
    {
        pass();
        if (taken_.isEmpty())
            return;
        a_.workRows.removeIf([this](const QString& row) { return taken_.contains(row); });
        taken_.clear();
    }

private:
    QString org() const { return textAt(a_.result, ResultKey::org); }
    QString job() const { return textAt(a_.result, ResultKey::job); }
    void setOrg(const QString& value) { a_.result.insert(ResultKey::org, value); }
    void setJob(const QString& value) { a_.result.insert(ResultKey::job, value); }
    static QString joined(const QString& a, const QString& b) { return a + QStringLiteral(" - ") + b; }

    // The tests of a row, each made once: the second pass asks them again of the rows the first
    // one left. Nothing they read changes during the passes.
    struct RowFacts {
        std::optional<bool> street;              // street words, abbreviations included
        std::optional<bool> streetWithoutAbbreviations;
        std::optional<bool> org;
        std::optional<bool> job;
        std::optional<bool> country;
        std::optional<bool> numberedStreet;
        std::optional<bool> firm;
    };
    static bool known(std::optional<bool>& fact, const auto& test)
    {
        if (!fact)
            fact = test();
        return *fact;
    }

    // The facts of a row; a pass looks them up once for each row it reads.
    RowFacts& factsOf(const QString& row) { return facts_[row]; }

    bool hasStreet(const QString& row, RowFacts& f, bool abbreviations) const
    {
        if (abbreviations)
            return known(f.street, [&] { return tool_.containsStreetHintIncludeAbbreviations(row, true); });
        // A row without street words or abbreviations has no street words.
        if (f.street == false)
            return false;
        return known(f.streetWithoutAbbreviations,
                     [&] { return tool_.containsStreetHintIncludeAbbreviations(row, false); });
    }
    bool isOrgRow(const QString& row, RowFacts& f) const
    {
        return known(f.org, [&] {
            return tool_.phraseContainsAnyTagOfType(row, QStringLiteral("org"))
                || (tool_.endsWithForeignCompanyForm(row) && !followsStreetRow(row));
        });
    }
    // Under a street the last word of "Calgary AB" is a state, not a company form.
    bool followsStreetRow(const QString& row) const
    {
        const QStringList& rows = a_.workRows;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QString& above = rows.at(i - 1);
            if (rows.at(i) == row && (u::countOfDigitsInString(above) > 0 || tool_.containsStreetHintIncludeAbbreviations(above, true)))
                return true;
        }
        return false;
    }
    // "Calle Mayor 7" under English words: a house number beside a street word of any lexicon
    // language makes no job title of the row ("Mayor").
    bool isNumberedForeignStreet(const QString& row, RowFacts& f) const
    {
        return known(f.numberedStreet, [&] {
            return u::countOfDigitsInString(row) > 0 && tool_.holdsStreetWordOfAnyLanguage(row);
        });
    }
    // "Lind Konsult AB", "Lima Advogados": a row whose job titles are only words of its company
    // words names the organisation, not a job.
    bool isFirmRow(const QString& row, RowFacts& f) const
    {
        return isOrgRow(row, f) && known(f.firm, [&] { return tool_.namesFirmRatherThanJob(row); });
    }
    bool isJobRow(const QString& row, RowFacts& f) const
    {
        return known(f.job, [&] { return tool_.phraseContainsAnyTagOfType(row, QStringLiteral("job")); });
    }
    bool isCountryRow(const QString& row, RowFacts& f) const
    {
        return known(f.country, [&] { return tool_.namesCountry(row); });
    }
    // The row (and every equal one) leaves the work rows when the pass ends: each pass walks a
    // copy taken at its start, so one compaction per pass gives the same rows in linear time.
    void take(const QString& row) { taken_.insert(row); }


    CarvelloTool& tool_;
    AnalysisState& a_;
    bool titleFlag_ = false; // pass J leaves it for pass J2
    QHash<QString, RowFacts> facts_;
    QSet<QString> taken_;
};

void OrganisationAndJob::organisationPass()
{
    bool bothHints = false;
    const QStringList rows = a_.workRows;
    for (const QString& row : rows) {
        RowFacts& f = factsOf(row);
        if (hasStreet(row, f, true) || !isOrgRow(row, f) || u::countOfDigitsInString(row) > 3)
            continue;
        const QString s = utilities::clean(row);
        if (isJobRow(row, f) && !isFirmRow(row, f)) {
            if (org().isEmpty()) {
                setOrg(s);
            } else if (!job().isEmpty()) {
                setOrg(joined(org(), s));
            } else if (row.contains(QStringLiteral(" inc"), Qt::CaseInsensitive)
                       || row.contains(QStringLiteral(" ltd"), Qt::CaseInsensitive)) {
                setJob(org());
                setOrg(s);
            } else {
                setJob(s);
            }
            take(row);
            bothHints = true;
            continue;
        }
        if (isCountryRow(row, f))
            continue;
        if (org().isEmpty()) {
            setOrg(s);
        } else if (bothHints) {
            setJob(org());
            setOrg(s);
            bothHints = false;
        } else {
            setOrg(joined(org(), s));
        }
        take(row);
    }
}

void OrganisationAndJob::jobsAfterOrganisationsPass()
{
    bool tookJob = false;
    const QStringList rows = a_.workRows;
    for (const QString& row : rows) {
        RowFacts& f = factsOf(row);
        if (hasStreet(row, f, false) || !isJobRow(row, f) || isNumberedForeignStreet(row, f)) {
            // Job rows stand together: the first other row after them ends the pass.
            if (tookJob)
                break;
            continue;
        }
        const QString s = utilities::clean(row);
        if (job().isEmpty())
            setJob(s);
        else if (org().isEmpty())
            setOrg(s);
        else
            setJob(joined(s, job()));
        take(row);
        tookJob = true;
    }
}

void OrganisationAndJob::titlePass()
{
    titleFlag_ = false;
    const QStringList rows = a_.workRows;
    // The level is read once for the pass rather than once for each row.
    const bool logging = u::Log::appLogLevel() > 0;
    for (const QString& row : rows) {
        RowFacts& f = factsOf(row);
        if (logging)
            u::Log::value(kClassName, QStringLiteral("analyzeString:"), QStringLiteral("workString"), row);
        if (hasStreet(row, f, true) || !isJobRow(row, f) || u::countOfDigitsInString(row) > 1
            || isNumberedForeignStreet(row, f) || isFirmRow(row, f))
            continue;
        const QString s = utilities::clean(row);
        if (isOrgRow(row, f)) {
            if (job().isEmpty())
                setJob(s);
            else if (org().isEmpty())
                setOrg(s);
            else
                setJob(joined(job(), s));
            take(row);
            titleFlag_ = true;
            continue;
        }
        if (isCountryRow(row, f))
            continue;
        if (job().isEmpty()) {
            setJob(s);
        } else if (!titleFlag_) {
            setJob(joined(job(), s));
        } else {
            setOrg(job());
            setJob(s);
            titleFlag_ = false;
        }
        take(row);
    }
}

void OrganisationAndJob::organisationsAfterTitlesPass()
{
    const QStringList rows = a_.workRows;
    for (const QString& row : rows) {
        RowFacts& f = factsOf(row);
        if (hasStreet(row, f, true) || !isOrgRow(row, f) || isCountryRow(row, f))
            continue;
        const QString s = utilities::clean(row);
        if (org().isEmpty()) {
            setOrg(row);
        } else if (!titleFlag_) {
            setOrg(joined(s, org()));
        } else {
            setOrg(joined(org(), s));
            titleFlag_ = false;
        }
        take(row);
    }
}

} // namespace

void classifyRows(CarvelloTool& tool, AnalysisState& a)
{
    const qsizetype rowCount = a.rows.size();
    RowOutcome outcome;
    outcome.removed.assign(size_t(rowCount), false);
    const qlonglong maxSloganWords = tool.userDefaults().integerForKey(QStringLiteral("maxWordsInJobOrOrgName"));
    for (qsizetype i = 0; i < rowCount; ++i)
        RowPass(tool, a, i, outcome, maxSloganWords).run();
    QStringList rows;
    rows.reserve(rowCount + outcome.appended.size());
    for (qsizetype i = 0; i < rowCount; ++i) {
        if (!outcome.removed[size_t(i)])
            rows.append(a.rows.at(i));
    }
    rows.append(outcome.appended);
    a.workRows = std::move(rows);
    if (!outcome.notePieces.isEmpty())
        a.result.insert(ResultKey::notes, chainedTexts(textAt(a.result, ResultKey::notes), outcome.notePieces, true));
    if (!outcome.sloganLines.isEmpty())
        a.result.insert(ResultKey::slogan, chainedTexts(textAt(a.result, ResultKey::slogan), outcome.sloganLines, false));
}

void evaluateOrganisationAndJob(CarvelloTool& tool, AnalysisState& a)
{
    debugLog(tool, QStringLiteral("workArray: %@"), a.workRows);
    if (a.workRows.size() > 1)
        a.workRows = tool.removeDuplicates(a.workRows);
    if (a.settings.evaluateOrgData) {
        OrganisationAndJob passes(tool, a);
        if (a.settings.organisationFirst) {
            passes.compacting([&] { passes.organisationPass(); });
            passes.compacting([&] { passes.jobsAfterOrganisationsPass(); });
        } else {
            passes.compacting([&] { passes.titlePass(); });
            passes.compacting([&] { passes.organisationsAfterTitlesPass(); });
        }
    }
    debugLog(tool, QStringLiteral("Org & Job removed workArray: %@"), a.workRows);
}

} // namespace carvello::engine::analysis
