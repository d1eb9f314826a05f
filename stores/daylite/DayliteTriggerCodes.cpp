/*
 * Looks for trigger codes and trigger words in a captured text and fills the DayLite fields of the
 * record from what it finds. One TriggerRun handles one text: first the opportunity name, the
 * extra fields and the dates, which may cut what they used, then the keywords and categories,
 * which cut nothing. Searches read search_, which never changes, while cuts go to working_, so a
 * piece cut for one field can still be found for another. keep_ is shared by the codes and never
 * reset, so the order of steps decides which codes still cut. The shortened text is returned.
 */
#include "stores/daylite/DayliteTriggerCodes.h"

#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"

namespace carvello::stores::daylite {

namespace {

const QString kLineCode = QStringLiteral("%#");
const QString kWordCode = QStringLiteral("%@");
const QString kDomainCode = QStringLiteral("%$$");
const QString kAddressCode = QStringLiteral("%$");
constexpr qsizetype kLongestLineWord = 30;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Gives an empty but non-null text for a missing value, so callers need to test only for
// emptiness.
QString textOf(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral(""); }

// The text up to its first line feed, else its first carriage return, else the whole.
QString toLineEnd(const QString& text)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        end = text.indexOf(QLatin1Char('\r'));
    return end < 0 ? text : text.left(end);
}

// The kind of line break the text uses: a line feed when it holds one, else a carriage return.
QChar lineBreakOf(const QString& text)
{
    return text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
}

// One run over the captured text: the search text stays as captured, the working text is cut.
class TriggerRun {
public:
    TriggerRun(const QString& originalData, QVariantMap& record, const platform::UserDefaults& ud, const TriggerInputs& inputs)
        : search_(originalData.isNull() ? QStringLiteral("") : originalData), working_(search_), record_(record), ud_(ud), inputs_(inputs)
    {
    }

    // Call once per object: a second run would begin with the working text already cut and keep_
    // possibly set. The number pairs are the row modes for a word trigger and a line trigger.
    QString run()
    {
        opportunityName();
        for (int i = 1; i <= 12; ++i)
            extraField(QStringLiteral("defaultDayliteContactXV%1").arg(i));
        for (int i = 1; i <= 4; ++i)
            extraDateField(QStringLiteral("defaultDayliteContactXDV%1").arg(i));
        keywords(QStringLiteral("contactKeywordArray"), 7, 8, false);
        keywords(QStringLiteral("organizationKeywordArray"), 11, 12, true);
        category(QStringLiteral("contactCategoryName"), inputs_.contactCategoryNamesArray, 5, 6, false);
        category(QStringLiteral("organizationCategoryName"), inputs_.organizationCategoryNamesArray, 9, 10, true);
        return working_;
    }

private:
    // A code's keep mark: the "+" and the character before it end the code; nothing is cut from
    // then on.
    QString withoutKeepMark(const QString& code)
    {
        if (!code.endsWith(QLatin1Char('+')))
            return code;
        keep_ = true;
        // "%#Ref +" becomes "%#Ref". The lower bound matters for a code that is just "+": left()
        // with a negative count would return the whole text.
        return code.left(qMax<qsizetype>(0, code.size() - 2));
    }

    // Also called with empty values; these have no match in cutWholeWord and leave the text alone.
    void cut(const QString& piece)
    {
        if (!keep_)
            working_ = cutWholeWord(working_, piece);
    }

    void tidy()
    {
        // Joins the empty lines that cuts leave behind. The spaced form goes first because
        // removing it can create "\r\r": "a\r \r\rb" becomes "a\r\rb", then "a\rb". The loop is
        // needed since one replace pass turns four returns into two, not one. Line feeds are not
        // touched.
        for (const QString& gap : {QStringLiteral("\r \r"), QStringLiteral("\r\r")}) {
            while (working_.contains(gap))
                working_.replace(gap, QStringLiteral("\r"));
        }
    }

