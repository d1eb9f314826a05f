/*
 * Looks up and copies the title and suffix rows of a language and derives a sex code from a name.
 * The title, suffix and word lookups only choose a template and hand over to languageRows() or
 * lookupRow(), which run the fetch, deal with failures and cast the objects. The variable names
 * passed there must match the parameters in the conditions of fetchRequestTemplates().
 * genderOfNameInContext() turns the matches of one name into a code, and
 * determineGenderOfNameInContext() calls it for parts of a name and for a shortened name.
 */
#include "model/Gender.h"

#include "model/ManagedObjectContext.h"
#include "model/TemplateFetch.h"
#include "utilities/Log.h"

#include <QStringList>

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

namespace {

Gender* lookupRow(const QString& operation, const QString& templateName, const QString& word, const QString& type,
                  const QString& language, ManagedObjectContext* context)
{
    // Tests for null rather than empty, because the empty word is a valid row and must reach the
    // fetch. A null language is let through too: the templates compare it with IS, which also
    // holds between two NULLs.
    if (word.isNull() || type.isNull() || !context)
        return nullptr;
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(
        context, templateName,
        {{QStringLiteral("value"), word}, {QStringLiteral("type"), type}, {QStringLiteral("language"), language}});
    if (fetch.templateMissing) {
        logAlways(format("%@ : Caught %@: %@", operation, QStringLiteral("MissingTemplate"), fetch.result.error.message));
        return nullptr;
    }
    if (!fetch.result.ok) {
        logAlways(format("Fetch GenderValue:%@ ForType:%@ returning error: %@", word, type, fetch.result.error.description()));
        return nullptr;
    }
    if (fetch.result.objects.isEmpty())
        return nullptr;
    // Several matches are logged but not treated as a failure. The templates give no sort order,
    // so the first object is the one inserted earliest.
    if (fetch.result.objects.size() > 1)
        logAlways(format("Fetch GenderValue:%@ ForType:%@ returns >1 (%i)", word, type, fetch.result.objects.size()));
    return static_cast<Gender*>(fetch.result.objects.first());
}

QList<Gender*> languageRows(const QString& templateName, const QString& language, ManagedObjectContext* context)
{
    if (!context)
        return {};
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, templateName, {{QStringLiteral("language"), language}});
    // Callers get the same empty list for a failed fetch as for a language without rows; a missing
    // template is the one failure that is not logged here.
    if (!fetch.result.ok) {
        if (!fetch.templateMissing)
            logAlways(format("error: %@", fetch.result.error.description()));
        return {};
    }
    QList<Gender*> rows;
    for (CarvelloManagedObject* object : fetch.result.objects)
        rows.append(static_cast<Gender*>(object));
    // The templates leave the rows in insertion order, so the ascending order by word is made
    // here.
    detail::sortByText(rows, &Gender::stringVal);
    return rows;
}

void copyEnglishRows(const QList<Gender*>& english, const QString& type, const QString& language,
                     ManagedObjectContext* context)
{
    // The English list is complete before the first insert, so new rows cannot lengthen the loop.
    // It is also empty when the context is null, which keeps the context from being used below. No
    // lookup precedes the insert, so a second run for the same language would insert the words
    // again.
    for (const Gender* source : english) {
        Gender* row = context->insertNewObject<Gender>();
        // Stops at the first failed insert; the rows copied before it stay in the context.
        if (!row)
            return;
        row->setSource(QStringLiteral("languageInit"));
        row->setLanguageCode(language);
        row->setValue(QStringLiteral("isMale"), source->value(QStringLiteral("isMale")));
        row->setValue(QStringLiteral("isFemale"), source->value(QStringLiteral("isFemale")));
        row->setStringVal(source->stringVal());
        row->setType(type);
    }
}

} // namespace

EntityDescription Gender::entityDescription()
{
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new Gender); });
    // The chain must follow the order of the Slot enum, since appendSlot() stops the program on a
    // mismatch; StringValSlot equals BaseSlotCount, so the base slots have to be declared already.
    // The second index uses the collation that the nameMatch condition names, so that it can serve
    // that comparison.
    entity.attribute(StringValSlot, QStringLiteral("stringVal"), AttributeType::Text)
        .attribute(TypeSlot, QStringLiteral("type"), AttributeType::Text)
        .attribute(IsMaleSlot, QStringLiteral("isMale"), AttributeType::Boolean)
        .attribute(IsFemaleSlot, QStringLiteral("isFemale"), AttributeType::Boolean)
        .attribute(LanguageCodeSlot, QStringLiteral("languageCode"), AttributeType::Text)
        .index(QStringLiteral("Gender_type_language"), QStringLiteral("\"type\", \"languageCode\""))
        .index(QStringLiteral("Gender_stringVal"), QStringLiteral("\"stringVal\" COLLATE CARVELLO_NOCASE"));
    return entity;
}

