/*
 * Keeps a lexicon of words per kind and language: it declares the entity's columns and named SQL
 * templates, runs those templates for lookups and lists, and inserts new rows. A query names its
 * template and supplies variables, and fetchFromTemplate runs it; single lookups pass through
 * lookupRow and lists through listRows, which turn a failure into null or an empty list. Ordering
 * happens in memory after the fetch, and only in the methods that ask for it. The adding methods
 * put rows into the context and do not save it themselves. Template names, variable names and
 * column names are plain strings, so they must agree throughout.
 */
#include "model/Support.h"

#include "model/ManagedObjectContext.h"
#include "model/TemplateFetch.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

namespace {

// These texts must equal the placeholders in the template conditions, such as :type and :codes.
// kType and kCode also serve as the keys read from a record in newRecordFromDictionaryInContext.
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kLanguage = QStringLiteral("language");
const QString kCode = QStringLiteral("code");
const QString kCodes = QStringLiteral("codes");
// One row of a word lookup. `kind` is null for the lookup over every kind.
Support* lookupRow(const QString& operation, const QString& templateName, const QString& word, const QString& language,
                   const QString& kind, bool typed, ManagedObjectContext* context)
{
    // The typed flag separates a kind that was left out by mistake, which ends here, from a lookup
    // that has no kind on purpose. A null language passes, since the conditions compare it with
    // IS.
    if (word.isNull() || (typed && kind.isNull()) || !context)
        return nullptr;
    QVariantMap variables{{kValue, word}, {kLanguage, language}};
    if (typed)
        variables.insert(kType, kind);
    // The missing template is tested first below, because such a result is also not ok and would
    // otherwise be logged as an ordinary fetch error.
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(context, templateName, variables);
    if (fetch.templateMissing) {
        logAlways(format("%@ : Caught %@: %@", operation, QStringLiteral("MissingTemplate"), fetch.result.error.message));
        return nullptr;
    }
    if (!fetch.result.ok) {
        if (typed)
            logAlways(format("Fetch SupportValue:%@ ForType:%@ returning error: %@", word, kind,
                             fetch.result.error.description()));
        else
            logAlways(format("Fetch SupportValue:%@ returning error: %@", word, fetch.result.error.description()));
        return nullptr;
    }
    // Refers into the local fetch, so the list must not outlive this function; only the row
    // pointer leaves it.
    const QList<CarvelloManagedObject*>& rows = fetch.result.objects;
    if (rows.isEmpty())
        return nullptr;
    // A plain word should match one row, so a second match is worth a log line, yet the first row
    // is still the answer. A pattern such as "Str*" may well match several rows and is not logged.
    if (rows.size() > 1 && !word.contains(QLatin1Char('*'))) {
        if (typed)
            logAlways(format("Fetch SupportValue:%@ InLanguage:%@ ForType:%@ returns >1 (%i)", word, language, kind,
                             rows.size()));
        else
            logAlways(format("Fetch SupportValue:%@ InLanguage:%@ returns >1 (%i)", word, language, rows.size()));
    }
    // The cast is unchecked and relies on the template naming the Support entity, as the ones in
    // fetchRequestTemplates do.
    return static_cast<Support*>(rows.first());
}

// The rows of a list template; a failed fetch is logged as "<kind>  -- error: ..." when a kind is
// given, else as "error: ...", and answers no rows.
QList<Support*> listRows(const QString& templateName, const QVariantMap& variables, const QString& kindForLog,
                         ManagedObjectContext* context)
{
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(context, templateName, variables);
    // A missing template gives an empty list without a log line, whereas lookupRow logs that case.
    // Callers cannot tell a failed fetch from one that found nothing.
    if (!fetch.result.ok) {
        if (!fetch.templateMissing) {
            if (kindForLog.isNull())
                logAlways(format("error: %@", fetch.result.error.description()));
            else
                logAlways(format("%@  -- error: %@", kindForLog, fetch.result.error.description()));
        }
        return {};
    }
    QList<Support*> rows;
    rows.reserve(fetch.result.objects.size());
    for (CarvelloManagedObject* object : fetch.result.objects)
        rows.append(static_cast<Support*>(object));
    return rows;
}

// Gives one word per row in the order of the rows, so duplicates stay.
QStringList wordsOf(const QList<Support*>& rows)
{
    QStringList words;
    words.reserve(rows.size());
    for (const Support* row : rows)
        words << row->stringVal();
    return words;
}

// Takes the list by value because the sort rearranges it in place; the caller's list keeps its
// order.
QStringList sortedWordsOf(QList<Support*> rows)
{
    // The comparison goes by code unit, so "Zoo" (Z is 90) comes before "art" (a is 97).
    detail::sortByText(rows, &Support::stringVal);
    return wordsOf(rows);
}

// Both templates take the same two variables, so userOnly changes nothing but the template name.
// The kind is required; a null language selects the rows without one.
QList<Support*> typeAndLanguageRows(const QString& kind, bool userOnly, const QString& language,
                                    ManagedObjectContext* context)
{
    if (kind.isNull() || !context)
        return {};
    return listRows(userOnly ? QStringLiteral("userForTypeAndLanguage") : QStringLiteral("allForTypeAndLanguage"),
                    {{kType, kind}, {kLanguage, language}}, kind, context);
}

QList<Support*> typeRows(const QString& templateName, const QString& kind, ManagedObjectContext* context)
{
    if (kind.isNull() || !context)
        return {};
    return listRows(templateName, {{kType, kind}}, kind, context);
}

// The kinds are written into these templates, so the language is the one variable. The null text
// handed to listRows makes a failure log as "error: ..." without a kind in front.
QList<Support*> languageRows(const QString& templateName, const QString& language, ManagedObjectContext* context)
{
    if (!context)
        return {};
    return listRows(templateName, {{kLanguage, language}}, QString(), context);
}

} // namespace

