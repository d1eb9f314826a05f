/*
 * Turns delimited text files into rows of a managed-object context, both the shipped resources and
 * the lists a user drops. A helper reads the file into lines, a row walker splits and filters
 * them, and a lambda inserts and fills one object for a line that passes. The walkers check the
 * fields first, so the lambdas can index them without tests of their own. The start-up import runs
 * the readers in order of dependency: regions, countries with their states, then titles, suffixes
 * and lexicon words. Phone formats and dropped files have separate entry points, which leave
 * saving to the caller.
 */
#include "model/DataImporter.h"

#include "model/Country.h"
#include "model/Gender.h"
#include "model/ManagedObjectContext.h"
#include "model/PhoneFormat.h"
#include "model/ReferenceTextFile.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/Bundle.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QFileInfo>
#include <QHash>

#include <functional>

namespace carvello::model {

namespace Text = ReferenceTextFile;
using utilities::format;
using utilities::leadingInteger;
using utilities::Log::logAlways;

namespace {

const QString kBootstrap = QStringLiteral("dataBootstrap");
const QString kUserTextFile = QStringLiteral("userTextFile");
// Stored as the type of Gender rows and passed to the Gender lookups. With a changed text, rows
// already in a store would no longer match, and an update would insert their words again.
const QString kTitle = QStringLiteral("title");
const QString kSuffix = QStringLiteral("suffix");

// Smallest field counts for a line. Each is one more than the highest index its reader passes to
// at(), as 28 is for f.at(27), so a reader that uses a further column needs a higher count here.
// Longer lines pass and their extra fields are ignored.
constexpr qsizetype kCountryColumns = 28;
constexpr qsizetype kRegionColumns = 2;
constexpr qsizetype kSupportColumns = 6;
constexpr qsizetype kGenderColumns = 4;
constexpr qsizetype kDroppedStateColumns = 2;

// The lines of a text file with its name for the log; nothing when the file cannot be read.
struct TextLines {
    QString fileName;
    QStringList lines;
};

// Fails without a log entry because a missing file can be normal:
// importStateDataForCountryInContext takes it as the sign that a country has no states list.
std::optional<TextLines> linesOfFile(const QString& path)
{
    const std::optional<QString> text = Text::readUtf8File(path);
    if (!text)
        return std::nullopt;
    return TextLines{QFileInfo(path).fileName(), Text::splitLines(*text)};
}

// A file the user dropped; why it cannot be read goes to the log.
std::optional<TextLines> linesOfDroppedFile(const QString& path)
{
    QString reason;
    // The user may drop a link instead of the file itself, so following links is asked for
    // explicitly. The reason is filled in for the log line below.
    const std::optional<QString> text = Text::readUtf8File(path, platform::SafeFile::Links::Follow, &reason);
    if (!text) {
        utilities::Log::logAlways(utilities::format("Dropped file %@ not read: %@", QFileInfo(path).fileName(), reason));
        return std::nullopt;
    }
    return TextLines{QFileInfo(path).fileName(), Text::splitLines(*text)};
}

// The name comes without folder or extension. Country codes are passed here too, so the code "US"
// asks for "US.txt" in "TextFiles".
std::optional<TextLines> linesOfResource(const QString& name)
{
    return linesOfFile(platform::Bundle::pathForResource(name, QStringLiteral("txt"), QStringLiteral("TextFiles")));
}

using FieldTest = std::function<bool(const QStringList&)>;

// Calls `row` with the fields of every non-empty line that is not a header and has at least
// `needed` fields; shorter lines are logged and skipped.
void forEachRow(const TextLines& file, qsizetype needed, const std::function<void(const QStringList&)>& row,
                const FieldTest& isHeader = {}, QList<qsizetype>* skipped = nullptr)
{
    // The index counts empty and header lines as well, so i + 1 is the position in the list of
    // lines, starting from 1, in the log and in `skipped`.
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList fields = Text::splitFields(line);
        // Tested before the field count, so a short heading is not reported as a bad line. It runs
        // on every non-empty line, not just the first, and the tests read f.at(0), which needs at
        // least one field from splitFields.
        if (isHeader && isHeader(fields))
            continue;
        // With `needed` 2, a fifth line holding the single field "Europe" is logged as 1 field of
        // 2, its number 5 goes into `skipped`, and the walk continues with the sixth.
        if (fields.size() < needed) {
            Text::logSkippedLine(file.fileName, i + 1, fields.size(), needed);
            if (skipped)
                skipped->append(i + 1);
            continue;
        }
        row(fields);
    }
}

// Callers trace before they check file and context, so with "bootDebug" on, the log shows that a
// reader was started even when it then imports nothing.
void traceStart(const QString& operation, const platform::UserDefaults& settings)
{
    if (settings.boolForKey(QStringLiteral("bootDebug")))
        logAlways(operation);
}

// Language for rows whose file has no language column: the empty title and suffix rows, and
// everything from dropped files. Shipped titles, suffixes and lexicon words bring their own
// language code.
QString currentLanguage()
{
    return platform::LocaleNames::currentLanguageCode();
}

// Any number other than zero counts as true, so "2" sets a flag just as "1" does.
bool flag(const QString& text)
{
    return leadingInteger(text) != 0;
}

// --- Lexicon rows of the shipped files ---

// SupportData: type, subType, code, stringVal, intVal, languageCode.
void insertSupportRow(const QStringList& f, ManagedObjectContext* context)
{
    // A failed insert loses this one row without a log entry; the walker goes on with the next
    // line.
    Support* row = context->insertNewObject<Support>();
    if (!row)
        return;
    row->setSource(kBootstrap);
    row->setType(f.at(0));
    row->setSubType(leadingInteger(f.at(1)));
    row->setCode(f.at(2));
    row->setStringVal(f.at(3));
    row->setIntVal(leadingInteger(f.at(4)));
    row->setLanguageCode(f.at(5));
}

// `wanted` sees a line only after the column check, so it may read up to f.at(5). It decides
// between the full import, the labels-only import and the update, which share this one reader.
void importSupportRows(ManagedObjectContext* context, const std::function<bool(const QStringList&)>& wanted)
{
    const std::optional<TextLines> file = linesOfResource(QStringLiteral("SupportData"));
    if (!file || !context)
        return;
    forEachRow(*file, kSupportColumns, [&](const QStringList& f) {
        if (wanted(f))
            insertSupportRow(f, context);
    });
}

// Hands the row back so that the caller can add the comment text, which the empty row goes
// without. The caller must test for null, the result of a failed insert.
Gender* insertGenderRow(const QString& word, const QString& type, bool isFemale, bool isMale, const QString& language,
                        ManagedObjectContext* context)
{
    Gender* row = context->insertNewObject<Gender>();
    if (!row)
        return nullptr;
    row->setSource(kBootstrap);
    row->setType(type);
    row->setStringVal(word);
    row->setIsFemale(isFemale);
    row->setIsMale(isMale);
    row->setLanguageCode(language);
    return row;
}

// Title / Suffix: stringVal (also the comment), isFemale, isMale, languageCode.
void importGenderRows(const QString& resource, const QString& type, bool update, ManagedObjectContext* context)
{
    // This return comes before the empty row is made, so without the file a first import leaves
    // the type without its empty word too.
    const std::optional<TextLines> file = linesOfResource(resource);
    if (!file)
        return;
    if (!update) {
        // The empty word lets a name go without a title or suffix.
        insertGenderRow(QStringLiteral(""), type, true, true, currentLanguage(), context);
    }
    forEachRow(*file, kGenderColumns, [&](const QStringList& f) {
        // Word, type and language decide whether a row exists. The two gender flags are not
        // compared, so new flags in a shipped line do not reach a row that is already there.
        if (update && Gender::lookupReplacementOfTypeInLanguageInContext(f.at(0), type, f.at(3), context))
            return;
        if (Gender* row = insertGenderRow(f.at(0), type, flag(f.at(1)), flag(f.at(2)), f.at(3), context))
            row->setComment(f.at(0));
    });
}

// --- Dropped lists ---

// "," when it splits the first line into more fields than TAB does, else TAB.
QChar droppedListSeparator(const QStringList& lines)
{
    // The first line decides for the whole file. "Avenue,Ave" gives 2 fields by comma and 1 by
    // TAB, so comma wins. "Dr<TAB>Doctor, med." gives 2 and 2, and a tie goes to TAB, as does an
    // empty list or an empty first line.
    const QString first = lines.isEmpty() ? QString() : lines.first();
    return first.split(QLatin1Char(',')).size() > first.split(QLatin1Char('\t')).size() ? QLatin1Char(',')
                                                                                         : QLatin1Char('\t');
}

// Calls `row` with the fields of each dropped-list line that holds a word.
void forEachDroppedWord(const TextLines& file, const std::function<void(const QStringList&)>& row,
                        QList<qsizetype>* skipped)
{
    const QChar separator = droppedListSeparator(file.lines);
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList fields = Text::splitFields(line, separator);
        // The word is the first field, so a line such as ",Ave" has none even though it has a
        // second field. It is logged as 0 fields of 1, and its number is noted.
        if (fields.first().isEmpty()) {
            Text::logSkippedLine(file.fileName, i + 1, 0, 1);
            if (skipped)
                skipped->append(i + 1);
            continue;
        }
        row(fields);
    }
}

