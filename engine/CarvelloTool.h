#pragma once

#include "engine/StreetLanguages.h"
#include "engine/VocabularyIndex.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {
class Country;
class ManagedObjectContext;
class Support;
} // namespace carvello::model

namespace carvello::engine {

// The position a search answers when it finds nothing (the largest position value).
inline constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();

// The extraction engine: the vocabulary every analysis consults (hint words, labels, name
// prefixes and suffixes of the user's language, the address-part labels) and the two countries of
// an analysis; analyzeString turns one text into an extraction result (keys in ExtractionResult.h).
//
// Made empty; setManagedObjectContext loads everything. Settings are read from the given user
// defaults at every call that needs them (an analysis reads its own once, at its start). Store
// objects (countries, street words) belong to the context; the engine only points at them. The
// vocabulary's prepared forms (folded words, label spellings) and the store's country names are
// kept between analyses and renewed by the hint-list setters and a new context. Main thread only,
// one analysis at a time.
//
// The analysis steps below are public so that each can be tested on its own; the analysis is the
// only caller that needs them. Every operation here passes an absent (null) text as the answer
// for nothing found.
class CarvelloTool {
public:
    // Reads its settings from the given user defaults, which must outlive the engine.
    explicit CarvelloTool(platform::UserDefaults& defaults);
    ~CarvelloTool();

    CarvelloTool(const CarvelloTool&) = delete;
    CarvelloTool& operator=(const CarvelloTool&) = delete;

    // --- Life and vocabulary (CarvelloTool.cpp) ------------------------------------------------

    // Keeps the context and loads the vocabulary: curCountry from the locale's country code,
    // curLanguage from its language code, the fixed lists, the ten hint lists, the address-part
    // labels and an empty addrs. Nothing when the context is the one held.
    void setManagedObjectContext(model::ManagedObjectContext* context);
    model::ManagedObjectContext* managedObjectContext() const { return moc; }

    // Hint-list setters: each reloads its list from the store for curLanguage. The argument is only
    // compared with the list held: the engine's own list object (as its getter hands it out) loads
    // nothing; any other (callers pass an empty one) reloads, its contents unused. Lists are seeded
    // from English as noted (never for English itself); without a context they become empty.
    void setOrgHints(const QStringList& list);      // "company" words, case-insensitive ascending; seeded when none
    void setJobHints(const QStringList& list);      // "job" words, case-insensitive ascending; seeded when none
    void setStreetHints(const QList<model::Support*>& list); // "street" rows as fetched; seeded when none
    void setTriggers(const QStringList& list);      // "trigger" words, case-insensitive ascending; never seeded
    void setPhoneLabels(const QStringList& list);   // phone labels as fetched; never seeded
    void setNonPhoneLabels(const QStringList& list); // non-phone labels as fetched; never seeded
    void setSlashLabels(const QStringList& list);   // non-phone labels holding "/"; never seeded
    void setLabels(const QStringList& list);        // all labels longest first, and lowLabels
    void setPrefixes(const QStringList& list);      // titles, case-insensitive ascending; seeded below 2 rows
    void setSuffixes(const QStringList& list);      // suffixes, case-insensitive ascending; seeded below 2 rows

    // Plain setters and getters.
    void setStreetLabel(const QString& label) { streetLabel_ = label; }
    void setCityLabel(const QString& label) { cityLabel_ = label; }
    void setStateLabel(const QString& label) { stateLabel_ = label; }
    void setPostalLabel(const QString& label) { postalLabel_ = label; }
    void setAddrs(const QVariantList& list) { addrs_ = list; }
    void setCurCountry(model::Country* country) { curCountry_ = country; }
    void setXCountry(model::Country* country) { xCountry_ = country; }