// Builds the entity from the base columns plus six of its own. The factory lets the model layer
// create a Support behind a base pointer, which is what makes the casts from fetched objects to
// Support valid.
EntityDescription Support::entityDescription()
{
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new Support); });
    // Each slot is tied here to a column name: the accessors go by slot, while the template
    // conditions and setValue go by name. Renaming a column therefore means changing those strings
    // too. The first index fits the conditions on kind and language, the second those on kind and
    // code.
    entity.attribute(TypeSlot, QStringLiteral("type"), AttributeType::Text)
        .attribute(StringValSlot, QStringLiteral("stringVal"), AttributeType::Text)
        .attribute(CodeSlot, QStringLiteral("code"), AttributeType::Text)
        .attribute(IntValSlot, QStringLiteral("intVal"), AttributeType::Integer)
        .attribute(SubTypeSlot, QStringLiteral("subType"), AttributeType::Integer)
        .attribute(LanguageCodeSlot, QStringLiteral("languageCode"), AttributeType::Text)
        .index(QStringLiteral("Support_type_language"), QStringLiteral("\"type\", \"languageCode\""))
        .index(QStringLiteral("Support_type_code"), QStringLiteral("\"type\", \"code\""));
    return entity;
}

// Pairs each template name used by the queries with its SQL condition. A method that asks for a
// name not listed here gets the missing-template result.
QList<FetchRequestTemplate> Support::fetchRequestTemplates()
{
    const QString entity = entityName();
    // Words are matched without regard to case, "*" a wildcard; kinds, languages and codes
    // compare exactly. "IS" lets an absent language find the rows without one.
    const QString byWord = QStringLiteral(
        "\"type\" = :type AND \"languageCode\" IS :language AND ") + detail::wordMatchCondition();
    // Shared by two templates, so that the labels with a slash are always a subset of the
    // non-phone labels.
    const QString nonPhoneKinds = QStringLiteral("\"type\" IN ('name', 'address', 'email', 'url')");
    // For inCodeArrayForType, json_each turns one variable into a row per code, so the SQL stays
    // the same for any number of codes; :codes has to reach SQLite as a JSON array. An empty array
    // matches no row.
    return {
        {QStringLiteral("supportValueForTypeInLanguage"), entity, byWord, {}},
        {QStringLiteral("replaceSupportValueForTypeInLanguage"), entity, byWord, {}},
        {QStringLiteral("supportValueInLanguage"), entity,
         QStringLiteral("\"languageCode\" IS :language AND ") + detail::wordMatchCondition(), {}},
        {QStringLiteral("allForTypeAndLanguage"), entity, QStringLiteral("\"type\" = :type AND \"languageCode\" IS :language"), {}},
        // The user's own words: every source but the shipped data and the copies made from English.
        {QStringLiteral("userForTypeAndLanguage"), entity,
         QStringLiteral("\"type\" = :type AND \"languageCode\" IS :language AND \"source\" IN "
                        "('userTextFile', 'userImportFile', 'userData', 'userAddition', 'ManualUserEntry')"),
         {}},
        {QStringLiteral("allPhoneLabelsInLanguage"), entity,
         QStringLiteral("\"type\" = 'phone' AND \"languageCode\" IS :language"), {}},
        {QStringLiteral("allNonPhoneLabelsInLanguage"), entity, nonPhoneKinds + QStringLiteral(" AND \"languageCode\" IS :language"), {}},
        {QStringLiteral("allLabelsInLanguage"), entity,
         QStringLiteral("\"type\" IN ('name', 'address', 'email', 'url', 'phone') AND \"languageCode\" IS :language"), {}},
        {QStringLiteral("allLabelsInLanguageWithSlashes"), entity,
         nonPhoneKinds + QStringLiteral(" AND \"languageCode\" IS :language AND instr(\"stringVal\", '/') > 0"), {}},
        {QStringLiteral("stringForCodeUsingType"), entity, QStringLiteral("\"type\" = :type AND \"code\" = :code"), {}},
        {QStringLiteral("inCodeArrayForType"), entity,
         QStringLiteral("\"type\" = :type AND \"code\" IN (SELECT value FROM json_each(:codes))"), {}},
        {QStringLiteral("allStringValuesForType"), entity, QStringLiteral("\"type\" = :type"), {}},
        {QStringLiteral("allCodeValuesForType"), entity, QStringLiteral("\"type\" = :type"), {}},
    };
}