// The stored kind for a lexicon tag, or a null string for other tags, among them those for titles,
// suffixes and states. The caller tests isNull() to tell an unknown tag, so an entry must not map
// to a null string.
QString supportKindOfTag(int tag)
{
    static const QHash<int, QString> kinds{
        {DataImporter::CompanyHintsTag, QStringLiteral("company")},
        {DataImporter::JobHintsTag, QStringLiteral("job")},
        {DataImporter::StreetHintsTag, QStringLiteral("street")},
        {DataImporter::AddressLabelsTag, QStringLiteral("address")},
        {DataImporter::TriggerWordsTag, QStringLiteral("trigger")},
        {DataImporter::NameLabelsTag, QStringLiteral("name")},
        {DataImporter::EmailLabelsTag, QStringLiteral("email")},
        {DataImporter::PhoneLabelsTag, QStringLiteral("phone")},
        {DataImporter::UrlLabelsTag, QStringLiteral("url")},
    };
    return kinds.value(tag);
}

// --- Phone formats ---

qlonglong slotCountOf(const QString& layout)
{
    // Literal digits count along with "#", because they are digits of the finished number too: "1
    // (###) ###-####" gives 1 + 3 + 3 + 4 = 11. Spaces, brackets, dashes and "+" do not count.
    qlonglong count = 0;
    for (const QChar c : layout) {
        if (c == QLatin1Char('#') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            ++count;
    }
    return count;
}

// The first character when it is "#", "+" or "1", else the second; a one-character layout keeps its own.
QString initialCharacterOf(const QString& layout)
{
    // Needs a non-empty layout; importPhoneFormatDataInContext skips empty ones before calling.
    // For "(###) ###-####" the bracket is passed over and the result is "#".
    const QChar first = layout.at(0);
    if (first == QLatin1Char('#') || first == QLatin1Char('+') || first == QLatin1Char('1') || layout.size() < 2)
        return QString(first);
    return QString(layout.at(1));
}

} // namespace