    // The "%#" form: the rest of the trigger's line, or the next non-empty line when that is
    // empty. Null when the trigger is not in the text.
    QString lineValue(const QString& trigger)
    {
        if (trigger.isEmpty())
            return {};
        // Case counts when a trigger is looked up, although cutWholeWord ignores case when it
        // removes the trigger later.
        const qsizetype at = indexOfWholeWord(search_, trigger, 0, Qt::CaseSensitive);
        if (at < 0)
            return {};
        const QString rest = search_.mid(at + trigger.size());
        QString value = toLineEnd(utilities::clean(rest));
        if (!value.isEmpty())
            return value;
        // The trigger ends its line: the next non-empty line.
        QString next = utilities::clean(search_.mid(at + trigger.size() + 1));
        // Decided once, before the leading breaks are removed, so that skipping empty lines and
        // finding the end of the line use the same character.
        const QChar lineBreak = lineBreakOf(next);
        while (next.startsWith(lineBreak))
            next.remove(0, 1);
        next = utilities::clean(next);
        const qsizetype end = next.indexOf(lineBreak);
        return end < 0 ? next : next.left(end);
    }

    void opportunityName()
    {
        const QString nameKey = QStringLiteral("defaultDayliteContactNewOppName");
        if (record_.value(QStringLiteral("defaultDayliteContactNewOpp")).toLongLong() != 1)
            return;
        const QString stored = textOf(record_.value(nameKey));
        // A name typed as plain text is left as it is; only the line and word forms are worked
        // out.
        if (stored.isEmpty() || !(stored.startsWith(kLineCode) || stored.startsWith(kWordCode)))
            return;
        const QString code = withoutKeepMark(stored);
        // Stays empty when the trigger is not found, so the code itself does not remain in the
        // record as the name.
        QString name = QStringLiteral("");
        if (code.startsWith(kLineCode)) {
            const QString trigger = code.mid(2);
            const QString value = lineValue(trigger);
            // Null means that the trigger is absent; an empty value still counts as found, and the
            // trigger is cut.
            if (!value.isNull()) {
                name = value;
                cut(trigger);
                cut(value);
            }
        } else {
            wordValue(code.mid(2), name);
        }
        record_.insert(nameKey, name);
    }

    // The "%@" form; true when the word was found (the value then set).
    bool wordValue(const QString& spec, QString& value)
    {
        // "gold#VIP" means: when "gold" is in the text, the value is "VIP". Without a "#", given
        // stays null and the word itself is the value.
        const qsizetype hash = spec.indexOf(QLatin1Char('#'));
        QString word = hash < 0 ? spec : spec.left(hash);
        QString given = hash < 0 ? QString() : spec.mid(hash + 1);
        if (word.isEmpty() || indexOfWholeWord(search_, word, 0, Qt::CaseSensitive) < 0)
            return false;
        if (!given.isNull()) {
            word = utilities::clean(word);
            given = utilities::clean(given);
        }
        // Both the word and its given value are cut, so a "VIP" elsewhere in the text goes too.
        // Cutting works on working_, while the test above read search_.
        value = given.isNull() ? word : given;
        cut(word);
        if (!given.isNull())
            cut(given);
        return true;
    }

