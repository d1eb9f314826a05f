/*
 * Writes the lexicon of a language as tab-separated lines ending in a carriage return and reads
 * such text back into Support and Gender rows. On import, importText() splits the text,
 * importFields() picks a handler by the first field, and the handler looks the word up before it
 * inserts, so existing rows are left as they are. Lines of the kinds "label" and "noteFlag" are
 * converted to other kinds or, for some labels, collected in unconvertedLabels_. The remaining
 * functions build an archive name and the text that lists such labels.
 */
#include "model/LexiconFile.h"

#include "model/Gender.h"
#include "model/ManagedObjectContext.h"
#include "model/ReferenceTextFile.h"
#include "model/Support.h"
#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

#include <QFileInfo>

namespace carvello::model::LexiconFile {

using utilities::format;

namespace {

const QString kCR = QStringLiteral("\r");

// Kinds whose four-field rows carry the abbreviation (code) in their fourth field.
const QStringList& hintKinds()
{
    static const QStringList kinds{QStringLiteral("company"), QStringLiteral("job"), QStringLiteral("street")};
    return kinds;
}

const QStringList& labelKinds()
{
    static const QStringList kinds{QStringLiteral("address"), QStringLiteral("name"),  QStringLiteral("email"),
                                   QStringLiteral("phone"),   QStringLiteral("url"),   QStringLiteral("trigger")};
    return kinds;
}

// The order of the export.
const QStringList& exportKinds()
{
    static const QStringList kinds{QStringLiteral("company"), QStringLiteral("job"),   QStringLiteral("street"),
                                   QStringLiteral("name"),    QStringLiteral("address"), QStringLiteral("email"),
                                   QStringLiteral("phone"),   QStringLiteral("url"),   QStringLiteral("trigger")};
    return kinds;
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Pairs the characters that open a note flag with the mode number stored for them; the prefix is
// cut off the word, so the number alone keeps that information.
struct NoteFlagPrefix {
    const char* prefix;
    int mode;
};

// In the order they are tested; the first that the probe begins with decides.
constexpr NoteFlagPrefix kNoteFlagPrefixes[] = {
    {"-", 1},      {"%@-", 2},    {"%@", 4},     {"%DCC@", 5}, {"%DCC#", 6},  {"%DCK@", 7},
    {"%DCK#", 8},  {"%DOC@", 9},  {"%DOC#", 10}, {"%DOK@", 11}, {"%DOK#", 12},
};

} // namespace

QString headerLine()
{
    return QStringLiteral("type\tlanguageCode\tlong\tshort");
}

QString exportTextForLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    QString text = headerLine() + kCR;
    if (!context)
        return text;
    // Title and suffix lines have three fields and leave out empty words. The Support lines
    // further down have six, which is the count storeSupportRow() needs to read back code, intVal
    // and subType.
    const auto appendGender = [&](const QString& type, const QList<Gender*>& rows) {
        for (const Gender* row : rows) {
            if (!row->stringVal().isEmpty())
                text += format("%@\t%@\t%@\r", type, orEmpty(language), row->stringVal());
        }
    };
    appendGender(QStringLiteral("title"), Gender::allPrefixesForLanguageInContext(language, context));
    appendGender(QStringLiteral("suffix"), Gender::allSuffixesForLanguageInContext(language, context));
    for (const QString& kind : exportKinds()) {
        for (const Support* row : Support::allForTypeForLanguageInContext(kind, language, context))
            text += format("%@\t%@\t%@\t%@\t%i\t%i\r", kind, orEmpty(language), orEmpty(row->stringVal()),
                           orEmpty(row->code()), row->intVal(), row->subType());
    }
    return text;
}

TriggerWord triggerWordFromNoteFlag(const QString& word)
{
    const qsizetype length = word.size();
    // The probe limits which prefixes can match: 1 character for a word of two, 3 for three to
    // five, 5 beyond that. "%DCC@Tax" is probed as "%DCC@" and gives "Tax" with mode 5, while
    // "%DCC@" alone is probed as "%DC", matches nothing and is kept whole with mode 3.
    const qsizetype probeLength = length <= 1 ? 0 : length == 2 ? 1 : length <= 5 ? 3 : 5;
    const QString probe = word.left(probeLength);
    // Table order matters where one prefix begins another: "%@-" has to be tested before "%@", or
    // "%@-Tax" would give "-Tax" with mode 4 instead of "Tax" with mode 2.
    for (const NoteFlagPrefix& entry : kNoteFlagPrefixes) {
        const QString prefix = QString::fromLatin1(entry.prefix);
        if (probe.startsWith(prefix))
            return {word.mid(prefix.size()), entry.mode};
    }
    return {orEmpty(word), 3};
}

QString archiveName(const QString& fileName, const QDateTime& when, int number)
{
    const int offsetMinutes = when.offsetFromUtc() / 60;
    // The sign is split off first, because division and remainder of a negative offset would both
    // be negative. An offset of -210 minutes gives 3 and 30, written as "-0330".
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QLatin1Char(' ') + zone;
    // completeBaseName() drops only the last suffix, so "my.list.txt" contributes "my.list".
    return format("%@_%@_%i.zip", QFileInfo(fileName).completeBaseName(), stamp, number);
}

QString unconvertedLabelsReport(const QStringList& words)
{
    QString text = QStringLiteral("Carvello could not assign the correct category to these labels\r"
                                  "Use Preferences/Lexicon/Labels to re-add them\r\r");
    for (const QString& word : words)
        text += word + kCR;
    return text;
}

// The flag only selects the source marks put on new rows. An internal import marks Support and
// Gender rows differently, while a user's file gives both the same mark.
LexiconImporter::LexiconImporter(ManagedObjectContext* context, bool internal)
    : context_(context)
    , supportSource_(internal ? QStringLiteral("userData") : QStringLiteral("userImportFile"))
    , genderSource_(internal ? QStringLiteral("dataBootstrap") : QStringLiteral("userImportFile"))
{
}

void LexiconImporter::importText(const QString& text)
{
    if (!context_)
        return;
    for (const QString& line : ReferenceTextFile::splitLines(text))
        importFields(ReferenceTextFile::splitFields(line));
}

void LexiconImporter::importFields(const QStringList& fields)
{
    // The handlers read fields 0 to 2 without checking, so shorter lines have to end here. Lines
    // of an unknown kind fall through the chain below and are ignored.
    if (fields.size() < 3)
        return;
    const QString& kind = fields.at(0);
    if (kind == QStringLiteral("type") && fields.at(1) == QStringLiteral("languageCode"))
        return;
    if (hintKinds().contains(kind))
        storeSupportRow(fields, true);
    else if (labelKinds().contains(kind))
        storeSupportRow(fields, false);
    else if (kind == QStringLiteral("label"))
        convertLabel(fields);
    else if (kind == QStringLiteral("noteFlag"))
        convertNoteFlag(fields);
    else if (kind == QStringLiteral("title") || kind == QStringLiteral("suffix"))
        storeGenderRow(fields);
}

void LexiconImporter::insertSupport(const QString& kind, const QString& language, const QString& word,
                                    const QVariantMap& extra)
{
    QVariantMap record{{QStringLiteral("type"), kind},
                       {QStringLiteral("languageCode"), language},
                       {QStringLiteral("stringVal"), word},
                       {QStringLiteral("source"), supportSource_}};
    // Entries of extra would replace equal keys of the record; the callers pass only code, intVal
    // and subType, which do not clash with the four above.
    record.insert(extra);
    Support::newRecordFromDictionaryInContext(record, context_);
}

void LexiconImporter::storeSupportRow(const QStringList& f, bool fourFieldCode)
{
    const QString& kind = f.at(0);
    const QString& language = f.at(1);
    const QString& word = f.at(2);
    // A known word keeps its stored code and numbers, even if the line has others. This lookup
    // takes the language before the kind, while the Gender lookup takes the kind first; both are
    // strings, so the compiler would not notice a swap.
    if (Support::lookupInLanguageOfTypeInContext(word, language, kind, context_))
        return;
    QVariantMap extra;
    // The field count decides what is read. "company", "en", "Incorporated", "Inc" stores "Inc" as
    // the code; a fourth field of a label kind is ignored, as is whatever follows the word in a
    // line of five fields.
    if (f.size() == 4 && fourFieldCode) {
        extra.insert(QStringLiteral("code"), f.at(3));
    } else if (f.size() == 6) {
        extra.insert(QStringLiteral("code"), f.at(3));
        extra.insert(QStringLiteral("intVal"), qlonglong(utilities::leadingInteger(f.at(4))));
        extra.insert(QStringLiteral("subType"), qlonglong(utilities::leadingInteger(f.at(5))));
    }
    insertSupport(kind, language, word, extra);
}

void LexiconImporter::convertLabel(const QStringList& f)
{
    if (f.size() != 4)
        return;
    const QString& language = f.at(1);
    const QString& word = f.at(2);
    // The number 1 turns the label into a "phone" row. Other numbers insert nothing: the word is
    // only noted, and only if the language does not have it yet under the lookup without a kind.
    if (utilities::leadingInteger(f.at(3)) == 1) {
        if (!Support::lookupInLanguageOfTypeInContext(word, language, QStringLiteral("phone"), context_))
            insertSupport(QStringLiteral("phone"), language, word, {});
        return;
    }
    if (!Support::lookupInLanguageInContext(word, language, context_))
        unconvertedLabels_.append(word);
}

void LexiconImporter::convertNoteFlag(const QStringList& f)
{
    const QString& language = f.at(1);
    const TriggerWord trigger = triggerWordFromNoteFlag(f.at(2));
    // The check uses the word without its prefix and ignores the mode, so once "-Tax" is stored as
    // "Tax", "%DCC@Tax" of the same language is skipped and mode 1 remains.
    if (Support::lookupInLanguageOfTypeInContext(trigger.word, language, QStringLiteral("trigger"), context_))
        return;
    insertSupport(QStringLiteral("trigger"), language, trigger.word, {{QStringLiteral("intVal"), qlonglong(trigger.mode)}});
}

void LexiconImporter::storeGenderRow(const QStringList& f)
{
    const QString& kind = f.at(0);
    const QString& language = f.at(1);
    const QString& word = f.at(2);
    if (Gender::lookupOfTypeInLanguageInContext(word, kind, language, context_))
        return;
    Gender* row = context_->insertNewObject<Gender>();
    if (!row)
        return;
    row->setSource(genderSource_);
    row->setType(kind);
    row->setLanguageCode(language);
    row->setStringVal(word);
    // No field of the line is read for the sex, so both flags are set. A name that matches only
    // such a row gets "B" from genderOfNameInContext(), which does not decide a name of several
    // parts.
    row->setIsMale(true);
    row->setIsFemale(true);
}

} // namespace carvello::model::LexiconFile