// importPhoneFormatDataInContext derives digit counts of 7, 10 and 11 from these, with the initial
// characters "#", "#" and "1".
QStringList BuiltInPhoneFormats::phoneFormats() const
{
    return {QStringLiteral("###-####"), QStringLiteral("(###) ###-####"), QStringLiteral("1 (###) ###-####")};
}

// The controller is handed no context and saves the application's own, so `context` has to be that
// same one for the rows inserted here to be part of the save.
void DataImporter::importAllInContextVersionLimitation(ManagedObjectContext* context, const QString& version,
                                                       const QVariant& limitation, DataImportController& controller,
                                                       platform::UserDefaults& settings)
{
    Q_UNUSED(limitation);
    if (!context)
        return;
    // Whether any country exists decides between filling and updating. The flag is looked at only
    // in a store that has countries, so an empty store is filled whatever `version` says.
    if (Country::allInContext(context).isEmpty()) {
        // Regions first: each country looks up its region.
        importSubRegionDataInContext(context, settings);
        importCountryDataInContext(context, settings);
        const QString backup = platform::SupportPaths::backupFolder() + QStringLiteral("/userSupportData.txt");
        if (QFileInfo::exists(backup)) {
            // The backup takes the place of the shipped titles, suffixes and lexicon words.
            // Importing those as well would add a second set, since the first-time readers do not
            // look for existing rows.
            controller.importCustomDataUsingInternal(true);
        } else {
            importGenderDataInContext(context);
            importSupportDataInContext(context, settings);
        }
    } else if (version == QStringLiteral("Y")) {
        updateGenderDataInContext(context);
        updateSupportDataInContext(context, settings);
    }
    // Runs on every path, even when nothing was imported, so that the context has worked through
    // its pending inserts before the controller saves.
    context->processPendingChanges();
    // Without a saved store the next start has to import again, so the version stays as it was.
    if (!controller.updateCoreData()) {
        logAlways(format("Reference data not saved; lastAppVersion stays %@",
                         settings.objectForKey(QStringLiteral("lastAppVersion"))));
        return;
    }
    // Also reached when nothing was imported: a store with countries and a flag other than "Y" is
    // still saved and then marked with the running version.
    settings.setStringForKey(platform::Bundle::version(), QStringLiteral("lastAppVersion"));
}

