#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace carvello::model {

class ManagedObjectContext;

// A lexicon word of one language (entity "Support"): organisation, job and street hints, the
// labels of names, addresses, e-mail, web addresses and phones, and trigger words.
//
// Word lookups ignore case; a word holding "*" is a pattern in which each "*" stands for any run
// of characters. Lists ordered "by word" use the plain, case-sensitive comparison.
class Support : public CarvelloBase {
public:
    enum Slot {
        TypeSlot = BaseSlotCount,
        StringValSlot,
        CodeSlot,
        IntValSlot,
        SubTypeSlot,
        LanguageCodeSlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("Support"); }
    static EntityDescription entityDescription();
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    // The kind: "company", "job", "street", "name", "address", "email", "url", "phone", "trigger".
    QString type() const { return text(TypeSlot); }
    void setType(const QString& value) { setText(TypeSlot, value); }
    // The word or phrase as written.
    QString stringVal() const { return text(StringValSlot); }
    void setStringVal(const QString& value) { setText(StringValSlot, value); }
    // The abbreviation of a street word; "" for other kinds unless a file gave one.
    QString code() const { return text(CodeSlot); }
    void setCode(const QString& value) { setText(CodeSlot, value); }
    // The trigger mode of a "trigger" row (0 to 14); 0 otherwise.
    qlonglong intVal() const { return integer(IntValSlot); }
    void setIntVal(qlonglong value) { setInteger(IntValSlot, value); }
    qlonglong subType() const { return integer(SubTypeSlot); }
    void setSubType(qlonglong value) { setInteger(SubTypeSlot, value); }
    // Two-letter language code ("en").
    QString languageCode() const { return text(LanguageCodeSlot); }
    void setLanguageCode(const QString& value) { setText(LanguageCodeSlot, value); }

    static QList<Support*> allInContext(ManagedObjectContext* context);

    // Single rows: the first matching row, or null when the word or kind is absent, the context is
    // missing, the fetch fails or nothing matches. Several matches are logged unless the word is a
    // pattern.
    static Support* lookupInLanguageOfTypeInContext(const QString& word, const QString& language, const QString& kind,
                                                    ManagedObjectContext* context);
    // The same selection, for the import's duplicate check.
    static Support* lookupReplacementInLanguageOfTypeInContext(const QString& word, const QString& language,
                                                               const QString& kind, ManagedObjectContext* context);
    // A row of any kind in the language.
    static Support* lookupInLanguageInContext(const QString& word, const QString& language, ManagedObjectContext* context);

    // Lists: empty when a required argument (the kind, the context) is missing or the fetch fails.
    // Rows of the kind and language, ascending by word.
    static QList<Support*> allForTypeForLanguageInContext(const QString& kind, const QString& language,
                                                          ManagedObjectContext* context);
    // The words of the kind and language (only the user's own with userOnly), ascending.
    static QStringList allStringValuesForTypeUserOnlyInLanguageInContext(const QString& kind, bool userOnly,
                                                                         const QString& language,
                                                                         ManagedObjectContext* context);
    // "code\tword" per row, ascending by word.
    static QStringList allCodeTabStringValuesForTypeUserOnlyInLanguageInContext(const QString& kind, bool userOnly,
                                                                                const QString& language,
                                                                                ManagedObjectContext* context);
    // Rows of the kind and language, as fetched.
    static QList<Support*> allLowerStringValuesForTypeInLanguageInContext(const QString& kind, const QString& language,
                                                                          ManagedObjectContext* context);
    // Words of the "phone" rows of the language, as fetched.
    static QStringList allPhoneLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context);
    // Words of the "name", "address", "email" and "url" rows, as fetched.
    static QStringList allNonPhoneLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context);
    // Those of them that hold "/", ascending.
    static QStringList allNonPhoneLabelsWithSlashInLanguageInContext(const QString& language,
                                                                     ManagedObjectContext* context);
    // Words of the five label kinds, as fetched.
    static QStringList allLabelsInLanguageInContext(const QString& language, ManagedObjectContext* context);
    // Words of the kind (any language) whose code is one of the codes, ascending.
    static QStringList allStringValuesForCodesForTypeInContext(const QStringList& codes, const QString& kind,
                                                               ManagedObjectContext* context);
    // {"name": word} per row of the kind (any language), ascending by word.
    static QVariantList allStringDictionariesForTypeInContext(const QString& kind, ManagedObjectContext* context);
    // Codes of the rows of the kind (any language), ascending.
    static QStringList allCodesForTypeInContext(const QString& kind, ManagedObjectContext* context);
    // The word of the one row of the kind with that code; the code itself when no row has it;
    // "" when several have it, the kind is absent or the fetch fails.
    static QString stringValueForCodeUsingTypeInContext(const QString& code, const QString& kind,
                                                        ManagedObjectContext* context);

    // Stores a word the user adds from the contact panel, unless the store already holds it
    // (under "trigger" for the kinds "X0" to "X6", in lower case for "label").
    static void addValueForTypeInLanguageInContext(const QString& word, const QString& kind, const QString& language,
                                                   ManagedObjectContext* context);
    // Inserts one row from the keys type, stringVal, code, source, languageCode, intVal, subType;
    // nothing without a type or a stringVal; code "" when absent.
    static void newRecordFromDictionaryInContext(const QVariantMap& record, ManagedObjectContext* context);
    // Copies the English rows of the kind into the language (source "languageInit").
    static void initializeTypeForLangaugeInContext(const QString& kind, const QString& language,
                                                   ManagedObjectContext* context);
};

} // namespace carvello::model