    model::Country* xCountry() const { return xCountry_; }
    model::Country* curCountry() const { return curCountry_; }
    const QStringList& orgHints() const { return orgHints_; }
    const QStringList& jobHints() const { return jobHints_; }
    const QList<model::Support*>& streetHints() const { return streetHints_; }
    const QStringList& labels() const { return labels_; }
    const QStringList& lowLabels() const { return lowLabels_; }
    const QVariantList& addrs() const { return addrs_; }
    QVariantList& addrs() { return addrs_; }
    const QString& streetLabel() const { return streetLabel_; }
    const QString& cityLabel() const { return cityLabel_; }
    const QString& stateLabel() const { return stateLabel_; }
    const QString& postalLabel() const { return postalLabel_; }
    const QString& countryLabel() const { return countryLabel_; }
    const QStringList& slashLabels() const { return slashLabels_; }
    const QStringList& nonPhoneLabels() const { return nonPhoneLabels_; }
    const QStringList& phoneLabels() const { return phoneLabels_; }
    const QStringList& triggers() const { return triggers_; }
    const QStringList& prefixes() const { return prefixes_; }
    const QStringList& suffixes() const { return suffixes_; }
    const QStringList& userPhoneLabels() const { return userPhoneLabels_; }
    const QStringList& zeroCountries() const { return zeroCountries_; }
    const QStringList& spanishCountries() const { return spanishCountries_; }
    const QString& curLanguage() const { return curLanguage_; }
    bool extractionDebugging() const { return extractionDebugging_; }
    void setExtractionDebugging(bool on) { extractionDebugging_ = on; }

    // The settings the engine reads.
    platform::UserDefaults& userDefaults() const { return defaults_; }

    // Address type of an ISO code, any case: 0 us/ca/au/ie, 2 ar/br/es/it/pt, 3 gb/uk, 1 any other
    // (also "" and null).
    int addressTypeForISO(const QString& isoCode) const;

    // --- Analysis (CarvelloToolAnalysis.cpp) ---------------------------------------------------

    // The extraction result of one text (keys in ExtractionResult.h; never a middle name); empty
    // for an absent text or one of blanks and line breaks, which also leave the settings alone.
    // Otherwise it reads the analysis settings once (AnalysisSettings.h), adds one to
    // totalEvaluations, sets extractionDebugging from Caps Lock, and sets xCountry to the country
    // the text names (else the debug country or curCountry) unless manualCountryAssigned keeps the
    // user's choice; in vacuum mode addrs is refilled with the text's address blocks.
    QVariantMap analyzeString(const QString& text);

    // --- Labels and hint words (CarvelloToolLabels.cpp) ----------------------------------------

    // True when the phrase holds a word of the type's list ("org", "job", "label") as a whole word:
    // " ,.:;" or the phrase's end on either side, or a plural "s" and then one of them after it
    // (case ignored; the first occurrence of each word decides). False for any other type and for
    // an absent phrase.
    bool phraseContainsAnyTagOfType(const QString& phrase, const QString& type) const;
    // True when the row ends with a two-letter company form of another lexicon language
    // ("Volvo AB", "Virtanen Ky") that is not the user's own: after other capitalised words, in
    // a row without digits or commas, and not written as a state code of the country in force
    // ("Reno NV", "Adelaide SA"). The forms clash with state codes and common words too often to
    // be hint words of every language.
    bool endsWithForeignCompanyForm(const QString& row) const;
    // True when the row names a firm rather than a job although it holds both kinds of hint
    // word: a company word that is no job title stands in it as a whole word ("AB", "Advogados"),
    // and every job title it holds is part of one of its company words ("Konsult" of "Lind Konsult
    // AB", "Advogado" of "Lima Advogados"). False for an absent row.
    bool namesFirmRatherThanJob(const QString& row) const;
    // The first word of the type's list (as stored) that stands in the phrase as a word between
    // spaces or at its ends; "" when none, for another type or an absent phrase.
    QString firstMatchingTagOfTypeInPhrase(const QString& type, const QString& phrase) const;
    // The phrase without field labels (phone labels too when the flag is set); "" when at most one
    // character is left. Null for a null phrase.
    QString removeLabelsFromPhraseIncludePhoneLabels(const QString& phrase, bool includePhoneLabels) const;
    // True when the text carries content: not empty, not "contact", not a bare label (any fragment
    // of "mobile#$#" counts as content). False for a null text.
    bool stringIsNotToken(const QString& text) const;
    // Position of the leftmost label that follows a space at position 2 or later, unless it only
    // ends a longer label that begins the text; notFound when none (and for a null text).
    qsizetype lowLabelLocInString(const QString& text) const;
    // The value that follows (or, at the phrase's end, precedes) the first label found; the phrase
    // itself when it holds no label. Null for a null phrase.
    QString labeledValueFromPhrase(const QString& phrase) const;