void DataImporter::importPhoneFormatDataInContext(ManagedObjectContext* context, const PhoneFormatSource& source)
{
    if (!context)
        return;
    // Old formats go first, because the loop below inserts without looking for duplicates; calling
    // this at every start would otherwise pile them up.
    for (PhoneFormat* format : PhoneFormat::allInContext(context))
        context->deleteObject(format);
    for (const QString& layout : source.phoneFormats()) {
        if (layout.isEmpty())
            continue;
        // This local hides utilities::format inside the loop, so a log line added here has to use
        // the qualified name.
        PhoneFormat* format = context->insertNewObject<PhoneFormat>();
        if (!format)
            return;
        format->setSource(kBootstrap);
        format->setFormattingString(layout);
        format->setDigitCount(slotCountOf(layout));
        format->setInitialCharacter(initialCharacterOf(layout));
    }
}

void DataImporter::importSubRegionDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings)
{
    traceStart(QStringLiteral("importSubRegionDataInContext"), settings);
    const std::optional<TextLines> file = linesOfResource(QStringLiteral("Regions"));
    if (!file || !context)
        return;
    // Compared in upper case, so "geoRegion" and "GEOREGION" are both taken as the heading.
    const auto header = [](const QStringList& f) { return f.at(0).toUpper() == QStringLiteral("GEOREGION"); };
    forEachRow(*file, kRegionColumns, [&](const QStringList& f) {
        Region* region = context->insertNewObject<Region>();
        if (!region)
            return;
        region->setSource(kBootstrap);
        region->setGeoRegion(f.at(0));
        region->setName(f.at(1));
        region->setType(0);
    }, header);
}

void DataImporter::importCountryDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings)
{
    traceStart(QStringLiteral("importCountryDataInContext"), settings);
    const std::optional<TextLines> file = linesOfResource(QStringLiteral("Countries"));
    if (!file || !context)
        return;
    // Fetched once before the loop, as it is the same for every country line.
    const QString localeID = platform::LocaleNames::currentLocaleID();
    // Many countries share a region; one lookup per region name is enough.
    QHash<QString, Region*> regions;
    // Only the exact "ISO" is the header: a lower-case first column is a country line.
    const auto header = [](const QStringList& f) { return f.at(0) == QStringLiteral("ISO"); };
    forEachRow(*file, kCountryColumns, [&](const QStringList& f) {
        Country* country = context->insertNewObject<Country>();
        if (!country)
            return;
        country->setSource(kBootstrap);
        country->setIsoCode(f.at(0));
        country->setName(f.at(1));
        country->setCountryCode(f.at(2));
        country->setInternationalAccessCode(f.at(3));
        country->setMinAreaCode(leadingInteger(f.at(4)));
        country->setMaxAreaCode(leadingInteger(f.at(5)));
        country->setMinPhoneNumber(leadingInteger(f.at(6)));
        country->setMaxPhoneNumber(leadingInteger(f.at(7)));
        country->setMinStateCode(leadingInteger(f.at(8)));
        country->setMaxStateCode(leadingInteger(f.at(9)));
        country->setSpaceStateCode(flag(f.at(10)));
        country->setDashStateCode(flag(f.at(11)));
        country->setOnlyUpperStateCode(flag(f.at(12)));
        country->setMinPostalCode(leadingInteger(f.at(13)));
        country->setMaxPostalCode(leadingInteger(f.at(14)));
        country->setSpacePostalCode(flag(f.at(15)));
        country->setDashPostalCode(flag(f.at(16)));
        country->setAlphaPostalCode(flag(f.at(17)));
        country->setOnlyUpperPostalCode(flag(f.at(18)));
        // A lookup that finds no region is kept as null too, so an unknown name is searched once
        // and its countries get a null region. The key is the exact text, so a different spelling
        // is a separate lookup.
        auto region = regions.constFind(f.at(19));
        if (region == regions.constEnd())
            region = regions.insert(f.at(19), Region::lookupInContext(f.at(19), context));
        country->setRegion(region.value());
        country->setUNCode(leadingInteger(f.at(20)));
        country->setUNName(f.at(21));
        country->setPopulation(leadingInteger(f.at(22)));
        country->setSurfaceArea(leadingInteger(f.at(23)));
        country->setGdp(leadingInteger(f.at(24)));
        country->setPopulationDensity(leadingInteger(f.at(25)));
        country->setGdpDensity(leadingInteger(f.at(26)));
        country->setGdpPerCapita(leadingInteger(f.at(27)));
        country->setAllowNewStates(true);
        logAlways(format("COUNTRY = %@", country->name()));
        // The display name is asked for with the lower-case code, while the stored ISO code keeps
        // the spelling of the file. Without a display name the name column stands in, so the
        // locale name is not left empty for want of a translation.
        const QString localeName = platform::LocaleNames::displayNameForCountryCode(f.at(0).toLower(), localeID);
        country->setLocaleName(localeName.isEmpty() ? f.at(1) : localeName);
        // Has to follow setIsoCode and setName: the callee builds the file name from the code and
        // logs the name.
        importStateDataForCountryInContext(country, context);
    }, header);
}

