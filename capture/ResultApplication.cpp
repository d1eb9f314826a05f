/*
 * Turns what the analyzer reads from captured text into contact records. Control enters at
 * processExpressString, which either edits the current contact in place or, for tabular data,
 * builds one record per usable row from a template. Both paths fill the opportunity name, copy the
 * result's keys into the record and then finish it, in that order, because finishing reads the
 * job, phone and notes values that copying has just set. The hadEmail flag passes from copying to
 * finishing, so that an address from a note or citation is used only when the result had no email
 * key. Finishing also writes flags and the trimmed sender address back to the shared capture
 * state.
 */
#include "capture/ResultApplication.h"

#include "capture/CaptureLog.h"
#include "capture/ContactKeys.h"
#include "capture/ContactRecord.h"
#include "engine/ExtractionResult.h"
#include "engine/TokenRecognisers.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

namespace carvello::capture {

namespace {

using utilities::textValue;

const QString kCR = QStringLiteral("\r");

// Reads a key path as text and turns a null string into an empty one, so callers can test isEmpty
// and store the value without a null case.
QString text(const QVariantMap& record, const QString& key)
{
    const QString value = textValue(utilities::valueForKeyPath(record, key));
    return value.isNull() ? QStringLiteral("") : value;
}

// Puts a blank line, written as two carriage returns, between two notes. When one side is empty
// the other comes back unchanged, so no stray blank lines gather as finishRecord joins part after
// part.
QString joinedNotes(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("\r\r") + b;
}

// Picks where an address of unknown kind goes: home when the setting is exactly 1, work for any
// other value.
QString unlabelledEmailKey(const platform::UserDefaults& ud)
{
    return ud.integerForKey(QStringLiteral("unlabelledDataUseHome")) == 1 ? ContactKey::homeEmail
                                                                          : ContactKey::workEmail;
}

// Line breaks do not count as space here, so an extension mark on the line after a number is not
// taken as part of it.
bool isSpace(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

// Finds where an extension begins, or gives -1. A mark counts only with a digit on both sides once
// the filler is skipped: in "555-1234 ext. 12" the mark is at 9, the skipping leads back to "4"
// and on to "1", and 9 is returned. An "x" inside a word fails this test.
qsizetype extensionMarkPosition(const QString& phone)
{
    // Longer marks come first because the first one that matches decides how far to skip: were
    // "ext" tried before "extension", the next character would be "e" and the digit test would
    // fail.
    static const QString marks[] = {QStringLiteral("extension"), QStringLiteral("ext."), QStringLiteral("ext"),
                                    QStringLiteral("x")};
    // Starts at 1 because a digit must stand before the mark.
    for (qsizetype i = 1; i < phone.size(); ++i) {
        // Every mark begins with an "e" or an "x" (no other character folds to either).
        const char16_t first = phone.at(i).unicode() | 0x20;
        if (first != u'e' && first != u'x')
            continue;
        for (const QString& mark : marks) {
            if (QStringView(phone).mid(i).startsWith(mark, Qt::CaseInsensitive)) {
                qsizetype before = i - 1;
                while (before >= 0 && isSpace(phone.at(before)))
                    --before;
                qsizetype after = i + mark.size();
                while (after < phone.size() && (isSpace(phone.at(after)) || phone.at(after) == u'.'
                                                || phone.at(after) == u':' || phone.at(after) == u'#'))
                    ++after;
                if (before >= 0 && phone.at(before).isDigit() && after < phone.size() && phone.at(after).isDigit())
                    return i;
                break; // a longer mark that fails is not tried again as a shorter one at this place
            }
        }
    }
    return -1;
}

// The value is either a plain number or a number, a marker and the text as it was found. With a
// marker, the laid-out number is used only if layout changed it and the found text has no "+";
// otherwise the found text is cleaned and returned. An empty formatter leaves numbers as they are.
QString phoneValueForRecord(const QString& value, bool useABPhoneFormats, const PhoneFormatter& format)
{
    auto laidOut = [&](const QString& number) { return useABPhoneFormats && format ? format(number) : number; };
    const qsizetype marker = value.indexOf(engine::phoneValueMarker);
    if (marker < 0)
        return laidOut(value);
    const QString number = value.left(marker);
    QString found = value.mid(marker + engine::phoneValueMarker.size());
    // Anything from a second marker on is dropped, so only the first found text counts.
    if (const qsizetype next = found.indexOf(engine::phoneValueMarker); next >= 0)
        found.truncate(next);

    QString candidate;
    const qsizetype extension = extensionMarkPosition(found);
    if (extension < 0)
        candidate = laidOut(number);
    else if (useABPhoneFormats)
        candidate = laidOut(found.left(extension).trimmed()) + QStringLiteral(" ") + found.mid(extension);
    else
        candidate = found;
    if (!found.contains(u'+') && candidate != number)
        return candidate;
    return utilities::clean(found);
}

// Copies each result key into the record, with special handling for streets, URLs and phones. The
// return value tells whether a key containing "Email" was present, whatever its value.
bool applyResultKeys(const QVariantMap& result, QVariantMap& record, bool useABPhoneFormats, const PhoneFormatter& format)
{
    bool hadEmail = false;
    for (auto it = result.cbegin(); it != result.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        if (key == engine::ResultKey::homeAddrStreet || key == engine::ResultKey::workAddrStreet) {
            const QString street = textValue(value);
            // The part before the first dot names the address map that receives street1 and
            // street2.
            const QString mapKey = key.left(key.indexOf(u'.'));
            QStringList lines;
            if (street.contains(kCR))
                lines = street.split(kCR);
            else if (street.contains(u'\n'))
                lines = street.split(u'\n');
            const bool two = lines.size() >= 2;
            utilities::setValueForKeyPath(record, mapKey + QStringLiteral(".street1"),
                                          two ? lines.at(0) : (street.isNull() ? QStringLiteral("") : street));
            // street2 is written even for a one-line street, so a value already in the record does
            // not remain beside the new street1.
            utilities::setValueForKeyPath(record, mapKey + QStringLiteral(".street2"),
                                          two ? lines.at(1) : QStringLiteral(""));
        } else if (key.contains(QStringLiteral("URL"))) {
            utilities::setValueForKeyPath(
                record, key, utilities::replaceAllLiteral(textValue(value), QStringLiteral("////"), QStringLiteral("//"), false));
        } else if (key.contains(QStringLiteral("Phone"))) {
            utilities::setValueForKeyPath(record, key, phoneValueForRecord(textValue(value), useABPhoneFormats, format));
        } else {
            utilities::setValueForKeyPath(record, key, value);
            if (key.contains(QStringLiteral("Email")))
                hadEmail = true;
        }
    }
    return hadEmail;
}

// Fills placeholders in the opportunity name; a name without "%*" is left alone. Parts absent from
// the result become empty, and apostrophes are removed from the whole name after filling: "%*First
// %*Last" with Ann and O'Hara gives "Ann OHara".
void fillOpportunityName(QVariantMap& record, const QVariantMap& result)
{
    if (!record.contains(ContactKey::opportunityName))
        return;
    QString name = text(record, ContactKey::opportunityName);
    if (!name.contains(QStringLiteral("%*")))
        return;
    auto part = [&](const QString& key) {
        const QString value = textValue(result.value(key));
        return value.isNull() ? QStringLiteral("") : value;
    };
    name = utilities::replaceAllLiteral(name, QStringLiteral("%*First"), part(engine::ResultKey::nameFirst), false);
    name = utilities::replaceAllLiteral(name, QStringLiteral("%*Last"), part(engine::ResultKey::nameLast), false);
    name = utilities::replaceAllLiteral(name, QStringLiteral("%*Org"), part(engine::ResultKey::org), false);
    name.remove(u'\'');
    record.insert(ContactKey::opportunityName, name);
}

// Splits at the first " at ", in any case, when just one of the two fields is filled: a job of
// "Engineer at Acme" with no organization becomes "Engineer" and "Acme". With both filled or both
// empty nothing changes.
void splitOrganizationAndJob(QVariantMap& record)
{
    const QString at = QStringLiteral(" at ");
    const QString org = text(record, ContactKey::org);
    const QString job = text(record, ContactKey::job);
    if (org.isEmpty() && !job.isEmpty()) {
        const qsizetype p = job.indexOf(at, 0, Qt::CaseInsensitive);
        if (p >= 0) {
            record.insert(ContactKey::job, job.left(p));
            record.insert(ContactKey::org, job.mid(p + at.size()));
        }
    } else if (!org.isEmpty() && job.isEmpty()) {
        const qsizetype p = org.indexOf(at, 0, Qt::CaseInsensitive);
        if (p >= 0) {
            record.insert(ContactKey::job, org.left(p));
            record.insert(ContactKey::org, org.mid(p + at.size()));
        }
    }
}

ResultApplication::ResultApplication(platform::UserDefaults& ud, ContactRecord& record, ContactAnalyzer& analyzer,
                                     PhoneFormatter format, SmsLookup& sms)
    : ud_(ud), record_(record), analyzer_(analyzer), format_(std::move(format)), sms_(sms)
{
}

// Completes a record after applyResultKeys has run on it. The step order matters: notes are stored
// before the flagged note is put on top, and an address found in that note stops the citation's
// sender from being used.
void ResultApplication::finishRecord(QVariantMap& record, bool hadEmail)
{
    CaptureState& state = record_.state();
    splitOrganizationAndJob(record);

    // Notes: flagged note, slogan, the result's or default notes, source text, citation.
    QString notes = text(record, ContactKey::notes);
    const QString slogan = text(record, ContactKey::slogan);
    if (!slogan.isEmpty())
        notes = joinedNotes(slogan, notes);
    state.includeSourceDataEnabled = !state.sourceData.isEmpty();
    if (!state.sourceData.isEmpty() && ud_.boolForKey(QStringLiteral("includeSourceData"))) {
        notes = joinedNotes(notes, state.sourceData);
        state.notesIncludeSourceData = true;
    } else {
        state.notesIncludeSourceData = false;
    }
    state.includeCitationEnabled = !state.citationData.isEmpty();
    if (!state.citationData.isEmpty() && ud_.boolForKey(QStringLiteral("includeCitationData"))) {
        if (notes.isEmpty())
            record.insert(ContactKey::notes, state.citationData);
        else if (!notes.contains(state.citationData))
            record.insert(ContactKey::notes, joinedNotes(notes, state.citationData));
        else
            record.insert(ContactKey::notes, notes);
        state.notesIncludeCitation = true;
    } else {
        state.notesIncludeCitation = false;
        if (!notes.isEmpty())
            record.insert(ContactKey::notes, notes);
    }
    if (!state.flaggedNote.isEmpty()) {
        QString flagged = state.flaggedNote;
        // An address in the flagged note moves to the email field, and the note keeps the text
        // around it.
        if (!hadEmail && engine::containsEmailAddress(flagged)) {
            const engine::EmailAddressParts parts = engine::extractEmailAddressParts(flagged, true);
            if (!parts.email.isEmpty()) {
                record.insert(unlabelledEmailKey(ud_), parts.email);
                flagged = parts.pre + QStringLiteral(" ") + parts.post;
                hadEmail = true;
            }
        }
        // Reads the notes back from the record because the branches above may have added the
        // citation there without updating the local string.
        record.insert(ContactKey::notes, joinedNotes(flagged, text(record, ContactKey::notes)));
    }

    // The sender of the citation.
    if (!hadEmail && ud_.boolForKey(QStringLiteral("augmentEmailAddress")) && !state.augmentedEmailAddress.isEmpty()) {
        // Reduces "Ann <a@b>" to "a@b": open is 4, close is 8, so 3 characters are taken from 5.
        // Without a complete pair of brackets the text is used whole. The short form is kept in
        // the state, so a later row finds no brackets and uses it as it is.
        const qsizetype open = state.augmentedEmailAddress.indexOf(u'<');
        const qsizetype close = open < 0 ? -1 : state.augmentedEmailAddress.indexOf(u'>', open + 1);
        if (close > open && open >= 0)
            state.augmentedEmailAddress = state.augmentedEmailAddress.mid(open + 1, close - open - 1);
        const QString key = unlabelledEmailKey(ud_);
        record.insert(key, state.augmentedEmailAddress);
        (key == ContactKey::homeEmail ? state.homeEmailFromCitation : state.workEmailFromCitation) = true;
    }

    // The SMS address of the mobile number.
    QString sms = QStringLiteral("");
    if (record.value(ContactKey::captureSMS).toBool())
        sms = smsEmailAddress(text(record, ContactKey::mobilePhone), sms_);
    // Stored even when empty, so an address from the template does not outlast a record that has
    // SMS capture off.
    record.insert(ContactKey::smsEmail, sms);

    if (record.value(ContactKey::useFirstForNickname).toBool())
        utilities::setValueForKeyPath(record, QStringLiteral("nameDict.nick"),
                                      utilities::valueForKeyPath(record, QStringLiteral("nameDict.first")));
}

void ResultApplication::processSingleContact()
{
    CaptureState& state = record_.state();
    const CaptureLog log(ud_, state.extractionDebugging);
    log.entry(QStringLiteral("processSingleContact"));
    state.homeEmailFromCitation = false;
    state.workEmailFromCitation = false;

    const QVariantMap result = analyzer_.analyzeString(
        ud_.boolForKey(QStringLiteral("useDaylite")) ? state.expressPastedString : state.sourceData);
    state.lastResult = result;
    // A reference, so every change below lands directly in the current contact.
    QVariantMap& record = state.currentCVContact;
    // Done before the empty check, so placeholders are cleared from the name even when the
    // analyzer finds nothing.
    fillOpportunityName(record, result);
    if (result.isEmpty())
        return;
    const bool hadEmail = applyResultKeys(result, record, ud_.boolForKey(QStringLiteral("useABPhoneFormats")), format_);
    finishRecord(record, hadEmail);

    // Links of the rich text that belong to no known service.
    const QString extra = textValue(state.socialDictionary.value(QStringLiteral("extra")));
    if (extra.isEmpty())
        return;
    const bool workEmpty = text(record, ContactKey::workURL).isEmpty();
    const bool homeEmpty = text(record, ContactKey::homeURL).isEmpty();
    if (!workEmpty && !homeEmpty) {
        // Both URL fields are taken, so the links go above the finished notes, including any
        // flagged note.
        record.insert(ContactKey::notes, extra + kCR + text(record, ContactKey::notes));
        return;
    }
    // Links are parted by carriage returns. With both fields empty, two links fill work and then
    // home; with a single link, home gets an empty string.
    const QStringList parts = extra.split(kCR);
    if (workEmpty)
        record.insert(ContactKey::workURL, parts.size() == 1 ? extra : parts.at(0));
    if (homeEmpty)
        record.insert(ContactKey::homeURL, parts.value(1, QStringLiteral("")));
}

void ResultApplication::processExpressString()
{
    if (record_.state().isTabData)
        processRowStrings();
    else
        processSingleContact();
}

// Builds one record per row and replaces tabDataArray with them at the end. Each row that is
// completed passes through finishRecord, which sets the four include flags again.
void ResultApplication::processRowStrings()
{
    CaptureState& state = record_.state();
    state.notesIncludeSourceData = ud_.boolForKey(QStringLiteral("includeSourceData"));
    state.includeSourceDataEnabled = true;
    state.includeCitationEnabled = !state.citationData.isEmpty();
    state.notesIncludeCitation = !state.citationData.isEmpty() && ud_.boolForKey(QStringLiteral("includeCitationData"));

    record_.setupNewContact();
    // Bound after setupNewContact, so it refers to the fresh contact whose defaults each row
    // begins with.
    const QVariantMap& contactTemplate = state.currentCVContact;
    const bool useABPhoneFormats = ud_.boolForKey(QStringLiteral("useABPhoneFormats"));
    const CaptureLog log(ud_, state.extractionDebugging);
    QVariantList records;
    records.reserve(state.tabDataRowStringsArray.size());
    for (const QString& row : state.tabDataRowStringsArray) {
        log.value(QStringLiteral("processRowStrings"), QStringLiteral("workString"), row);
        if (row.isEmpty())
            continue;
        const QVariantMap result = analyzer_.analyzeString(row);
        state.lastResult = result;
        // Skipped rows leave no gap: rows "A", "" and "B" give at most two records, so positions
        // in tabDataArray need not match those of the row strings.
        if (result.isEmpty())
            continue;
        // Each row works on its own deep copy, so nested values set for one row, such as names and
        // addresses, cannot reach the template or the next row.
        QVariantMap record = utilities::deepCopy(contactTemplate);
        fillOpportunityName(record, result);
        const bool hadEmail = applyResultKeys(result, record, useABPhoneFormats, format_);
        finishRecord(record, hadEmail);
        records.append(record);
    }
    state.tabDataArray = records;
}

} // namespace carvello::capture