QList<Support*> Support::allInContext(ManagedObjectContext* context)
{
    return castList<Support>(CarvelloManagedObject::allInContext(entityName(), context));
}

Support* Support::lookupInLanguageOfTypeInContext(const QString& word, const QString& language, const QString& kind,
                                                  ManagedObjectContext* context)
{
    // The first argument is used only in the log line for a missing template. Passing true makes a
    // null kind end the lookup instead of widening it to all kinds.
    return lookupRow(QStringLiteral("lookupInLanguageOfTypeInContext"), QStringLiteral("supportValueForTypeInLanguage"),
                     word, language, kind, true, context);
}

Support* Support::lookupReplacementInLanguageOfTypeInContext(const QString& word, const QString& language,
                                                             const QString& kind, ManagedObjectContext* context)
{
    return lookupRow(QStringLiteral("lookupReplacementInLanguageOfTypeInContext"),
                     QStringLiteral("replaceSupportValueForTypeInLanguage"), word, language, kind, true, context);
}

Support* Support::lookupInLanguageInContext(const QString& word, const QString& language, ManagedObjectContext* context)
{
    // Must pass false: with true, the null kind would make lookupRow return null for every word.
    return lookupRow(QStringLiteral("lookupInLanguageInContext"), QStringLiteral("supportValueInLanguage"), word,
                     language, QString(), false, context);
}

QList<Support*> Support::allForTypeForLanguageInContext(const QString& kind, const QString& language,
                                                        ManagedObjectContext* context)
{
    QList<Support*> rows = typeAndLanguageRows(kind, false, language, context);
    detail::sortByText(rows, &Support::stringVal);
    return rows;
}