void DataImporter::importStateDataForCountryInContext(Country* country, ManagedObjectContext* context)
{
    if (!country || !context)
        return;
    const std::optional<TextLines> file = linesOfResource(country->isoCode());
    if (!file) {
        // Activity depends on the file alone: a file that can be read but holds no state lines
        // still makes the country active.
        country->setIsActive(false);
        return;
    }
    country->setIsActive(true);
    const auto header = [](const QStringList& f) { return f.at(0).toUpper() == QStringLiteral("STATE"); };
    forEachRow(*file, 1, [&](const QStringList& f) {
        State* state = context->insertNewObject<State>();
        if (!state)
            return;
        // Shipped files put the name first and the code second, the reverse of a dropped states
        // list. The code is optional here, so it is read with Text::field; f.at(1) would be out of
        // range on a line with one field.
        state->setSource(kBootstrap);
        state->setName(f.at(0));
        state->setCode(Text::field(f, 1));
        state->setLanguageCode(QStringLiteral("en"));
        state->setCountry(country);
    }, header);
    logAlways(format("State count for %@ = %i", country->name(),
                     qlonglong(State::allStatesByCountryInContext(country, context).size())));
}

void DataImporter::importGenderDataInContext(ManagedObjectContext* context)
{
    // importGenderRows uses the context without a test of its own, so its two callers have to make
    // this one.
    if (!context)
        return;
    importGenderRows(QStringLiteral("Title"), kTitle, false, context);
    importGenderRows(QStringLiteral("Suffix"), kSuffix, false, context);
}

void DataImporter::updateGenderDataInContext(ManagedObjectContext* context)
{
    if (!context)
        return;
    importGenderRows(QStringLiteral("Title"), kTitle, true, context);
    importGenderRows(QStringLiteral("Suffix"), kSuffix, true, context);
}

void DataImporter::importSupportDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings)
{
    // No context check is needed here, since importSupportRows makes it for its three callers.
    traceStart(QStringLiteral("importSupportDataInContext"), settings);
    importSupportRows(context, [](const QStringList&) { return true; });
}

void DataImporter::updateSupportDataInContext(ManagedObjectContext* context, const platform::UserDefaults& settings)
{
    traceStart(QStringLiteral("updateSupportDataInContext"), settings);
    // The lookup takes word, language and kind, in another order than the columns. Sub-type, code
    // and number are not compared, so a shipped line that differs only in those adds no row once a
    // match is found.
    importSupportRows(context, [context](const QStringList& f) {
        return !Support::lookupReplacementInLanguageOfTypeInContext(f.at(3), f.at(5), f.at(0), context);
    });
}

void DataImporter::importSupportLabelsOnlyInContext(ManagedObjectContext* context, const platform::UserDefaults& settings)
{
    traceStart(QStringLiteral("importSupportLabelsInContext"), settings);
    // Static, so the lambda below can use it without capturing it. The company, job and street
    // hint words are left out.
    static const QStringList labelKinds{QStringLiteral("address"), QStringLiteral("name"), QStringLiteral("email"),
                                        QStringLiteral("url"),     QStringLiteral("trigger"), QStringLiteral("phone")};
    importSupportRows(context, [](const QStringList& f) { return labelKinds.contains(f.at(0)); });
}