    // --- Phones (CarvelloToolPhones.cpp) -------------------------------------------------------

    // True when the field's text is a plausible phone number for the country.
    bool phraseContainsPhoneNumberForCountry(const QString& phrase, model::Country* country) const;
    // The phone key for an unlabelled number in the user's order, given the result's keys in use.
    QString nextAvailablePhoneLabelUsingKeys(const QStringList& keysInUse) const;
    // Position of the last phone label in the text; -1 when none.
    qsizetype maxPosPhoneLabel(const QString& text) const;
    // The phrase without its phone labels and marks.
    QString removePhoneLabelsFromPhrase(const QString& phrase) const;

    // --- Postal addresses (CarvelloToolPostal.cpp) ---------------------------------------------
    // Address dictionaries are keyed by streetLabel, cityLabel, stateLabel, postalLabel and
    // countryLabel, every part a text ("" when not found). Settings read: useDefaultCountry and
    // defaultCountry (a postal line without country), tabDataUse2StreetFields (cityLabelBeginIndex).

    // Street, city, state, postal and country read from one to three rows (the first rows the
    // street, the rest the postal line); no rows give "" parts, four or more an empty postal line.
    QVariantMap extractAddressOfType(const QStringList& rows, int addressType);
    // {"isCountry" 0/1/2, "countryName", "addressType"} of a phrase; null gives 0, "" and the
    // locale country's type. " usa", " u.s.a" and " of america" count only at a word end.
    QVariantMap countryFormat(const QString& phrase);
    // True when the phrase holds a street word, or with the flag a street abbreviation, as a whole
    // word (punctuation ignored, case ignored); false for a null or empty phrase.
    bool containsStreetHintIncludeAbbreviations(const QString& phrase, bool includeAbbreviations) const;
    // The country named in the phrase by name, name in the user's language, in one of its own
    // languages or in a lexicon language (as whole words), or by its code (not one that is also a
    // United States state code): the whole phrase, or its last word when the phrase holds no digit
    // and the code is no company form of any language ("Milano IT", not "Siemens AG" nor
    // "10121 Torino TO"); the longest name wins. Else a United States spelling; null when none and
    // for a null or empty phrase. With byNameOnly, codes and United States spellings do not count.
    model::Country* containsCountry(const QString& phrase, bool byNameOnly = false);
    // The longest of the country's names in other languages (countryNamesInOtherLanguages) that
    // the text holds, ignoring case; null when it holds none.
    QString otherNameOfCountryIn(const model::Country* country, const QString& text);
    // The country whose name in another language is the whole text, ignoring case; null when none.
    model::Country* countryByOtherName(const QString& text);
    // The country of the first international number ("+351 21 ...") of the rows: the one whose
    // telephone code is the longest that begins the digits after the "+"; of several countries
    // sharing a code, curCountry when it is one of them, else the main one ("+1" the United
    // States, "+44" the United Kingdom). Null when no row holds such a number.
    model::Country* countryOfInternationalNumberIn(const QStringList& rows);
    // The United States when a row ends as its postal lines do: a city, a comma, the code of one
    // of its states in capitals and a ZIP code ("Springfield, IL 62701", "Boise, ID 83702-1234");
    // null when no row does.
    model::Country* countryOfUnitedStatesPostalLineIn(const QStringList& rows);
    // The country of a street written in another lexicon language than the user's ("Via Roma 1",
    // "Lindenweg 4") right above a line that begins with a postal code ("00184 Roma"), or before
    // it after a comma: of the countries where that language is spoken, the one it is most likely
    // spoken in when its postal rules accept the line, else the only one whose rules do. Null when
    // no row pair reads so, or the languages point to different countries.
    model::Country* countryOfForeignStreetIn(const QStringList& rows);
    // True when the row holds a street word of a lexicon language, whole or ending a compound.
    bool holdsStreetWordOfAnyLanguage(const QString& row) { return !streetLanguages().languagesOf(row).isEmpty(); }
    // True when the one word is a street word of a lexicon language, whole or ending a compound.
    bool isStreetWordOfAnyLanguage(const QString& word) { return streetLanguages().isStreetWord(word); }
    // True when the store holds a country whose code or name (case ignored) is the whole text, as
    // model::Country::lookupInContext finds it; answers are kept until the countries are renewed.
    bool namesCountry(const QString& text);
    // {"street", "city", "state", "postal", "country", "notes"}, the parts found, from the fields at
    // the start index on (up to six fields); empty when the index lies outside the list.
    QVariantMap cityLabelBeginIndex(const QStringList& fields, qsizetype beginIndex);
    // City, state, postal and country of one postal line by address type; the postal codes of
    // xCountry may hold a blank. A null or empty line gives "" parts (or the default country).
    QVariantMap parseCSZFromPhraseOfType(const QString& phrase, int addressType);
    // City, state and postal code of a line written the Brazilian way, the city and the code of a
    // state of xCountry apart by " - ", the postal code before the city or after the code
    // ("01310-100 São Paulo - SP", "São Paulo - SP, 01310-100", "Belo Horizonte - MG"); nothing
    // when the line is not so written or its postal code is not one xCountry's rules accept.
    std::optional<QVariantMap> cityDashStateLine(const QString& phrase);
    // Street (up to one character after the furthest street word) and the postal line after it;
    // the whole phrase is read as a postal line when it holds no street word.
    QVariantMap parseSCSZFromPhraseOfType(const QString& phrase, int addressType);
    // End position of the furthest street word or abbreviation standing as a whole word (the
    // first occurrence of each); 0 when none and for a null phrase.
    qsizetype streetEndInPhrase(const QString& phrase) const;
    // The street as one line, or as two lines joined by a carriage return (engine::streetBuster).
    QString streetBuster(const QString& street) const;