QStringList Support::allStringValuesForTypeUserOnlyInLanguageInContext(const QString& kind, bool userOnly,
                                                                       const QString& language,
                                                                       ManagedObjectContext* context)
{
    return sortedWordsOf(typeAndLanguageRows(kind, userOnly, language, context));
}

QStringList Support::allCodeTabStringValuesForTypeUserOnlyInLanguageInContext(const QString& kind, bool userOnly,
                                                                              const QString& language,
                                                                              ManagedObjectContext* context)
{
    // Sorted by word before the lines are built, although the code stands first in each line: code
    // "Z" with "Alley" comes before code "A" with "Street".
    QList<Support*> rows = typeAndLanguageRows(kind, userOnly, language, context);
    detail::sortByText(rows, &Support::stringVal);
    QStringList lines;
    lines.reserve(rows.size());
    for (const Support* row : rows)
        lines << format("%@\t%@", row->code(), row->stringVal());
    return lines;
}

QList<Support*> Support::allLowerStringValuesForTypeInLanguageInContext(const QString& kind, const QString& language,
                                                                        ManagedObjectContext* context)
{
    // The words come back as stored, neither lower-cased nor sorted.
    return typeAndLanguageRows(kind, false, language, context);
}

QStringList Support::allPhoneLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    return wordsOf(languageRows(QStringLiteral("allPhoneLabelsInLanguage"), language, context));
}

QStringList Support::allNonPhoneLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    return wordsOf(languageRows(QStringLiteral("allNonPhoneLabelsInLanguage"), language, context));
}

QStringList Support::allNonPhoneLabelsWithSlashInLanguageInContext(const QString& language,
                                                                   ManagedObjectContext* context)
{
    return sortedWordsOf(languageRows(QStringLiteral("allLabelsInLanguageWithSlashes"), language, context));
}

QStringList Support::allLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    return wordsOf(languageRows(QStringLiteral("allLabelsInLanguage"), language, context));
}

QStringList Support::allStringValuesForCodesForTypeInContext(const QStringList& codes, const QString& kind,
                                                             ManagedObjectContext* context)
{
    // An empty list of codes is let through; the query then simply finds nothing.
    if (kind.isNull() || !context)
        return {};
    return sortedWordsOf(listRows(QStringLiteral("inCodeArrayForType"), {{kType, kind}, {kCodes, codes}}, kind, context));
}

QVariantList Support::allStringDictionariesForTypeInContext(const QString& kind, ManagedObjectContext* context)
{
    // Each word is wrapped in its own map under "name", and words that occur in several rows
    // appear as often.
    QVariantList dictionaries;
    for (const QString& word : sortedWordsOf(typeRows(QStringLiteral("allStringValuesForType"), kind, context)))
        dictionaries.append(QVariantMap{{QStringLiteral("name"), word}});
    return dictionaries;
}

QStringList Support::allCodesForTypeInContext(const QString& kind, ManagedObjectContext* context)
{
    QList<Support*> rows = typeRows(QStringLiteral("allCodeValuesForType"), kind, context);
    // Sorts by code, not by word. Rows with an empty code stay in the list and come first, and
    // repeated codes are kept.
    detail::sortByText(rows, &Support::code);
    QStringList codes;
    codes.reserve(rows.size());
    for (const Support* row : rows)
        codes << row->code();
    return codes;
}

// Runs the template directly instead of through listRows, because it must tell a failed fetch ("")
// from a code that no row has (the code itself). For "St", no row gives "St", one row gives its
// word, and two rows give "" as the choice would be ambiguous.
QString Support::stringValueForCodeUsingTypeInContext(const QString& code, const QString& kind,
                                                      ManagedObjectContext* context)
{
    if (kind.isNull() || !context)
        return QStringLiteral("");
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, QStringLiteral("stringForCodeUsingType"), {{kType, kind}, {kCode, code}});
    if (!fetch.result.ok)
        return QStringLiteral("");
    if (fetch.result.objects.isEmpty())
        return code;
    if (fetch.result.objects.size() == 1)
        return static_cast<Support*>(fetch.result.objects.first())->stringVal();
    return QStringLiteral("");
}

