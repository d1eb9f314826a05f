#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

namespace carvello::model {

class ManagedObjectContext;

// A name prefix ("title") or suffix ("suffix") of one language with the sexes it implies (entity
// "Gender"). The empty word is a valid row. Word lookups ignore case; "*" is a wildcard.
class Gender : public CarvelloBase {
public:
    enum Slot {
        StringValSlot = BaseSlotCount,
        TypeSlot,
        IsMaleSlot,
        IsFemaleSlot,
        LanguageCodeSlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("Gender"); }
    static EntityDescription entityDescription();
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    QString stringVal() const { return text(StringValSlot); }
    void setStringVal(const QString& value) { setText(StringValSlot, value); }
    // "title" or "suffix".
    QString type() const { return text(TypeSlot); }
    void setType(const QString& value) { setText(TypeSlot, value); }
    bool isMale() const { return boolean(IsMaleSlot); }
    void setIsMale(bool value) { setBoolean(IsMaleSlot, value); }
    bool isFemale() const { return boolean(IsFemaleSlot); }
    void setIsFemale(bool value) { setBoolean(IsFemaleSlot, value); }
    QString languageCode() const { return text(LanguageCodeSlot); }
    void setLanguageCode(const QString& value) { setText(LanguageCodeSlot, value); }

    static QList<Gender*> allInContext(ManagedObjectContext* context);

    // The "title" / "suffix" rows of the language, ascending by word; empty on failure.
    static QList<Gender*> allPrefixesForLanguageInContext(const QString& language, ManagedObjectContext* context);
    static QList<Gender*> allSuffixesForLanguageInContext(const QString& language, ManagedObjectContext* context);
    // The first row of that type and language matching the word; null when the word or type is
    // absent, the context missing, the fetch fails or nothing matches. Several matches are logged.
    static Gender* lookupOfTypeInLanguageInContext(const QString& word, const QString& type, const QString& language,
                                                   ManagedObjectContext* context);
    // The same selection, for the import's duplicate check.
    static Gender* lookupReplacementOfTypeInLanguageInContext(const QString& word, const QString& type,
                                                              const QString& language, ManagedObjectContext* context);
    // Copy the English titles / suffixes into the language (source "languageInit").
    static void initializePrefixesForLangaugeInContext(const QString& language, ManagedObjectContext* context);
    static void initializeSuffixesForLangaugeInContext(const QString& language, ManagedObjectContext* context);

    // The sex a single name implies by the rows whose word it is (case ignored): "B" both, "M",
    // "F", "?" neither or a failed fetch, "2" several rows, "N" none; "" for an absent or empty name.
    static QString genderOfNameInContext(const QString& name, ManagedObjectContext* context);
    // The same for a name of several parts (split at blanks, hyphens and "&"): the first part that
    // gives "M" or "F" decides; otherwise the whole name, less its last character when that is
    // longer than one. "" for an absent or empty name.
    static QString determineGenderOfNameInContext(const QString& name, ManagedObjectContext* context);
};

} // namespace carvello::model