    // True when the text (trailing colons aside) is one of the labels of the user's language, or a
    // phone label of any lexicon language (with or without its full stop), case ignored.
    bool isBarePhoneLabel(const QString& text) const;
    // True when the row is only a closing phrase ("Kind regards,", "Mit freundlichen Grüßen") of
    // a lexicon language, case ignored, with marks (",.!;:-") after it or not; a phrase the
    // lexicon writes with a mark ("Thanks,") needs one. False for a null text.
    bool isClosingPhrase(const QString& row) const;

    // --- Row clean-up (CarvelloToolCleanup.cpp) ------------------------------------------------

    // The clean rows of one text's raw rows: decoration, separator lines and non-phone labels
    // gone, rows with several fields cut apart, a lone phone label joined to its number, the name
    // rows paired, short rows without digits once; rows from a social-service row on are dropped.
    // Empty for an empty list or one without usable rows.
    QStringList cleanupArray(const QStringList& rows);

    // --- Row splitting and de-duplication (CarvelloToolRows.cpp) -------------------------------

    // The rows of a one-line text cut at tabs, "|", its e-mail and web address, or runs of two
    // spaces; no rows for a null or empty line or one that none of these splits.
    QStringList bustThisLine(const QString& line);
    // One phrase split at the first separator it holds (commas too when asked), bare labels
    // dropped; no rows for an organisation name without a job title, a phrase without separators,
    // or a null or empty phrase.
    QStringList phraseBusterUseComma(const QString& phrase, bool useComma);
    // The values of a one-line text cut at its field labels, a first and a last name joined into
    // one row; the last row is the value after the last label, possibly "". No rows for a null or
    // empty line.
    QStringList bustByLabels(const QString& line);
    // Vacuum mode: the rows holding an e-mail, web address or phone (the country's rules; null
    // allowed); the address blocks of the other rows go to addrs (refilled), a block of four or more
    // rows cut before each later street row so that run-together addresses each survive.
    QStringList reduceArrayUsingCountry(const QStringList& rows, model::Country* country);
    // The rows without repeats (exact comparison, first copy kept) and without rows shorter than
    // 13 characters that end with ":"; empty for an empty list.
    QStringList removeDuplicates(const QStringList& rows);

    // --- Names (CarvelloToolNames.cpp) ---------------------------------------------------------