QList<FetchRequestTemplate> Gender::fetchRequestTemplates()
{
    const QString entity = entityName();
    // Shared by two templates, which therefore select the same rows and differ only in name. A
    // change here alters both the plain lookup and the one for replacements.
    const QString byWord = QStringLiteral(
        "\"type\" = :type AND \"languageCode\" IS :language AND ") + detail::wordMatchCondition();
    return {
        {QStringLiteral("allPrefixes"), entity, QStringLiteral("\"type\" = 'title' AND \"languageCode\" IS :language"), {}},
        {QStringLiteral("allSuffixes"), entity, QStringLiteral("\"type\" = 'suffix' AND \"languageCode\" IS :language"), {}},
        {QStringLiteral("genderValueForType"), entity, byWord, {}},
        {QStringLiteral("replaceGenderValueForType"), entity, byWord, {}},
        // The rows whose word is the (lower-cased) name, of any type and language.
        {QStringLiteral("nameMatch"), entity, QStringLiteral("\"stringVal\" = :name COLLATE CARVELLO_NOCASE"), {}},
    };
}

QList<Gender*> Gender::allInContext(ManagedObjectContext* context)
{
    return castList<Gender>(CarvelloManagedObject::allInContext(entityName(), context));
}

QList<Gender*> Gender::allPrefixesForLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    return languageRows(QStringLiteral("allPrefixes"), language, context);
}

QList<Gender*> Gender::allSuffixesForLanguageInContext(const QString& language, ManagedObjectContext* context)
{
    return languageRows(QStringLiteral("allSuffixes"), language, context);
}

Gender* Gender::lookupOfTypeInLanguageInContext(const QString& word, const QString& type, const QString& language,
                                                ManagedObjectContext* context)
{
    return lookupRow(QStringLiteral("lookupOfTypeInLanguageInContext"), QStringLiteral("genderValueForType"), word, type,
                     language, context);
}

Gender* Gender::lookupReplacementOfTypeInLanguageInContext(const QString& word, const QString& type,
                                                           const QString& language, ManagedObjectContext* context)
{
    return lookupRow(QStringLiteral("lookupReplacementOfTypeInLanguageInContext"),
                     QStringLiteral("replaceGenderValueForType"), word, type, language, context);
}

void Gender::initializePrefixesForLangaugeInContext(const QString& language, ManagedObjectContext* context)
{
    copyEnglishRows(allPrefixesForLanguageInContext(QStringLiteral("en"), context), QStringLiteral("title"), language,
                    context);
}

void Gender::initializeSuffixesForLangaugeInContext(const QString& language, ManagedObjectContext* context)
{
    copyEnglishRows(allSuffixesForLanguageInContext(QStringLiteral("en"), context), QStringLiteral("suffix"), language,
                    context);
}

QString Gender::genderOfNameInContext(const QString& name, ManagedObjectContext* context)
{
    if (name.isEmpty() || !context)
        return QStringLiteral("");
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, QStringLiteral("nameMatch"), {{QStringLiteral("name"), name.toLower()}});
    if (fetch.templateMissing)
        logAlways(format("%@ : Caught %@: %@", QStringLiteral("genderOfNameInContext"), QStringLiteral("MissingTemplate"),
                         fetch.result.error.message));
    if (!fetch.result.ok) {
        logAlways(format("nameMatch error = %@", fetch.templateMissing ? QString() : fetch.result.error.description()));
        return QStringLiteral("?");
    }
    // nameMatch filters by neither type nor language, so a word stored for two languages, or as
    // both title and suffix, gives two rows and the code "2", even if their flags agree.
    const QList<CarvelloManagedObject*>& rows = fetch.result.objects;
    if (rows.size() == 1) {
        const Gender* row = static_cast<const Gender*>(rows.first());
        if (row->isMale() && row->isFemale())
            return QStringLiteral("B");
        if (row->isMale())
            return QStringLiteral("M");
        if (row->isFemale())
            return QStringLiteral("F");
        return QStringLiteral("?");
    }
    if (rows.size() > 1) {
        logAlways(format("nameMatch found > 1?? %@ = %i", name, rows.size()));
        return QStringLiteral("2");
    }
    return QStringLiteral("N");
}

QString Gender::determineGenderOfNameInContext(const QString& name, ManagedObjectContext* context)
{
    if (name.isEmpty() || !context)
        return QStringLiteral("");
    QStringList parts;
    // Each separator found splits the whole name afresh and adds its pieces to the same list.
    // "Anna-Maria Luisa" gives "Anna-Maria" and "Luisa" from the blank, then "Anna" and "Maria
    // Luisa" from the hyphen, and they are tried in that order.
    for (const QChar separator : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('&')}) {
        if (name.contains(separator))
            parts << name.split(separator);
    }
    // Only "M" and "F" end the search. "B", "?", "2", "N" and the empty code all let the next part
    // or the shortened name have its turn.
    auto decided = [](const QString& result) { return result == QStringLiteral("M") || result == QStringLiteral("F"); };
    QString result;
    // A split at a separator that is present yields at least two pieces, so fewer than two means
    // that the name has none and is looked up whole.
    if (parts.size() < 2) {
        result = genderOfNameInContext(name, context);
    } else {
        result = QStringLiteral("");
        for (const QString& part : parts) {
            // Tested before the next lookup, so that a decided code is not overwritten by a later
            // part.
            if (decided(result))
                break;
            result = genderOfNameInContext(part, context);
        }
    }
    if (decided(result))
        return result;
    // A single character cannot be shortened to anything but the empty name, so its own code
    // stands.
    if (name.size() < 2)
        return result;
    // The code of this last lookup replaces the earlier one, whatever it is. If "Maria" gives "2"
    // and "Mari" has no row, the answer is "N".
    return genderOfNameInContext(name.left(name.size() - 1), context);
}

} // namespace carvello::model
