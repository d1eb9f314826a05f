/*
 * Takes a finished contact record through its save: the stores its flags choose, then the archive,
 * watch-folder and script outputs, then one follow-up such as opening the new record. Single
 * records and table rows share commitData, which asks the adapters in Store order and reports the
 * identifier worth opening; rows bound for Google Contacts alone go around it as one batch.
 * Settings are read from UserDefaults at the moment they are needed. Adapters have to be added
 * before a save, since a slot still holding its placeholder writes nothing.
 */
#include "capture/SaveSequence.h"

#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"

#include <algorithm>

namespace carvello::capture {

namespace {

// Must equal the number of Store enumerators: the constructor casts 0 to 3 back to Store to fill
// the slots.
constexpr int kStoreCount = 4;
const QString kInvalidData = QStringLiteral("WARNING: The current data is not valid!");
const QString kCannotClose = QStringLiteral("Window cannot be closed");

// The enumerator's value is its slot in adapters_, so reordering Store changes both the lookup and
// the order of saving.
int indexOf(Store store) { return static_cast<int>(store); }

bool flag(const QVariantMap& record, const QString& key) { return record.value(key).toBool(); }

// A null text becomes an empty, non-null one, so callers can test and append it without a special
// case.
QString text(const QVariantMap& map, const QString& key)
{
    const QString value = utilities::textValue(map.value(key));
    return value.isNull() ? QStringLiteral("") : value;
}

// Runs the values together in key order with no separators. The result serves only to tell whether
// an address is empty and which of two is longer: city "Bonn" and postal "53111" give "Bonn53111",
// length 9.
QString joined(const QVariantMap& address)
{
    QString all;
    for (auto it = address.cbegin(); it != address.cend(); ++it)
        all += utilities::textValue(it.value());
    return all;
}

} // namespace

QString storeFlagKey(Store store)
{
    switch (store) {
    case Store::Entourage: return QStringLiteral("storeInEntourage");
    case Store::AddressBook: return QStringLiteral("storeInAddressBook");
    case Store::DayLite: return QStringLiteral("storeInDaylite");
    case Store::GoogleContacts: return QStringLiteral("storeInGoogleContacts");
    }
    return {};
}

QString storeName(Store store)
{
    switch (store) {
    case Store::Entourage: return QStringLiteral("Entourage");
    case Store::AddressBook: return QStringLiteral("Address Book");
    case Store::DayLite: return QStringLiteral("DayLite");
    case Store::GoogleContacts: return QStringLiteral("Google Contacts");
    }
    return {};
}

SaveSequence::SaveSequence(platform::UserDefaults& ud, SaveSeams& seams, SaveOutputs& outputs)
    : ud_(ud), seams_(seams), outputs_(outputs)
{
    // Each slot starts with a placeholder, so adapter() and the loops over adapters_ never meet a
    // null pointer.
    for (int i = 0; i < kStoreCount; ++i)
        adapters_.push_back(std::make_unique<UnavailableStore>(static_cast<Store>(i)));
}

SaveSequence::~SaveSequence() = default;

void SaveSequence::addStore(std::unique_ptr<StoreAdapter> adapter)
{
    // A null adapter leaves the slot as it was; a second adapter for the same store replaces the
    // first. std::move is only a cast here, so store() is still read from a live object.
    if (adapter)
        adapters_[indexOf(adapter->store())] = std::move(adapter);
}

StoreAdapter& SaveSequence::adapter(Store store) { return *adapters_[indexOf(store)]; }

void SaveSequence::countNew(qlonglong count)
{
    const QString key = QStringLiteral("totalNewContacts");
    ud_.setIntegerForKey(ud_.integerForKey(key) + count, key);
}

SavedRecord SaveSequence::commitData(QVariantMap& record, bool isTabData)
{
    isReExtraction_ = false;
    // Done before the loop so that the stores, and later the outputs, see the new nickname. It
    // overwrites a nickname already in the record.
    if (flag(record, QStringLiteral("useFirstForNickname")))
        utilities::setValueForKeyPath(record, QStringLiteral("nameDict.nick"),
                                      utilities::valueForKeyPath(record, QStringLiteral("nameDict.first")));
    SavedRecord saved;
    for (const auto& adapter : adapters_) {
        const Store store = adapter->store();
        // A missing flag reads as false, so a store is written only when the record asks for it.
        if (!flag(record, storeFlagKey(store)))
            continue;
        const StoreAnswer answer = adapter->saveRecord(record, isTabData);
        switch (answer.outcome) {
        case StoreAnswer::Outcome::Saved:
            countNew(1);
            // A store that saved without an identifier still counts as a new contact but leaves an
            // earlier identifier in place: "A1" from Address Book survives a DayLite save that
            // names nothing.
            if (!answer.identifier.isEmpty())
                saved = {store, answer.identifier};
            break;
        // Drops an identifier from an earlier store, so saveNewCVContact then skips opening,
        // envelope and app switch alike.
        case StoreAnswer::Outcome::Started:
            // The store counts the insert once the service has answered it.
            saved = {};
            break;
        case StoreAnswer::Outcome::NotChosenHere:
            utilities::Log::diagnostic(QStringLiteral("[SaveSequence commitData] %@ is not available here"), storeName(store));
            break;
        // Neither outcome raises the count or touches the identifier an earlier store gave.
        case StoreAnswer::Outcome::Duplicate:
        case StoreAnswer::Outcome::Failed:
            break;
        }
    }
    return saved;
}

void SaveSequence::saveNewCVContact(QVariantMap& record)
{
    // Sampled before editing ends and the stores run, so letting go of the key during the save
    // makes no difference.
    const bool option = seams_.isOptionKeyDown();
    const bool autoSave = ud_.boolForKey(QStringLiteral("autoSaveMode"));
    // An auto-save with no panel on screen has no editing to end.
    const bool accepted = (autoSave && !seams_.isPanelVisible()) || seams_.commitEditing();
    // A manual save stops here with nothing written. An auto-save whose panel refused goes on and
    // is caught after the outputs.
    if (!autoSave && !accepted) {
        seams_.postRequestAlert(kInvalidData, kCannotClose);
        return;
    }
    SavedRecord saved;
    // With either "only" flag the stores are skipped and saved stays empty, which also rules out
    // the follow-up below.
    if (!flag(record, QStringLiteral("watchFolderOnly")) && !flag(record, QStringLiteral("postProcessOnly")))
        saved = commitData(record, false);
    // The outputs depend on their own flags, not on what the stores answered.
    if (flag(record, QStringLiteral("archiveEngaged")))
        outputs_.writeArchive(record);
    if (flag(record, QStringLiteral("watchFolderEngaged")))
        outputs_.watchFolder(record);
    if (flag(record, QStringLiteral("postProcessEngaged")))
        outputs_.executeScript(record);

    // Exactly one follow-up is chosen: opening the record wins over the envelope, and the envelope
    // wins over bringing another program to the front.
    if (!saved.isEmpty()) {
        if (option || flag(record, QStringLiteral("postEditInNativeApp"))) {
            adapter(saved.store).openRecord(saved.identifier);
        } else if (flag(record, QStringLiteral("easyEnvelopesEngaged"))) {
            easyEnvelope(record);
        } else {
            const QString restore = ud_.stringForKey(QStringLiteral("restoreToApp"));
            if (!restore.isEmpty())
                seams_.appToFrontByIdent(restore);
        }
    }
    // Only an auto-save with the panel on screen gets here unaccepted. The record is already
    // written; the return leaves out the sound and the quit.
    if (!accepted) {
        seams_.postRequestAlert(kInvalidData, kCannotClose);
        return;
    }
    if (autoSave) {
        if (ud_.boolForKey(QStringLiteral("playAutoSaveAlert")))
            seams_.playSound(ud_.stringForKey(QStringLiteral("AutoSaveAlert")));
    } else {
        seams_.closeCurrentCarvello();
        if (ud_.boolForKey(QStringLiteral("playBasicAlert")))
            seams_.playSound(ud_.stringForKey(QStringLiteral("basicAlert")));
    }
    // Comes last, because the outputs and the follow-up must have run before the program goes
    // away.
    if (ud_.boolForKey(QStringLiteral("autoQuit")))
        seams_.closeCarvello();
}

// With useMultiDB on, useGoogleContacts alone decides, whatever other stores are switched on;
// otherwise storageType must be 3.
bool SaveSequence::rowsGoToGoogleAlone() const
{
    const bool multi = ud_.boolForKey(QStringLiteral("useMultiDB"));
    return multi ? ud_.boolForKey(QStringLiteral("useGoogleContacts"))
                 : ud_.integerForKey(QStringLiteral("storageType")) == 3;
}

// The indexes must lie within rows; the callers build or filter them. The batch branch does not
// pass through commitData, so those rows are handed over as they stand and are not counted here.
void SaveSequence::saveRows(QVariantList& rows, const QList<int>& indexes)
{
    if (rowsGoToGoogleAlone()) {
        QVariantList batch;
        for (int index : indexes)
            batch.append(rows.at(index));
        // The store counts what the service added, once it has answered.
        if (!adapter(Store::GoogleContacts).saveRowsAsBatch(batch))
            utilities::Log::diagnostic(QStringLiteral("[SaveSequence saveRows] Google Contacts is not available here"));
        return;
    }
    for (int index : indexes) {
        // toMap() gives a copy, so the record is put back after commitData to keep a changed
        // nickname in the table.
        QVariantMap record = rows.at(index).toMap();
        commitData(record, true);
        rows[index] = record;
    }
    // Each adapter is told, whether or not a row chose it; the base class does nothing.
    for (const auto& store : adapters_)
        store->finishRows();
}

bool SaveSequence::saveAllTabContacts(QVariantList& rows)
{
    const bool accepted = !seams_.isPanelVisible() || seams_.commitEditing();
    if (accepted) {
        QList<int> all;
        for (int i = 0; i < rows.size(); ++i)
            all.append(i);
        saveRows(rows, all);
        seams_.closeCurrentCarvello();
    }
    // Runs after a refusal too, when no row was saved and the panel stays open.
    const QString restore = ud_.stringForKey(QStringLiteral("restoreToApp"));
    if (!restore.isEmpty())
        seams_.appToFrontByIdent(restore);
    return accepted;
}

bool SaveSequence::saveSelectedItems(QVariantList& rows, QList<int>& selected, QVariantMap& current)
{
    if (!seams_.commitEditing())
        return false;
    // Stale and repeated indexes are dropped so that no row is saved twice: with three rows, {2,
    // 2, 5} becomes {2}.
    QList<int> valid;
    for (int index : selected) {
        if (index >= 0 && index < rows.size() && !valid.contains(index))
            valid.append(index);
    }
    saveRows(rows, valid);
    if (ud_.boolForKey(QStringLiteral("removeTabDataAfterSave")))
        removeSelectedItems(rows, selected, current);
    return true;
}

void SaveSequence::removeSelectedItems(QVariantList& rows, QList<int>& selected, QVariantMap& current)
{
    QList<int> doomed;
    for (int index : selected) {
        if (index >= 0 && index < rows.size() && !doomed.contains(index))
            doomed.append(index);
    }
    // Highest index first, because removing a row shifts those after it: for {1, 3}, taking out
    // row 1 first would turn row 3 into row 2.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    for (int index : doomed)
        rows.removeAt(index);
    selected.clear();
    if (rows.isEmpty()) {
        current = QVariantMap();
        return;
    }
    // The selection and the current record are set before manageWindowState(), which works from
    // the selected row.
    selected.append(0);
    current = rows.first().toMap();
    seams_.manageWindowState();
}

QString SaveSequence::envelopeText(const QVariantMap& record)
{
    const QVariantMap work = record.value(QStringLiteral("workAddrDict")).toMap();
    const QVariantMap home = record.value(QStringLiteral("homeAddrDict")).toMap();
    const QString workText = joined(work);
    const QString homeText = joined(home);
    if (workText.isEmpty() && homeText.isEmpty())
        return {};
    const QVariantMap name = record.value(QStringLiteral("nameDict")).toMap();
    QString out;
    out.reserve(200);
    // Each part present brings its own trailing space, so "Ann" and "Lee" without a suffix give
    // "Ann Lee " before the break.
    for (const char* key : {"prefix", "first", "last"}) {
        const QString value = text(name, QString::fromLatin1(key));
        if (!value.isEmpty())
            out += value + u' ';
    }
    out += text(name, QStringLiteral("suffix"));
    out += u'\r';
    // On equal length the work address is taken.
    const QVariantMap& address = workText.size() < homeText.size() ? home : work;
    // Separators appear only with a value, so a missing field leaves no stray comma or empty line.
    // Albany, NY and 12207 come out as "Albany,  NY  12207", with two spaces at each joint.
    const auto piece = [&](const char* key, const QString& before, const QString& after) {
        const QString value = text(address, QString::fromLatin1(key));
        if (!value.isEmpty())
            out += before + value + after;
    };
    piece("street1", {}, QStringLiteral("\r"));
    piece("street2", {}, QStringLiteral("\r"));
    piece("city", {}, QStringLiteral(", "));
    piece("state", QStringLiteral(" "), QStringLiteral(" "));
    piece("postal", QStringLiteral(" "), {});
    piece("country", QStringLiteral("\r"), {});
    return out;
}

void SaveSequence::easyEnvelope(const QVariantMap& record)
{
    const QString envelope = envelopeText(record);
    // Without an address the clipboard keeps its content and no key is pressed.
    if (envelope.isEmpty())
        return;
    seams_.setClipboardText(envelope);
    static const char* const keyCodes[] = {"", "122", "120", "99", "118", "96", "97", "98", "100", "101", "109",
                                           "103", "111", "105", "107", "113"};
    // The setting indexes the table directly, so 3 picks "99"; the range test must stay in step
    // with the sixteen entries.
    const qlonglong index = ud_.integerForKey(QStringLiteral("dashboardFunctionKey"));
    const QString code = index >= 0 && index <= 15 ? QString::fromLatin1(keyCodes[index]) : QString();
    seams_.executeAppleScript(QStringLiteral("tell application \"System Events\" to key code %1").arg(code));
}

} // namespace carvello::capture