// Works out the stored form of kind and word first, then looks for a duplicate, and inserts only
// when none is found. The language is stored as given, even when null.
void Support::addValueForTypeInLanguageInContext(const QString& word, const QString& kind, const QString& language,
                                                 ManagedObjectContext* context)
{
    if (word.isNull() || kind.isNull() || !context)
        return;
    // What would be stored; the duplicate check looks under the same kind and word.
    QString storedKind = kind;
    // Kind "label" keeps its name and only the word changes. A kind starting with a capital X
    // becomes "trigger", and the number after the X becomes the mode: "X3" gives 3, but "X5" gives
    // 13 and "X6" gives 14. Other kinds are stored unchanged with mode 0.
    QString storedWord = word;
    qlonglong mode = 0;
    if (kind == QStringLiteral("label")) {
        storedWord = word.toLower();
    } else if (kind.startsWith(QLatin1Char('X'))) {
        storedKind = QStringLiteral("trigger");
        mode = utilities::leadingInteger(kind.mid(1));
        if (mode == 5)
            mode = 13;
        else if (mode == 6)
            mode = 14;
    }
    // Must use the stored kind, since a search under "X3" would miss rows saved as "trigger". The
    // mode plays no part: a word held with mode 3 is not added again for "X5", and its mode stays
    // 3.
    if (lookupInLanguageOfTypeInContext(storedWord, language, storedKind, context))
        return;
    Support* row = context->insertNewObject<Support>();
    if (!row)
        return;
    // This source is one of those listed in userForTypeAndLanguage, so the new word shows up in
    // the userOnly lists.
    row->setSource(QStringLiteral("userAddition"));
    row->setLanguageCode(language);
    row->setCode(QStringLiteral(""));
    row->setType(storedKind);
    row->setStringVal(storedWord);
    row->setIntVal(mode);
}

// Inserts without looking for an equal row, so a caller that wants no duplicates has to check
// beforehand.
void Support::newRecordFromDictionaryInContext(const QVariantMap& record, ManagedObjectContext* context)
{
    using utilities::isAbsent;
    using utilities::textValue;
    // Checked before the insert, so a rejected record leaves no half-filled row in the context.
    if (!context || isAbsent(record.value(kType)) || isAbsent(record.value(QStringLiteral("stringVal"))))
        return;
    Support* row = context->insertNewObject<Support>();
    if (!row)
        return;
    row->setType(textValue(record.value(kType)));
    row->setStringVal(textValue(record.value(QStringLiteral("stringVal"))));
    const QVariant code = record.value(kCode);
    row->setCode(isAbsent(code) ? QStringLiteral("") : textValue(code));
    // These keys double as attribute names for setValue. An absent one is skipped, which leaves
    // the new row's own initial value; code is handled apart because it falls back to "".
    for (const QString& key : {QStringLiteral("source"), QStringLiteral("languageCode"), QStringLiteral("intVal"),
                               QStringLiteral("subType")}) {
        if (!isAbsent(record.value(key)))
            row->setValue(key, record.value(key));
    }
}

// Call it once per kind and language: it does not look for rows already there, so a second call
// inserts another set of copies.
void Support::initializeTypeForLangaugeInContext(const QString& kind, const QString& language,
                                                 ManagedObjectContext* context)
{
    // The English rows are all fetched before the first insert, so the copies cannot become part
    // of the loop.
    for (const Support* english : allForTypeForLanguageInContext(kind, QStringLiteral("en"), context)) {
        // When an insert fails the loop stops, and the copies made so far stay in the context.
        Support* row = context->insertNewObject<Support>();
        if (!row)
            return;
        row->setSource(QStringLiteral("languageInit"));
        row->setType(english->type());
        row->setCode(english->code());
        row->setStringVal(english->stringVal());
        row->setValue(QStringLiteral("intVal"), english->value(QStringLiteral("intVal")));
        row->setLanguageCode(language);
    }
}

} // namespace carvello::model