std::optional<QList<Gender*>> DataImporter::importGenderFileSourceTagInContext(const QString& path, int tag,
                                                                                ManagedObjectContext* context,
                                                                                QList<qsizetype>* skippedLines)
{
    // Reading comes before the tag check, so an unreadable file answers nothing whatever the tag.
    // An empty list means the file was read but gave no new rows, or the tag was wrong.
    const std::optional<TextLines> file = linesOfDroppedFile(path);
    if (!file || !context)
        return std::nullopt;
    QList<Gender*> rows;
    if (tag != TitlesTag && tag != SuffixesTag) {
        logAlways(format("importGenderFile: no title or suffix list has the tag %i", tag));
        return rows;
    }
    const QString type = tag == TitlesTag ? kTitle : kSuffix;
    const QString language = currentLanguage();
    forEachDroppedWord(*file, [&](const QStringList& f) {
        const QString& word = f.first();
        // A known word is passed over silently and its number does not go into `skippedLines`,
        // which is for lines without a word.
        if (Gender::lookupOfTypeInLanguageInContext(word, type, language, context))
            return;
        Gender* row = context->insertNewObject<Gender>();
        if (!row)
            return;
        row->setSource(kUserTextFile);
        row->setLanguageCode(language);
        // A dropped list is read for its words alone, with no gender columns, so a new title or
        // suffix is marked as fitting both.
        row->setIsMale(true);
        row->setIsFemale(true);
        row->setType(type);
        row->setStringVal(word);
        row->setComment(word);
        // Collects just the rows made in this call, so the caller can tell them from those the
        // store already had.
        rows.append(row);
    }, skippedLines);
    return rows;
}

std::optional<QList<Support*>> DataImporter::importSupportFileSourceTagInContext(const QString& path, int tag,
                                                                                  ManagedObjectContext* context,
                                                                                  QList<qsizetype>* skippedLines)
{
    const std::optional<TextLines> file = linesOfDroppedFile(path);
    if (!file || !context)
        return std::nullopt;
    QList<Support*> rows;
    const QString kind = supportKindOfTag(tag);
    // Titles and suffixes end here as well, because their tags belong to
    // importGenderFileSourceTagInContext.
    if (kind.isNull()) {
        logAlways(format("importSupportFile: no lexicon list has the tag %i", tag));
        return rows;
    }
    const QString language = currentLanguage();
    const bool street = tag == StreetHintsTag;
    forEachDroppedWord(*file, [&](const QStringList& f) {
        const QString& word = f.first();
        if (Support::lookupInLanguageOfTypeInContext(word, language, kind, context))
            return;
        Support* row = context->insertNewObject<Support>();
        if (!row)
            return;
        row->setSource(kUserTextFile);
        row->setLanguageCode(language);
        row->setStringVal(word);
        row->setIntVal(0);
        row->setSubType(0);
        row->setType(kind);
        // For tag 404 the line "Avenue,Ave" stores the word "Avenue" with the code "Ave". For
        // another kind the second field is ignored and the code is an empty string.
        row->setCode(street ? Text::field(f, 1) : QStringLiteral(""));
        rows.append(row);
    }, skippedLines);
    return rows;
}

QList<State*> DataImporter::importStatesNameFileForCountryInContext(const QString& path, const QString& country,
                                                                     ManagedObjectContext* context,
                                                                     QList<qsizetype>* skippedLines)
{
    // Returned for an unreadable file as well as for one without usable lines, so unlike the two
    // readers above, the caller cannot tell these cases apart by the result.
    QList<State*> rows;
    const std::optional<TextLines> file = linesOfDroppedFile(path);
    if (!file || !context)
        return rows;
    // Looked up once for the whole file. If no country matches, the states are still inserted,
    // with a null country.
    Country* owner = Country::lookupInContext(country, context);
    const QString language = currentLanguage();
    // Uses the general walker, so there is no choice of separator by the first line as in the word
    // lists. The empty header test means that a heading with two fields is read as a state.
    forEachRow(*file, kDroppedStateColumns, [&](const QStringList& f) {
        State* state = context->insertNewObject<State>();
        if (!state)
            return;
        state->setSource(kUserTextFile);
        state->setCode(f.at(0));
        state->setName(f.at(1));
        state->setCountry(owner);
        state->setLanguageCode(language);
        rows.append(state);
    }, {}, skippedLines);
    return rows;
}

} // namespace carvello::model