    // The codes come from the settings, the result goes into the record under the same key. A
    // setting that does not begin with "%" changes nothing.
    void extraField(const QString& key)
    {
        const QString stored = ud_.stringForKey(key);
        if (!stored.startsWith(QLatin1Char('%')))
            return;
        // Clears the field before the search, so an earlier value is gone even when no part of the
        // code matches.
        record_.insert(key, QStringLiteral(""));
        for (const QString& part : stored.split(QStringLiteral("||"))) {
            if (part.isEmpty())
                continue;
            // The mark takes effect as soon as its part is read, even if that part's trigger is
            // not in the text.
            const QString code = withoutKeepMark(part);
            bool done = false;
            if (code.startsWith(kLineCode)) {
                const QString trigger = code.mid(2);
                const QString value = lineValue(trigger);
                if (!value.isNull()) {
                    // A line hit does not end the loop: with "%#Tel:||%#Fax:" and both in the
                    // text, the value after "Fax:" is the one that stays. A word hit does end it.
                    record_.insert(key, value);
                    cut(trigger);
                    cut(value);
                }
            } else if (code.startsWith(kWordCode)) {
                QString value;
                if (wordValue(code.mid(2), value)) {
                    record_.insert(key, value);
                    done = true;
                }
            } else if (code.startsWith(kDomainCode)) {
                record_.insert(key, senderDomain());
            } else if (code.startsWith(kAddressCode)) {
                record_.insert(key, inputs_.augmentedEmailAddress.isNull() ? QStringLiteral("") : inputs_.augmentedEmailAddress);
            }
            tidy();
            if (done)
                break;
        }
    }

    void extraDateField(const QString& key)
    {
        const QString stored = ud_.stringForKey(key);
        // Date fields know the line form only. As with line codes in extraField, a later part that
        // is found replaces an earlier one.
        if (!stored.startsWith(kLineCode))
            return;
        record_.insert(key, QStringLiteral(""));
        for (const QString& part : stored.split(QStringLiteral("||"))) {
            const QString code = withoutKeepMark(part);
            if (!code.startsWith(kLineCode))
                continue;
            const QString trigger = code.mid(2);
            const QString value = lineValue(trigger);
            if (value.isNull())
                continue;
            record_.insert(key, value);
            cut(trigger);
            cut(value);
            tidy();
        }
    }

    QString senderDomain() const
    {
        const QString address = inputs_.augmentedEmailAddress;
        const qsizetype at = address.indexOf(QLatin1Char('@'));
        if (at < 0)
            return QStringLiteral("");
        // The dot is searched for behind the at sign, so dots in the local part do not matter. A
        // domain written one.two.three gives "one"; without a dot the whole domain is returned.
        const qsizetype dot = address.indexOf(QLatin1Char('.'), at + 1);
        return dot < 0 ? address.mid(at + 1) : address.mid(at + 1, dot - at - 1);
    }

    // The names the trigger words of the two modes find, in the order of the rows.
    QStringList triggeredNames(int wordMode, int lineMode, bool isKeyword, bool isOrganization) const
    {
        QStringList names;
        for (const capture::NoteFlag& row : inputs_.triggerWords) {
            if (row.mode == wordMode) {
                const qsizetype hash = row.word.indexOf(QLatin1Char('#'));
                const QString word = hash < 0 ? row.word : row.word.left(hash);
                QString name = hash < 0 ? word : row.word.mid(hash + 1);
                if (!isKeyword)
                    name = utilities::clean(name);
                // Unlike the codes, trigger words match in any case and within longer words: the
                // row "gold#VIP" yields "VIP" for a text that holds "Golden".
                if (!word.isEmpty() && search_.contains(word, Qt::CaseInsensitive))
                    names << name;
            } else if (row.mode == lineMode) {
                const QString name = lineWordName(row.word, isKeyword, isOrganization);
                if (!name.isEmpty())
                    names << name;
            }
        }
        return names;
    }

    QString lineWordName(const QString& word, bool isKeyword, bool isOrganization) const
    {
        if (word.isEmpty())
            return {};
        const qsizetype at = search_.indexOf(word, 0, Qt::CaseSensitive);
        if (at < 0)
            return {};
        // For keywords one character after the trigger is skipped, so "Type" in "Type:Gold" reads
        // from "Gold". A category trigger has to include its separator, as nothing is skipped
        // there.
        const qsizetype start = at + word.size() + (isKeyword ? 1 : 0);
        if (start >= search_.size())
            return {};
        QString rest = search_.mid(start);
        if (isOrganization)
            rest = utilities::clean(rest);
        const bool hasBreak = rest.contains(QLatin1Char('\n')) || rest.contains(QLatin1Char('\r'));
        // Without any line break the rest could be running text, so it counts as a name only up to
        // 30 characters. The length is taken before cleaning for contacts and after it for
        // organisations.
        if (!hasBreak)
            return rest.size() <= kLongestLineWord ? utilities::clean(rest) : QString();
        return utilities::clean(toLineEnd(rest));
    }

