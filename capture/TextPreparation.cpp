/*
 * Prepares captured text for extraction and sends the result to be saved or shown.
 * preflightPanelString() runs the steps in a fixed order: normalise, cut flagged notes, join
 * labels, decide between one contact and rows; carvelloWithClipText() then has ResultApplication
 * fill the records. The steps share the CaptureState held by the ContactRecord, so each field must
 * be set before the step that reads it. reextract() and the mode toggles feed the panel's edited
 * source text through the same path again.
 */
#include "capture/TextPreparation.h"

#include "capture/CaptureLog.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"

#include <algorithm>

namespace carvello::capture {

namespace {

using utilities::format;
using utilities::replaceAllLiteral;

// normalizeCapturedText() leaves carriage returns as the line break, and the note cuts rely on
// that. Line feeds matter only for text that comes by another way.
const QString kCR = QStringLiteral("\r");
const QString kLF = QStringLiteral("\n");

// Ignores case just as the split by record delimiter does, so a delimiter made of letters is
// counted and split alike.
qsizetype countOf(const QString& text, const QString& x)
{
    return utilities::occurencesOfSubstringOptions(text, x, utilities::SearchOption::CaseInsensitive);
}

// Line feeds go first, so an ending of "\r\n" loses both characters.
QString withoutTrailingBreaks(const QString& text)
{
    return utilities::removeTrailingXs(utilities::removeTrailingXs(text, kLF), kCR);
}

// Only bare commas count. The quoted forms are a clear sign of a table and skip the extra test in
// decideRows().
bool isCommaDelimiter(const QString& delimiter)
{
    return delimiter == QStringLiteral(", ") || delimiter == QStringLiteral(",");
}

// A comma-separated table: at least three lines, each non-empty line with the same count.
bool looksLikeCommaTable(const QString& text, const QString& delimiter, const QString& lineBreak)
{
    const QStringList lines = text.split(lineBreak, Qt::SkipEmptyParts);
    if (lines.size() < 3)
        return false;
    // Ordinary prose rarely has the same number of commas on each line: three lines like "a,b,c"
    // pass with 2 each, while one line with a third comma fails the whole text.
    const qsizetype first = countOf(lines.first(), delimiter);
    return first > 0 && std::all_of(lines.cbegin(), lines.cend(),
                                    [&](const QString& line) { return countOf(line, delimiter) == first; });
}

// The first occurrence of the word (ignoring case), or -1; an empty word never occurs.
qsizetype find(const QString& text, const QString& word)
{
    // indexOf() finds an empty word at position 0, which would make a flag without a word cut the
    // text.
    return word.isEmpty() ? -1 : text.indexOf(word, 0, Qt::CaseInsensitive);
}

// The newer part goes in front: "B" joined to an existing "A" by a carriage return gives "B\rA".
QString joined(const QString& part, const QString& separator, const QString& existing)
{
    return existing.isEmpty() ? part : part + separator + existing;
}

} // namespace

QString normalizeCapturedText(const QString& text)
{
    // Null stays null, whereas text made up only of white space ends as an empty, non-null string.
    if (text.isNull())
        return {};
    // One pass for the line breaks: none of the four forms shares a character with another, so
    // replacing them in turn and replacing them together give the same text.
    const qsizetype n = text.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    // The input length is enough, since each replacement is one character and never longer than
    // what it replaces.
    QString breaks(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(breaks.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // The pair becomes one break; without the extra step its line feed would add a second.
        // "a\r\nb" gives "a\rb".
        if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n') {
            out[written++] = u'\r';
            ++i;
        } else if (c == u'\n' || c == 0x2028) {
            out[written++] = u'\r';
        } else if (c == u' ' && i + 2 < n && in[i + 1] == u'*' && in[i + 2] == u' ') {
            // " * " is taken as a break, so "Ann * Lee" becomes two lines. The three characters
            // are used up together, so in "a * * b" the second star finds no leading space and the
            // result is "a\r* b".
            out[written++] = u'\r';
            i += 2;
        } else {
            out[written++] = c;
        }
    }
    // The edges lose their white space before the no-break spaces become spaces, so those stay.
    const auto edge = [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u' '; };
    qsizetype begin = 0;
    qsizetype end = written;
    while (begin < end && edge(out[begin]))
        ++begin;
    while (end > begin && edge(out[end - 1]))
        --end;
    if (begin == end)
        return QStringLiteral("");
    std::replace(out + begin, out + end, char16_t(0x00A0), char16_t(u' '));
    // The tail is cut first because end counts from the untrimmed start; removing the front first
    // would shift it. This also drops the unused part of the buffer.
    breaks.truncate(end);
    if (begin > 0)
        breaks.remove(0, begin);
    return breaks;
}

// Applies the flags to a working copy of the text, each one searching what the earlier ones left.
// The flags are taken by value because they are sorted here.
FlaggedNoteCut cutNoteFlags(const QString& text, QList<NoteFlag> flags, const QString& flaggedNote)
{
    // Descending order puts a longer word before its own beginning, so "NOTES" is tried before
    // "NOTE". Equal words keep their given order.
    std::stable_sort(flags.begin(), flags.end(), [](const NoteFlag& a, const NoteFlag& b) { return a.word > b.word; });
    FlaggedNoteCut cut{text, flaggedNote};
    QString& t = cut.text;

    auto pass = [&](std::initializer_list<int> modes) {
        for (const NoteFlag& flag : flags) {
            if (std::find(modes.begin(), modes.end(), flag.mode) == modes.end())
                continue;
            const QString& word = flag.word;
            const qsizetype p = find(t, word);
            if (p < 0)
                continue;
            switch (flag.mode) {
            // At the very start the word needs no spaces around it and its later occurrences go
            // too. Elsewhere it must stand between two spaces: "a x b" becomes "a b", but "a x"
            // before a line break stays.
            case 0:
                // The word goes; one space stays where it stood between two others.
                if (p == 0)
                    t = replaceAllLiteral(t, word, QString(), true);
                else
                    t = replaceAllLiteral(t, QStringLiteral(" ") + word + QStringLiteral(" "), QStringLiteral(" "),
                                          true);
                break;
            // Keeps what precedes the word, less the one character before it. For "Ann Lee NOTE
            // call" and the word "NOTE", p is 8, the text becomes "Ann Lee", and mode 3 puts "NOTE
            // call" into the note, word included.
            case 1:
            case 3: {
                const QString rest = t.mid(p);
                t = p == 0 ? QStringLiteral("") : t.left(p - 1);
                if (flag.mode == 3)
                    cut.flaggedNote = joined(rest, QStringLiteral("\r\r"), cut.flaggedNote);
                break;
            }
            // Keeps what follows the word, which itself lands in neither part. "call Bob NOTE Ann"
            // leaves " Ann", and mode 4 notes "call Bob ".
            case 2:
            case 4: {
                const QString before = t.left(p);
                t = t.mid(p + word.size());
                if (flag.mode == 4)
                    cut.flaggedNote = joined(before, QStringLiteral("\r\r"), cut.flaggedNote);
                break;
            }
            case 13:
            case 14: {
                if (p + word.size() >= t.size())
                    break; // a word that ends the text leaves it alone
                // The cut runs from the word to the end of its line, break included: "Ann\rNOTE
                // vip\rLee" becomes "Ann\rLee". On the last line there is no break to take, so the
                // one before the word remains.
                const qsizetype lineEnd = t.indexOf(kCR, p);
                const QString removed = lineEnd < 0 ? t.mid(p) : t.mid(p, lineEnd - p + 1);
                t = lineEnd < 0 ? t.left(p) : t.left(p) + t.mid(lineEnd + 1);
                if (flag.mode == 14) {
                    // The break is taken off because joined() supplies its own between note parts.
                    const QString part = removed.endsWith(kCR) ? removed.chopped(1) : removed;
                    cut.flaggedNote = joined(part, kCR, cut.flaggedNote);
                }
                break;
            }
            default:
                break;
            }
        }
    };
    // Tails go first, then heads, then single lines. A word that stood in a part already cut is no
    // longer found by a later pass.
    pass({0, 1, 3});
    pass({2, 4});
    pass({13, 14});
    return cut;
}

namespace {

// Whether a label's colon stands right before a line break (a space between allowed).
bool holdsLabelBreak(const QString& text)
{
    for (qsizetype p = text.indexOf(u':'); p >= 0; p = text.indexOf(u':', p + 1)) {
        qsizetype next = p + 1;
        // Skips a single space only, matching the forms joinLabels() replaces; a colon followed by
        // two spaces does not count.
        if (next < text.size() && text.at(next) == u' ')
            ++next;
        if (next < text.size() && (text.at(next) == u'\n' || text.at(next) == u'\r'))
            return true;
    }
    return false;
}

} // namespace

QString joinLabels(const QString& text)
{
    // Most texts have no label before a break: then nothing is searched four times.
    if (!holdsLabelBreak(text))
        return text;
    QString out = text;
    // Brings a value up beside its label: "Phone:\r555" becomes "Phone: 555". Breaks joined here
    // no longer count as lines in decideRows().
    for (const char* label : {": \n", ":\n", ": \r", ":\r"})
        out = replaceAllLiteral(out, QString::fromLatin1(label), QStringLiteral(": "), false);
    return out;
}

// Decides by counting: d delimiters, r record delimiters and l line breaks. Tabs are preferred;
// the comma forms are looked at only when the text has none.
RowsVerdict decideRows(const QString& text, const QString& recordDelimiter)
{
    RowsVerdict verdict;
    QString delimiter = QStringLiteral("\t");
    qsizetype d = countOf(text, delimiter);
    if (d == 0) {
        // The quoted forms come before the bare ones because they contain them: a text with "\",
        // \"" would also match ", ".
        for (const char* candidate : {"\", \"", "\",\"", ", ", ","}) {
            const QString form = QString::fromLatin1(candidate);
            if (text.contains(form)) {
                delimiter = form;
                d = countOf(text, form);
                break;
            }
        }
    }
    // An empty setting means no record delimiter and must not reach the search or the split.
    const qsizetype r = recordDelimiter.isEmpty() ? 0 : countOf(text, recordDelimiter);
    const QString lineBreak = text.contains(kCR) ? kCR : kLF;
    const qsizetype l = countOf(text, lineBreak);
    const qsizetype p = text.indexOf(lineBreak);

    auto oneContact = [&](const QString& t) {
        verdict.rows = false;
        verdict.text = t;
        return verdict;
    };
    // The record delimiter overrides the counting below. Empty parts are kept, so a delimiter at
    // the very end yields an empty last row.
    if (r > 0) {
        verdict.rows = true;
        verdict.byRecordDelimiter = true;
        verdict.rowTexts = text.split(recordDelimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive);
        return verdict;
    }
    if (l == 0 || d < l)
        return oneContact(withoutTrailingBreaks(text));

    // The row rule, with d >= l >= 1.
    const bool commas = isCommaDelimiter(delimiter);
    // With a single break both lines must hold equally many delimiters, or the text is one
    // contact.
    if (l == 1 && countOf(text.left(p), delimiter) != countOf(text.mid(p), delimiter))
        return oneContact(withoutTrailingBreaks(text));
    const qsizetype q = d / l;
    // Rows need more than two delimiters per break, plus a high average or a count that fits a
    // grid. Five lines of four columns without a final break have d = 15 and l = 4: q is 3, and 15
    // % 5 == 0 accepts them. With d = 11 and l = 4 no condition fits.
    const bool rows = d > 2 * l && (d > 4 * l || q * l == d || q * l == d - 1 || d % (l + 1) == 0);
    // Bare commas also occur in plain text, so they must pass the stricter line-by-line test as
    // well.
    if (rows && (!commas || looksLikeCommaTable(text, delimiter, lineBreak))) {
        verdict.rows = true;
        // Other delimiters are turned into tabs, so that rows leave here in one form.
        const QString tabbed = delimiter == QStringLiteral("\t")
                                   ? text
                                   : replaceAllLiteral(text, delimiter, QStringLiteral("\t"), true);
        verdict.rowTexts = tabbed.split(lineBreak);
        return verdict;
    }
    // Commas belong to the contact's own text (names, titles, firms): kept.
    if (commas)
        return oneContact(withoutTrailingBreaks(text));
    // An even count keeps the text with its delimiters, as with d = 8 and l = 4. With d = 7 and l
    // = 4 neither product fits, and the delimiters are removed below without a space in their
    // place.
    if (q * l == d || (l + 1) * q == d)
        return oneContact(text);
    return oneContact(replaceAllLiteral(withoutTrailingBreaks(text), delimiter, QString(), true));
}

TextPreparation::TextPreparation(platform::UserDefaults& ud, ContactRecord& record, ResultApplication& application,
                                 const NoteFlagSource& noteFlags, RecordDisplay& display, RecordSaver& saver,
                                 CaptureHooks& hooks)
    : ud_(ud)
    , record_(record)
    , application_(application)
    , noteFlags_(noteFlags)
    , display_(display)
    , saver_(saver)
    , hooks_(hooks)
{
}

void TextPreparation::preflightPanelString(const QString& given)
{
    // reextract() passes the state's own sourceData by reference. This copy keeps the text
    // whatever setupNewContact() does to the state.
    const QString x = given.isNull() ? QStringLiteral("") : given;
    CaptureState& state = record_.state();
    // Cleared first, or a single contact captured after a table would take the row branch in
    // carvelloWithClipText().
    state.isTabData = false;
    // Judged on the text as given, so white space alone does not count as blank.
    ud_.setBoolForKey(x.isEmpty(), QStringLiteral("blankContact"));
    record_.setupNewContact();

    QString text = normalizeCapturedText(x);
    // Stored after normalising but before the notes are cut, so the original still contains them.
    state.setOriginalData(text);
    if (ud_.boolForKey(QStringLiteral("useDaylite")) && hooks_.doDayliteSpecial)
        text = hooks_.doDayliteSpecial(text);
    const CaptureLog log(ud_, state.extractionDebugging);
    log.labelled(QStringLiteral("preflightPanelString:"), QStringLiteral("ready to extract"), text);
    // Notes are cut while the breaks still stand. Were "Note:\rAnn" joined first, modes 13 and 14
    // would take "Ann" away with the note.
    text = extractFlaggedNote(text);
    text = joinLabels(text);
    state.sourceData = text;
    state.sourceAttr = text.trimmed();

    const RowsVerdict verdict = decideRows(text, ud_.stringForKey(QStringLiteral("recordDelimiter")));
    if (!verdict.rows) {
        carvelloWithClipText(verdict.text);
        return;
    }
    // The rows and the flag must be in place before carvelloWithClipText(), which chooses its
    // branch by them.
    state.tabDataRowStringsArray = verdict.rowTexts;
    state.isTabData = true;
    log.trace(verdict.byRecordDelimiter ? QStringLiteral("** Tab Data BASED ON CVRecDelimiter**")
                                        : QStringLiteral("** Tab Data **"));
    // Drops the records of an earlier table before the new rows are processed.
    state.tabDataArray.clear();
    state.tabDataArray.reserve(verdict.rowTexts.size());
    carvelloWithClipText(verdict.rowTexts.value(0));
}

QString TextPreparation::extractFlaggedNote(const QString& text)
{
    CaptureState& state = record_.state();
    // In a re-extraction the earlier note is kept, because sourceData was stored after the cut and
    // no longer contains it. Newly found parts are put before it.
    if (!state.isReExtraction) {
        state.flaggedNote = QStringLiteral("");
        state.appendixAttr = QStringLiteral("");
    }
    const FlaggedNoteCut cut = cutNoteFlags(text, noteFlags_.noteFlags(), state.flaggedNote);
    state.flaggedNote = cut.flaggedNote;
    if (!state.flaggedNote.isEmpty())
        state.appendixAttr = state.flaggedNote;
    return cut.text;
}

void TextPreparation::carvelloWithClipText(const QString& text)
{
    CaptureState& state = record_.state();
    const CaptureLog log(ud_, state.extractionDebugging);
    log.entry(QStringLiteral("carvelloWithClipText:"));
    const QString cleaned = utilities::cvClean(text);
    log.trace(text);
    log.trace(cleaned);

    log.entry(QStringLiteral("setExpressPastedString:"));
    state.expressPastedString = cleaned;
    if (state.isTabData) {
        log.value(QStringLiteral("carvelloWithClipText:"), QStringLiteral("[self tabDataRowStringsArray]"),
                  state.tabDataRowStringsArray);
        log.value(QStringLiteral("carvelloWithClipText:"), QStringLiteral("[self tabDataArray]"), state.tabDataArray);
        // The first record of the table becomes the current one; when no record came out, the
        // current contact stays as it was.
        application_.processRowStrings();
        if (!state.tabDataArray.isEmpty())
            state.currentCVContact = state.tabDataArray.first().toMap();
    } else {
        application_.processSingleContact();
    }
    if (log.tracing())
        log.trace(state.txtResults());

    // Auto-save ends here without showing the panel or marking it open.
    if (ud_.boolForKey(QStringLiteral("autoSaveMode"))) {
        if (state.isTabData)
            saver_.saveAllTabContacts();
        else
            saver_.saveNewCVContact();
        return;
    }
    // The order of the tests matters: setDoSafari() is called only for text that squeezes to
    // nothing, and then whatever straightToSafari says.
    if (utilities::squeeze(text).isEmpty() && record_.setDoSafari() && ud_.boolForKey(QStringLiteral("straightToSafari"))) {
        display_.openSocialViews();
        return;
    }
    const bool openDrawer = !ud_.boolForKey(QStringLiteral("blankContact"))
                            && ud_.boolForKey(QStringLiteral("sourceDrawerAutoOpen"));
    display_.showRecord(openDrawer);
    // Lets toggle() know later that there is a panel whose text can be extracted again.
    state.contactPanelIsOpen = true;
}

void TextPreparation::reextract()
{
    // When a field refuses its value, the state and the shown record stay untouched.
    if (!display_.commitEditing())
        return;
    // The text is read back from the display, so that edits made there are what gets extracted.
    record_.state().sourceData = display_.sourceDataText();
    preflightPanelString(record_.state().sourceData);
}

TextPreparation::ModeToggle TextPreparation::toggle(const QString& key, const QString& name, bool reextractWhenOpen)
{
    ModeToggle toggled;
    toggled.on = !ud_.boolForKey(key);
    // Written before the re-extraction, which has to run under the new mode.
    ud_.setBoolForKey(toggled.on, key);
    toggled.title = name + (toggled.on ? QStringLiteral(": On") : QStringLiteral(": Off"));
    if (reextractWhenOpen && record_.state().contactPanelIsOpen)
        reextract();
    return toggled;
}

TextPreparation::ModeToggle TextPreparation::toggleAutoSaveMode()
{
    // No re-extraction here: with auto-save just switched on, it would save the open contact at
    // once.
    return toggle(QStringLiteral("autoSaveMode"), QStringLiteral("AutoSave"), false);
}

TextPreparation::ModeToggle TextPreparation::toggleVacuumMode()
{
    // An open contact is extracted again so that it reflects the new mode.
    return toggle(QStringLiteral("vacuumMode"), QStringLiteral("Vacuum"), true);
}

TextPreparation::ModeToggle TextPreparation::toggleZapMode()
{
    return toggle(QStringLiteral("zapMode"), QStringLiteral("Zap"), true);
}

} // namespace carvello::capture
