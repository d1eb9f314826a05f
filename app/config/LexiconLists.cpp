/*
 * Reads, edits, imports and exports the word lists of the lexicon, which are kept as rows of three
 * entities in the data layer's managed object context. A numeric tag picks an entry of one fixed
 * table, and that entry decides which entity is used, which type its rows carry and what text a
 * new row starts with. Titles, suffixes and support words are filtered by the lexicon language,
 * states by the country that a callback names. Changes made by adding, removing or importing end
 * with processPendingChanges; saving is not done here. The mail and export methods only read the
 * rows.
 */
#include "app/config/LexiconLists.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/Gender.h"
#include "model/ManagedObjectContext.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

namespace carvello::app {

using model::CarvelloManagedObject;
using model::DataImporter;
using model::Gender;
using model::State;
using model::Support;

namespace {

const QString kManual = QStringLiteral("ManualUserEntry");
const QString kExportFileName = QStringLiteral("CarvelloHintExport.txt");

// The table's text is plain Latin-1. An addButton of 0 marks a list that has no add button of its
// own.
LexiconList list(int tag, const char* name, LexiconList::Entity entity, const char* type, const char* placeholder,
                 int addButton = 0)
{
    return LexiconList{tag, QString::fromLatin1(name), entity, QString::fromLatin1(type),
                       QString::fromLatin1(placeholder), addButton};
}

// The entity name is compared before the static_cast, so a row of another entity, or a null row,
// gives null and not a wrongly typed pointer. The other as-functions below work the same way, and
// callers try them in turn to find out what a row is.
Gender* asGender(CarvelloManagedObject* row)
{
    return row && row->entityName() == Gender::entityName() ? static_cast<Gender*>(row) : nullptr;
}
const Gender* asGender(const CarvelloManagedObject* row)
{
    return row && row->entityName() == Gender::entityName() ? static_cast<const Gender*>(row) : nullptr;
}
Support* asSupport(CarvelloManagedObject* row)
{
    return row && row->entityName() == Support::entityName() ? static_cast<Support*>(row) : nullptr;
}
const Support* asSupport(const CarvelloManagedObject* row)
{
    return row && row->entityName() == Support::entityName() ? static_cast<const Support*>(row) : nullptr;
}
State* asState(CarvelloManagedObject* row)
{
    return row && row->entityName() == State::entityName() ? static_cast<State*>(row) : nullptr;
}
const State* asState(const CarvelloManagedObject* row)
{
    return row && row->entityName() == State::entityName() ? static_cast<const State*>(row) : nullptr;
}

// A list of derived pointers does not convert to a list of base pointers, so the pointers are
// copied one by one. The rows themselves are not copied.
template <class T>
QList<CarvelloManagedObject*> objects(const QList<T*>& rows)
{
    QList<CarvelloManagedObject*> result;
    result.reserve(rows.size());
    for (T* row : rows)
        result.append(row);
    return result;
}

} // namespace

// The table is built once and stays unchanged, so the pointers that the two lookups return remain
// valid until the program ends. Tags must stay unique, since the lookups stop at the first match.
// The states have no type because they are found by country.
const QList<LexiconList>& lexiconLists()
{
    using E = LexiconList::Entity;
    static const QList<LexiconList> lists{
        list(400, "titles", E::Gender, "title", ""),
        list(401, "suffixes", E::Gender, "suffix", ""),
        list(402, "organisation hints", E::Support, "company", "NewOrganizationHint"),
        list(403, "job-title hints", E::Support, "job", "NewJobHint"),
        list(404, "street hints", E::Support, "street", "NewStreetHint"),
        list(405, "address labels", E::Support, "address", "newAddressValue", 200),
        list(406, "note-flag triggers", E::Support, "trigger", "New Note Flag"),
        list(407, "name labels", E::Support, "name", "newNameValue", 210),
        list(408, "e-mail labels", E::Support, "email", "newEmailValue", 220),
        list(409, "phone labels", E::Support, "phone", "newPhoneValue", 230),
        list(410, "web-address labels", E::Support, "url", "newUrlValue", 240),
        list(411, "states", E::State, "", "New State"),
    };
    return lists;
}

const LexiconList* lexiconListForTag(int tag)
{
    for (const LexiconList& each : lexiconLists())
        if (each.tag == tag)
            return &each;
    return nullptr;
}

const LexiconList* lexiconListForAddButton(int buttonTag)
{
    // Seven lists carry 0 for having no add button. Without this test a button tag of 0 would
    // match the first of them, the titles.
    if (buttonTag == 0)
        return nullptr;
    for (const LexiconList& each : lexiconLists())
        if (each.addButtonTag == buttonTag)
            return &each;
    return nullptr;
}

bool isAcceptedLexiconFile(const QString& path)
{
    // Only the part after the last dot counts, in any case: NAMES.TXT is accepted and
    // names.txt.bak is not. The content is not looked at.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tab");
}

QString LexiconDrop::summary() const
{
    if (!accepted)
        return QStringLiteral("Only text files (.txt, .csv, .tab) can be dropped here.");
    if (!readable)
        return QStringLiteral("%1 could not be read.").arg(fileName);
    // The count is put in before the file name. In the other order, a file name containing %2 or
    // the like would be taken for a placeholder by the second arg call.
    QString text = added.size() == 1 ? QStringLiteral("1 entry added from %1.").arg(fileName)
                                     : QStringLiteral("%1 entries added from %2.").arg(added.size()).arg(fileName);
    if (!skippedLines.isEmpty()) {
        QStringList numbers;
        for (qsizetype line : skippedLines)
            numbers << QString::number(line);
        text += skippedLines.size() == 1 ? QStringLiteral(" Line %1 was skipped.").arg(numbers.first())
                                         : QStringLiteral(" Lines %1 were skipped.").arg(numbers.join(QStringLiteral(", ")));
    }
    return text;
}

// The country callback may be empty; the state list then behaves as if no country were chosen.
LexiconLists::LexiconLists(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                           std::function<QString()> stateCountry)
    : ud_(ud), dataLayer_(dataLayer), stateCountry_(std::move(stateCountry))
{
}

// The context is asked for at each use and not kept, and callers that find it null return early
// with an empty result.
model::ManagedObjectContext* LexiconLists::context() const { return dataLayer_.managedObjectContext(); }

QString LexiconLists::languageCodeForName(const QString& name) const
{
    // While the data layer has no languages of its own, the built-in lexicon languages are
    // searched.
    const QVariantList languages =
        dataLayer_.allLanguages().isEmpty() ? model::CarvelloDataLayer::lexiconLanguages() : dataLayer_.allLanguages();
    for (const QVariant& language : languages) {
        const QVariantMap entry = language.toMap();
        if (entry.value(QStringLiteral("name")).toString() == name)
            return entry.value(QStringLiteral("languageCode")).toString();
    }
    return QStringLiteral("");
}

// With isDebug set, the language named in debugLanguageName takes over. A name that matches no
// language gives an empty code, and then the current language is used as if isDebug were off.
QString LexiconLists::lexiconLanguage() const
{
    if (ud_.boolForKey(QStringLiteral("isDebug"))) {
        const QString code = languageCodeForName(ud_.stringForKey(QStringLiteral("debugLanguageName")));
        if (!code.isEmpty())
            return code;
    }
    return platform::LocaleNames::currentLanguageCode();
}

// Gives the rows of one list, freshly fetched at each call. An unknown tag or a missing context
// gives an empty list.
QList<CarvelloManagedObject*> LexiconLists::rows(int tag) const
{
    const LexiconList* list = lexiconListForTag(tag);
    model::ManagedObjectContext* moc = context();
    if (!list || !moc)
        return {};
    const QString language = lexiconLanguage();
    switch (list->entity) {
    case LexiconList::Entity::Gender:
        // Titles and suffixes share the Gender entity, so the tag and not the entity tells which
        // of the two is fetched.
        return objects(tag == DataImporter::TitlesTag ? Gender::allPrefixesForLanguageInContext(language, moc)
                                                       : Gender::allSuffixesForLanguageInContext(language, moc));
    case LexiconList::Entity::Support:
        return objects(Support::allForTypeForLanguageInContext(list->type, language, moc));
    case LexiconList::Entity::State: {
        const QString country = stateCountry_ ? stateCountry_() : QString();
        // No country name, or one that the context does not know, gives no states at all and not
        // the states of every country.
        model::Country* owner = country.isEmpty() ? nullptr : model::Country::lookupInContext(country, moc);
        return owner ? objects(State::allStatesByCountryInContext(owner, moc)) : QList<CarvelloManagedObject*>();
    }
    }
    return {};
}

// Only the column name "code" selects the code; any other name gives the main text. Gender rows
// have no code column, so the column is ignored for them.
QString LexiconLists::rowText(const CarvelloManagedObject* row, const QString& column)
{
    if (const Support* support = asSupport(row))
        return column == QLatin1String("code") ? support->code() : support->stringVal();
    if (const Gender* gender = asGender(row))
        return gender->stringVal();
    if (const State* state = asState(row))
        return column == QLatin1String("code") ? state->code() : state->name();
    return {};
}

// Mirrors rowText, so text written to a column is read back from the same field. A row of an
// unknown entity is left alone, and pending changes are not processed here.
void LexiconLists::setRowText(CarvelloManagedObject* row, const QString& column, const QString& text)
{
    if (Support* support = asSupport(row)) {
        if (column == QLatin1String("code"))
            support->setCode(text);
        else
            support->setStringVal(text);
    } else if (Gender* gender = asGender(row)) {
        gender->setStringVal(text);
    } else if (State* state = asState(row)) {
        if (column == QLatin1String("code"))
            state->setCode(text);
        else
            state->setName(text);
    }
}

// Inserts a row marked as the user's own entry and fills it so that rows() finds it under the same
// tag: the type and the language are the ones it filters by, or for states the country. The result
// is null when the tag is unknown, there is no context or the insertion fails.
CarvelloManagedObject* LexiconLists::addRow(int tag)
{
    const LexiconList* list = lexiconListForTag(tag);
    model::ManagedObjectContext* moc = context();
    if (!list || !moc)
        return nullptr;
    const QString language = lexiconLanguage();
    CarvelloManagedObject* made = nullptr;
    switch (list->entity) {
    case LexiconList::Entity::Gender:
        if (Gender* row = moc->insertNewObject<Gender>()) {
            row->setSource(kManual);
            // A title or suffix added by hand starts out as fitting both genders.
            row->setIsMale(true);
            row->setIsFemale(true);
            row->setType(list->type);
            row->setStringVal(QStringLiteral(""));
            row->setLanguageCode(language);
            made = row;
        }
        break;
    case LexiconList::Entity::Support:
        if (Support* row = moc->insertNewObject<Support>()) {
            row->setSource(kManual);
            row->setIntVal(0);
            // Only the five label lists, the ones with an add button, get a subtype. Hints and
            // note-flag triggers keep what the insertion gave them.
            if (list->addButtonTag != 0)
                row->setSubType(0);
            row->setStringVal(list->placeholder);
            row->setCode(QStringLiteral(""));
            row->setType(list->type);
            row->setLanguageCode(language);
            made = row;
        }
        break;
    case LexiconList::Entity::State:
        if (State* row = moc->insertNewObject<State>()) {
            row->setSource(kManual);
            row->setName(list->placeholder);
            row->setCode(QStringLiteral(""));
            const QString country = stateCountry_ ? stateCountry_() : QString();
            // Without a country of that name the state is added without one.
            row->setCountry(country.isEmpty() ? nullptr : model::Country::lookupInContext(country, moc));
            row->setLanguageCode(language);
            made = row;
        }
        break;
    }
    // Done after the fields are filled, so that the processing meets a finished row and not a
    // blank one.
    moc->processPendingChanges();
    return made;
}

// Turns the button's tag into the list's tag, for example 210 into 407 for name labels. A button
// that belongs to no list adds nothing.
CarvelloManagedObject* LexiconLists::addIgnoreLabel(int buttonTag)
{
    const LexiconList* list = lexiconListForAddButton(buttonTag);
    return list ? addRow(list->tag) : nullptr;
}

// The tag has to name a list and selects the log text, but the rows are not compared with it:
// whatever is in the selection is deleted. The result counts the rows really deleted, leaving out
// null and already deleted ones.
int LexiconLists::removeRows(int tag, const QList<CarvelloManagedObject*>& selected)
{
    const LexiconList* list = lexiconListForTag(tag);
    model::ManagedObjectContext* moc = context();
    if (!list || !moc)
        return 0;
    if (list->entity == LexiconList::Entity::Gender && utilities::Log::appLogLevel() == 2)
        utilities::Log::entry(QStringLiteral("CarvelloAppDelegate"),
                              tag == DataImporter::TitlesTag ? QStringLiteral("removeTitle:") : QStringLiteral("removeSuffix:"));
    int removed = 0;
    for (CarvelloManagedObject* row : selected) {
        if (!row || row->isDeleted())
            continue;
        moc->deleteObject(row);
        ++removed;
    }
    moc->processPendingChanges();
    return removed;
}

// Imports a single file, the first with an accepted ending: from photo.png, a.csv and b.txt only
// a.csv is read. When none fits, the result goes back with accepted unset, and the summary then
// names the endings allowed.
LexiconDrop LexiconLists::importDroppedFiles(int tag, const QStringList& paths)
{
    LexiconDrop drop;
    QString first;
    for (const QString& path : paths) {
        if (isAcceptedLexiconFile(path)) {
            first = path;
            break;
        }
    }
    if (first.isEmpty())
        return drop;
    drop.accepted = true;
    drop.fileName = QFileInfo(first).fileName();
    model::ManagedObjectContext* moc = context();
    if (!lexiconListForTag(tag) || !moc)
        return drop;
    if (tag == DataImporter::TitlesTag || tag == DataImporter::SuffixesTag) {
        // The importer gives no value when the file could not be read, and an empty list when it
        // was read but brought no rows. The two must stay apart because the summary words them
        // differently.
        const auto rows = DataImporter::importGenderFileSourceTagInContext(first, tag, moc, &drop.skippedLines);
        drop.readable = rows.has_value();
        if (rows)
            drop.added = objects(*rows);
    } else if (tag == DataImporter::StatesTag) {
        // The state importer returns a plain list that cannot tell an unreadable file from an
        // empty one, so readability is asked of the file system before the import.
        drop.readable = QFileInfo(first).isReadable();
        drop.added = objects(DataImporter::importStatesNameFileForCountryInContext(
            first, stateCountry_ ? stateCountry_() : QString(), moc, &drop.skippedLines));
    } else {
        // Takes the remaining tags, 402 to 410, which are all kept in the Support entity.
        const auto rows = DataImporter::importSupportFileSourceTagInContext(first, tag, moc, &drop.skippedLines);
        drop.readable = rows.has_value();
        if (rows)
            drop.added = objects(*rows);
    }
    if (utilities::Log::appLogLevel() > 0)
        utilities::Log::logAlways(utilities::format("[%@ %@] %@ = %@", QStringLiteral("VelmoraPrefTableView"),
                                                    QStringLiteral("performDragOperation:"), QStringLiteral("newNames"),
                                                    static_cast<qlonglong>(drop.added.size())));
    moc->processPendingChanges();
    return drop;
}

QString LexiconLists::exportHintString() const { return dataLayer_.exportHintString(); }

// An empty folder means the desktop, and a missing folder is created. QSaveFile writes to a
// temporary file and replaces the target only in commit, so a failed export leaves an earlier one
// intact. A write error also makes commit return false.
bool LexiconLists::exportHintsToFile(const QString& folder) const
{
    const QString target = folder.isEmpty() ? platform::SupportPaths::desktopFolder() : folder;
    QDir().mkpath(target);
    QSaveFile file(QDir(target).filePath(kExportFileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(exportHintString().toUtf8());
    return file.commit();
}

void LexiconLists::exportHintsToClipboard() const
{
    // The clipboard needs a GUI application; in a program without one the cast gives null and
    // nothing is copied.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return;
    const QString text = exportHintString();
    auto* data = new QMimeData;
    // The same text is offered twice, as tab-separated values for programs that paste into cells
    // and as plain text for the others. The clipboard takes ownership of the data object, so it is
    // not deleted here.
    data->setData(QStringLiteral("text/tab-separated-values"), text.toUtf8());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString LexiconLists::hintsMailBody() const
{
    model::ManagedObjectContext* moc = context();
    // Takes the current language directly and not through lexiconLanguage(), so the debug language
    // has no influence on the mail. Lines are separated by carriage returns throughout the body.
    const QString language = platform::LocaleNames::currentLanguageCode();
    QString body = utilities::format("Country: %@\rLanguage: (%@) %@\r\r", ud_.stringForKey(QStringLiteral("macCountry")),
                                     language, ud_.stringForKey(QStringLiteral("macLanguage")));
    struct Section {
        const char* type;
        const char* title;
        bool withCode;
    };
    static const Section sections[] = {
        {"company", "Organization Hints", false}, {"job", "Job Title Hints", false}, {"street", "Street Hints", true},
        {"name", "Name Labels", false},           {"address", "Address Labels", false}, {"email", "Email Labels", false},
        {"phone", "Phone Labels", false},         {"url", "URL Labels", false},
    };
    bool any = false;
    for (const Section& section : sections) {
        const QString type = QString::fromLatin1(section.type);
        // The true argument limits the words to the user's own. Street hints come as code, tab and
        // value, the other sections as values alone.
        const QStringList words =
            section.withCode ? Support::allCodeTabStringValuesForTypeUserOnlyInLanguageInContext(type, true, language, moc)
                             : Support::allStringValuesForTypeUserOnlyInLanguageInContext(type, true, language, moc);
        const QString text = words.join(QLatin1Char('\r'));
        // A section without words leaves out its heading too. When this happens for all of them,
        // the notice after the loop takes their place.
        if (text.isEmpty())
            continue;
        // Both texts go in through one arg call, which replaces them in a single pass, so a
        // percent sign in a user's word is not read as a placeholder.
        body += QStringLiteral("\r** %1 **\r%2\r\r").arg(QString::fromLatin1(section.title), text);
        any = true;
    }
    if (!any)
        body += QStringLiteral("\r** No customized data located **\r");
    return body;
}

// The heading is there in either case; the notice stands in when the user has changed no states.
// Unlike the hints, this text is not limited to a language.
QString LexiconLists::statesMailBody() const
{
    const QString states = State::allUserModifiedStatesInContext(context());
    return QStringLiteral("** State Information **\r\r")
        + (states.isEmpty() ? QStringLiteral("\r** No user customized data located **\r") : states);
}

// The two empty strings are the Cc and Bcc addresses. Nothing is returned, so the caller does not
// learn whether the mail went out.
void LexiconLists::sendCarvelloHints(const QString& supportAddress) const
{
    utilities::VoruDori::sendMailToCcBccSubjectBody(supportAddress, QStringLiteral(""), QStringLiteral(""),
                                                    QStringLiteral("Sharing Carvello Hint Files"), hintsMailBody(), ud_);
}

void LexiconLists::sendCarvelloStates(const QString& supportAddress) const
{
    utilities::VoruDori::sendMailToCcBccSubjectBody(supportAddress, QStringLiteral(""), QStringLiteral(""),
                                                    QStringLiteral("Carvello State Information"), statesMailBody(), ud_);
}

} // namespace carvello::app
