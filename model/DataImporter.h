#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {

class CarvelloManagedObject;
class Country;
class Gender;
class ManagedObjectContext;
class State;
class Support;

// Where the phone formats of the store come from at every start.
class PhoneFormatSource {
public:
    virtual ~PhoneFormatSource() = default;
    // The format texts, in order; "#" stands for one digit. An empty list leaves the store without
    // phone formats.
    virtual QStringList phoneFormats() const = 0;
};

// The formats used unless the user chose others: "###-####", "(###) ###-####", "1 (###) ###-####".
class BuiltInPhoneFormats final : public PhoneFormatSource {
public:
    QStringList phoneFormats() const override;
};

// What the reference import asks of the application controller.
class DataImportController {
public:
    virtual ~DataImportController() = default;
    // Reads lexicon files into the application's context: the backup folder with true, the
    // user's files in the support folder with false.
    virtual void importCustomDataUsingInternal(bool internal) = 0;
    // Saves the application's context; true when it was saved.
    virtual bool updateCoreData() = 0;
};

// Fills the store with the reference data shipped in the resource folder "TextFiles" (countries,
// regions, states, titles, suffixes, lexicon words), rebuilds the phone formats, and reads the
// files a user drops on the lexicon and state lists.
//
// Files are UTF-8 with lines of TAB-separated fields (CR, LF or CR LF line ends). Empty lines are
// skipped; a line with fewer fields than its format needs is skipped and logged. Rows from the
// shipped files get the source "dataBootstrap", rows from dropped files "userTextFile". Nothing
// here saves the context except through the controller in importAllInContextVersionLimitation.
// Without a context nothing is imported (the dropped-file readers then answer nothing / empty).
class DataImporter {
public:
    DataImporter() = delete;

    // Tags of the configuration window's lists that take dropped files.
    enum SourceTag {
        TitlesTag = 400,
        SuffixesTag = 401,
        CompanyHintsTag = 402,
        JobHintsTag = 403,
        StreetHintsTag = 404,
        AddressLabelsTag = 405,
        TriggerWordsTag = 406,
        NameLabelsTag = 407,
        EmailLabelsTag = 408,
        PhoneLabelsTag = 409,
        UrlLabelsTag = 410,
        StatesTag = 411,
    };

    // The start-up import. A store without countries is filled: regions, countries with their
    // states, then the lexicon backup through the controller when "/backup/userSupportData.txt"
    // exists in the support folder, else the shipped titles, suffixes and lexicon words. A store
    // with countries and the version flag "Y" gets the shipped titles, suffixes and words it lacks;
    // any other flag imports nothing. Then the controller saves, and only when that save succeeded
    // is the setting "lastAppVersion" set to the running version. `limitation` is not used.
    // The settings give "bootDebug" (which writes the trace lines of the readers below) and receive
    // "lastAppVersion".
    static void importAllInContextVersionLimitation(ManagedObjectContext* context, const QString& version,
                                                    const QVariant& limitation, DataImportController& controller,
                                                    platform::UserDefaults& settings);

    // Deletes every phone format and makes one per non-empty format text of the source.
    static void importPhoneFormatDataInContext(ManagedObjectContext* context,
                                               const PhoneFormatSource& source = BuiltInPhoneFormats());

    // "Regions": one region (type 0) per line; the header line ("geoRegion", any case) is skipped.
    static void importSubRegionDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings);
    // "Countries": one country per line of 28 columns (header "ISO", exact case, skipped), with its
    // region found by name, its locale name and the states of its own file; a country without a
    // states file is made inactive.
    static void importCountryDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings);
    // "Title" and "Suffix": an empty row of the locale's language first, then one row per line.
    static void importGenderDataInContext(ManagedObjectContext* context);
    // The same rows, each only when the store lacks its word of that type and language; no empty row.
    static void updateGenderDataInContext(ManagedObjectContext* context);
    // "SupportData": one lexicon row per line, without any check for existing rows.
    static void importSupportDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings);
    // The same rows, each only when the store lacks its word of that kind and language.
    static void updateSupportDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings);
    // Only the label and trigger words of "SupportData" (kinds address, name, email, url, trigger,
    // phone), without any check for existing rows.
    static void importSupportLabelsOnlyInContext(ManagedObjectContext* context, const platform::UserDefaults& settings);

    // A dropped list of titles (tag 400) or suffixes (401), one word per line in the first field
    // (separated by "," or TAB, chosen from the first line): the new rows, in file order; words the
    // locale's language already holds are skipped. Nothing when the file cannot be read; an empty
    // list for another tag.
    // `skippedLines`, when given, receives the numbers (from 1) of the lines skipped for want of a word.
    static std::optional<QList<Gender*>> importGenderFileSourceTagInContext(const QString& path, int tag,
                                                                             ManagedObjectContext* context,
                                                                             QList<qsizetype>* skippedLines = nullptr);
    // A dropped list of lexicon words for the kind of the tag (402 to 410); for street words the
    // second field, when present, is the abbreviation. As above otherwise.
    static std::optional<QList<Support*>> importSupportFileSourceTagInContext(const QString& path, int tag,
                                                                               ManagedObjectContext* context,
                                                                               QList<qsizetype>* skippedLines = nullptr);
    // A dropped list of states, "code TAB name" per line, for the country found by the text (a
    // name or a code; none when not found): a new state per line, no duplicate check. Empty when
    // the file cannot be read. Lines without both fields are skipped (their numbers into
    // `skippedLines` when given).
    static QList<State*> importStatesNameFileForCountryInContext(const QString& path, const QString& country,
                                                                  ManagedObjectContext* context,
                                                                  QList<qsizetype>* skippedLines = nullptr);

private:
    // The country's states file: its states, and the country active; inactive without a file.
    static void importStateDataForCountryInContext(Country* country, ManagedObjectContext* context);
};

} // namespace carvello::model