    // {"prefix", "first", "nick", "last", "suffix", "org"} of a name line (keys in NameParts.h),
    // each possibly ""; all "" for a null, empty or blank line. A suffix is taken out of the name
    // only as its last word; a lower-case particle (van, de, von ...) begins the last name.
    QVariantMap parseName(const QString& line);
    // True when the row may be a first or last name (type "first" or "last"): more than 2
    // characters, at most 4 words, no "@", digit, hint word or street word, and not a form field
    // of the other kind ("Last Name: ..." is no first name). False for a null text.
    bool mightBeNameOfType(const QString& row, const QString& type);

private:
    // A label list as a label removal walks it, longest first, with the written forms of each
    // label in one index: formsPerLabel needles per label, "" where a form does not apply.
    struct RemovalList {
        QStringList labels;
        VocabularyIndex forms;
        qsizetype formsPerLabel = 1;
        std::vector<bool> skipped;       // labels that the removal passes over
        std::vector<bool> standing;      // address labels: removed only where they stand as labels
        std::vector<qsizetype> unindexed; // labels with a form that Qt's searches may find otherwise
        void finish(const QStringList& allForms);
        // The labels, ascending, whose removal may change a text with these matches: a form
        // occurs, or is one of the unindexed. Removing any other label leaves the text as it is.
        std::vector<qsizetype> candidates(const VocabularyIndex::Matches& matches) const;
    };
    // addressLabels: the lower-cased address labels of the list, removed only where they stand as
    // labels (the whole text, or a word followed by ":").
    static RemovalList labelRemovalList(const QStringList& list, const QSet<QString>& addressLabels);
    QSet<QString> lowerAddressLabels() const;
    static RemovalList phoneLabelRemovalList(const QStringList& list);
    // Builds the indexes of the street rows held.
    void indexStreetHints();
public:
    // The street words in force from now on: the user's language's, and where the country is
    // written in other lexicon languages as well (a Spanish address read under an English
    // locale), theirs too. Null or the user's own country: the user's language's alone.
    void useStreetWordsOfCountry(const model::Country* country);

private:
    // Collects the closing phrases (trigger mode 2) of every language of the store.
    void indexClosingPhrases();
    // Makes the forms of the titles and suffixes held that parseName compares.
    void indexPrefixes();
    void indexSuffixes();

    // A country with the forms of its names that containsCountry compares, made once so that an
    // analysis does not rebuild them for every row; the hint-list setters and a new context renew them.
    struct CountryNames {
        model::Country* country = nullptr;
        QString localeName;
        QString name;
        QString foldedLocaleName;
        QString foldedName;
        QString isoCode;
        bool codeCounts = false; // not also the code of a United States state
        std::vector<qsizetype> otherNames; // its entries in CountryTable::otherNames
    };
    // The countries with indexes of their names and codes, in the store's order: two needles per
    // country (folded locale name, folded name, both matched exactly), one for its code ("" when
    // it is also a United States state code).
    struct CountryTable {
        QList<CountryNames> names;
        VocabularyIndex foldedNames;
        VocabularyIndex codes;
        std::vector<qsizetype> gb; // the countries coded GB
        QSet<QString> companyCodes; // two-letter company forms of every language ("AG", "BV")
        QHash<QString, QList<qsizetype>> byTelephoneCode; // the countries of each telephone code
        // The names in other languages (countryNamesInOtherLanguages) that are neither the
        // localeName nor the name, the country of each, and an index of them case-folded.
        QStringList otherNames;
        std::vector<qsizetype> otherNameCountry;
        VocabularyIndex foldedOtherNames;
    };
    // The store's countries with their names, fetched on first use after a renewal.
    const CountryTable& countryTable();
    const QList<CountryNames>& countryNames() { return countryTable().names; }
    void forgetCountries()
    {
        countries_.reset();
        countryTexts_.clear();
        languageCountries_.clear();
    }

    // True when a missing list may be copied from English into curLanguage.
    bool canSeedFromEnglish() const;
    // The word index of a tag type ("org", "job", "label"); null for any other type.
    const VocabularyIndex* tagIndex(const QString& type) const;
    // One label form's removal from m (whole text, then the first pattern that removes anything);
    // true when something was removed.
    static bool removeLabelForm(QString& m, const QString& form, qsizetype labelLength, bool wholeIgnoresCase);
    // The same for an address label: only the whole text, or the form at a word's start followed
    // by ":"; inside an address ("Ciudad de México") it is a word of the address.
    static bool removeStandingLabelForm(QString& m, const QString& form, bool wholeIgnoresCase);
    // Loads a lexicon type's words for curLanguage, sorted case-insensitively ascending.
    QStringList sortedWordsOfType(const QString& type, bool seedWhenEmpty) const;