    void keywords(const QString& key, int wordMode, int lineMode, bool isOrganization)
    {
        // With no triggered name the record is left alone, without even an empty list being added.
        const QStringList names = triggeredNames(wordMode, lineMode, true, isOrganization);
        if (names.isEmpty())
            return;
        QVariantList rows = record_.value(key).toList();
        for (QVariant& row : rows) {
            // toList and toMap return copies, so the changed map must go back into the row and the
            // rows back into the record. Rows that match no name keep the dogroup they had.
            QVariantMap map = row.toMap();
            const QString name = textOf(map.value(QStringLiteral("groupname")));
            for (const QString& wanted : names) {
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    map.insert(QStringLiteral("dogroup"), 1);
            }
            row = map;
        }
        record_.insert(key, rows);
    }

    void category(const QString& key, const QStringList& list, int wordMode, int lineMode, bool isOrganization)
    {
        // A later trigger that matches replaces an earlier one, since only the inner loop stops at
        // a hit.
        for (const QString& wanted : triggeredNames(wordMode, lineMode, false, isOrganization)) {
            for (const QString& entry : list) {
                if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
                    // Stores the list's own spelling: a trigger "gold" with "Gold" in the list
                    // gives "Gold". Names absent from the list are ignored.
                    record_.insert(key, entry);
                    break;
                }
            }
        }
    }

    // Must stay declared before working_, which is initialised from it; members are built in the
    // order of declaration.
    const QString search_;
    QString working_;
    // The references must outlive the object, which holds for the temporary in doDayliteSpecial.
    QVariantMap& record_;
    const platform::UserDefaults& ud_;
    const TriggerInputs& inputs_;
    bool keep_ = false;
};

} // namespace

qsizetype indexOfWholeWord(const QString& text, const QString& piece, qsizetype from, Qt::CaseSensitivity cs)
{
    if (piece.isEmpty())
        return -1;
    // A border is checked only where the piece itself ends in a word character. So "Budget:" is
    // found in "Budget:500", but "Ref" is not found in "Refund" or "Ref_1". After a refused match
    // the search resumes one character further on.
    const bool checkStart = isWordChar(piece.front());
    const bool checkEnd = isWordChar(piece.back());
    for (qsizetype at = text.indexOf(piece, from, cs); at >= 0; at = text.indexOf(piece, at + 1, cs)) {
        const qsizetype end = at + piece.size();
        const bool startOk = !checkStart || at == 0 || !isWordChar(text.at(at - 1));
        const bool endOk = !checkEnd || end == text.size() || !isWordChar(text.at(end));
        if (startOk && endOk)
            return at;
    }
    return -1;
}

QString cutWholeWord(const QString& text, const QString& piece)
{
    QString result = text;
    // Continues at the place of the cut, where the text has closed up, so a match formed there is
    // removed as well. "Ref ref-12 prefer" without "ref" becomes " -12 prefer". Each round
    // shortens the text, so the loop ends.
    for (qsizetype at = indexOfWholeWord(result, piece, 0, Qt::CaseInsensitive); at >= 0;
         at = indexOfWholeWord(result, piece, at, Qt::CaseInsensitive))
        result.remove(at, piece.size());
    return result;
}

QString doDayliteSpecial(const QString& originalData, QVariantMap& record, const platform::UserDefaults& ud,
                         const TriggerInputs& inputs)
{
    return TriggerRun(originalData, record, ud, inputs).run();
}

} // namespace carvello::stores::daylite