    platform::UserDefaults& defaults_;

    // Fields in the engine's declaration order.
    bool extractionDebugging_ = false;
    model::ManagedObjectContext* moc = nullptr;
    QVariantList addrs_;                 // address dictionaries gathered in vacuum mode
    QStringList userPhoneLabels_;        // the five phone keys the phone-label settings index
    QStringList orgHints_;
    QStringList jobHints_;
    QList<model::Support*> streetHints_; // stringVal the word, code its abbreviation
    QStringList prefixes_;
    QStringList suffixes_;
    QStringList labels_;                 // every field label, longest first
    QStringList lowLabels_;              // labels_ lower-cased, same order
    QStringList triggers_;
    QStringList phoneLabels_;
    QStringList nonPhoneLabels_;
    QStringList slashLabels_;
    QStringList zeroCountries_;          // address type 0
    QStringList spanishCountries_;       // address type 2
    QString streetLabel_;
    QString cityLabel_;
    QString stateLabel_;
    QString postalLabel_;
    QString countryLabel_;
    QString curLanguage_;
    model::Country* curCountry_ = nullptr;
    model::Country* xCountry_ = nullptr;

    // Search indexes over the lists above, rebuilt by the lists' setters.
    VocabularyIndex orgIndex_;           // orgHints_
    QSet<QString> foreignCompanyForms_;  // two-letter company forms of other languages, as written
    VocabularyIndex jobIndex_;           // jobHints_
    VocabularyIndex labelIndex_;         // labels_
    VocabularyIndex spacedLabelIndex_;   // " " + each label of labels_ ("" for an empty one)
    QSet<QString> labelSet_;             // labels_
    QSet<QString> lowLabelSet_;          // lowLabels_
    RemovalList allLabelRemoval_;        // labels_, every form
    RemovalList nonPhoneLabelRemoval_;   // nonPhoneLabels_, every form
    RemovalList phoneLabelRemoval_;      // phoneLabels_: each label, and with "-" for its blanks
    VocabularyIndex phoneLabelEndIndex_; // per phone label: label + " ", label + ":"
    // Per street row: its word and abbreviation without punctuation (words), and as stored (terms).
    struct StreetIndexes {
        VocabularyIndex words;
        VocabularyIndex terms;
    };
    static StreetIndexes streetIndexesOf(const QList<model::Support*>& rows);
    StreetIndexes userStreets_;          // streetHints_
    // Those of streetHints_ with the street rows of a country's other languages, by country
    // code, made on first use (a country without other languages has none).
    std::map<QString, std::optional<StreetIndexes>> countryStreets_;
    const StreetIndexes* streets_ = &userStreets_; // the indexes in force
    QSet<QString> everyPhoneLabel_;      // the phone labels of every language, lower-cased
    std::optional<StreetLanguages> streetLanguages_;   // every lexicon language's street words, on first use
    QHash<QString, QList<model::Country*>> languageCountries_; // per language, likely country first
    const StreetLanguages& streetLanguages();
    // The country of the language whose postal rules read the line with its code first.
    model::Country* countryOfLanguageForPostalLine(const QString& language, const QString& line);
    QHash<QString, bool> closingPhrases_; // folded phrase without its marks -> needs a mark
    bool closingPhrasesHoldDigitOrAt_ = false;
    QSet<quint32> closingStarts_; // the first two code units of the phrases that begin in ASCII
    static constexpr qlonglong kClosingTriggerMode = 2;
    static constexpr qsizetype kLongestClosingRow = 64;
    QStringList plainPrefixes_;          // prefixes_ without punctuation, lower-cased
    QHash<QString, qsizetype> prefixAt_;   // plainPrefixes_ -> the first title with that form
    QStringList plainSuffixes_;          // suffixes_ without punctuation, cleaned, lower-cased
    std::optional<CountryTable> countries_;
    QHash<QString, bool> countryTexts_; // namesCountry's answers
};

} // namespace carvello::engine
