/*
 * Checks the order and the conditions under which a contact record is saved to its stores and the
 * save is brought to an end. Fake stores, seams and outputs write each step into one shared
 * journal, so a test can compare the order across all of them as a single list. SaveSequence gets
 * settings, seams and outputs when it is built, and its stores through addStore() before anything
 * is saved. Tests then call commitData(), saveNewCVContact() or one of the row methods, and check
 * the journal, the counter totalNewContacts and the records that were passed in. The envelope text
 * is tested without a sequence.
 */
#include "capture/SaveSequence.h"

#include "platform/UserDefaults.h"
#include "engine/QtPrinters.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace capture;

// A store that logs every call into a shared journal and answers as it is told.
class FakeStore : public StoreAdapter {
public:
    // Keeps a reference to the journal, not a copy, so the journal has to outlive the store.
    FakeStore(Store store, QStringList& journal, StoreAnswer answer) : store_(store), journal_(journal), answer_(answer) {}
    Store store() const override { return store_; }
    // Row saves are marked in the entry, "Address Book save Ann row" against "Address Book save
    // Ann", so a test can tell which way a record came in.
    StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override
    {
        journal_ << QString("%1 save %2%3").arg(storeName(store_), record.value("nameDict").toMap().value("first").toString(),
                                               isRow ? " row" : "");
        return answer_;
    }
    void finishRows() override { journal_ << storeName(store_) + " finish"; }
    bool saveRowsAsBatch(const QVariantList& rows) override
    {
        journal_ << QString("%1 batch %2").arg(storeName(store_)).arg(rows.size());
        return batchAccepted;
    }
    bool openRecord(const QString& identifier) override
    {
        journal_ << storeName(store_) + " open " + identifier;
        return true;
    }
    // Public so that a test can change the answer after the store has been handed over to the
    // sequence.
    bool batchAccepted = true;

private:
    Store store_;
    QStringList& journal_;
    StoreAnswer answer_;
};

// Stands in for the panel, sounds, clipboard and scripts around a save. The three public flags are
// the answers it gives; the actions just add a line to the journal.
class FakeSeams : public SaveSeams {
public:
    explicit FakeSeams(QStringList& journal) : journal_(journal) {}
    bool isOptionKeyDown() const override { return option; }
    bool isPanelVisible() const override { return panelVisible; }
    // The attempt is logged before the answer is given, so "commit editing" appears in the journal
    // even when the panel refuses.
    bool commitEditing() override
    {
        journal_ << "commit editing";
        return editingAccepted;
    }
    void closeCurrentCarvello() override { journal_ << "close panel"; }
    void closeCarvello() override { journal_ << "close and quit"; }
    void manageWindowState() override { journal_ << "show row"; }
    void postRequestAlert(const QString& message, const QString&) override { journal_ << "alert " + message; }
    void playSound(const QString& name) override { journal_ << "sound " + name; }
    void appToFrontByIdent(const QString& id) override { journal_ << "front " + id; }
    void setClipboardText(const QString& text) override { journal_ << "clipboard " + text; }
    void executeAppleScript(const QString& source) override { journal_ << "script " + source; }

    bool option = false;
    bool panelVisible = false;
    bool editingAccepted = true;

private:
    QStringList& journal_;
};

// Logs that an output ran and ignores the record, so these tests cover when the outputs run and
// not what they write.
class FakeOutputs : public SaveOutputs {
public:
    explicit FakeOutputs(QStringList& journal) : journal_(journal) {}
    void writeArchive(const QVariantMap&) override { journal_ << "archive"; }
    void watchFolder(const QVariantMap&) override { journal_ << "watch folder"; }
    void executeScript(const QVariantMap&) override { journal_ << "post-process"; }

private:
    QStringList& journal_;
};

// Builds a minimal record with an empty nickname, so that a test can see whether the nickname was
// filled in. The extra values are written at the top level and replace a key of the same name.
QVariantMap contact(const QString& first, std::initializer_list<std::pair<const char*, QVariant>> values = {})
{
    QVariantMap record{{"nameDict", QVariantMap{{"first", first}, {"last", "L"}, {"nick", ""}}}};
    for (const auto& [key, value] : values)
        record[key] = value;
    return record;
}

// Takes the record by value and returns the changed copy, leaving the caller's own record alone.
QVariantMap allStores(QVariantMap record)
{
    for (const char* key : {"storeInEntourage", "storeInAddressBook", "storeInDaylite", "storeInGoogleContacts"})
        record[key] = true;
    return record;
}

// Owns everything a sequence refers to. Tests that need several sets of answers build their own
// SaveSequence on the same settings, seams and outputs.
class SaveSequenceTest : public ::testing::Test {
protected:
    SaveSequenceTest() : ud(home.filePath("prefs.plist")), seams(journal), outputs(journal), sequence(ud, seams, outputs) {}

    // Stores added in the reverse of the fixed order, to show the order is the sequence's own.
    void stores(StoreAnswer entourage, StoreAnswer addressBook, StoreAnswer dayLite, StoreAnswer google)
    {
        const std::pair<Store, StoreAnswer> answers[] = {{Store::GoogleContacts, google}, {Store::DayLite, dayLite},
                                                         {Store::AddressBook, addressBook}, {Store::Entourage, entourage}};
        // The plain pointer is kept before ownership moves to the sequence, so tests can still
        // reach the fake. It stays valid while the sequence holds the store, and the store's enum
        // value serves as the index.
        for (const auto& [store, answer] : answers) {
            auto fake = std::make_unique<FakeStore>(store, journal, answer);
            fakes[int(store)] = fake.get();
            sequence.addStore(std::move(fake));
        }
    }

    // Members are built in this order and destroyed in reverse: ud needs the path from home, seams
    // and outputs refer to the journal, and sequence refers to ud, seams and outputs. Moving one
    // changes who outlives whom.
    TempHome home;
    platform::UserDefaults ud;
    QStringList journal;
    FakeSeams seams;
    FakeOutputs outputs;
    SaveSequence sequence;
    // The entries are null until stores() has been called.
    FakeStore* fakes[4] = {};
};

// The saved record that counts is the one from the last store that gave an identifier: with E1,
// AB1 and D1 it is DayLite's D1. Duplicates and failures leave the earlier one standing, while a
// started Google insert clears it.
TEST_F(SaveSequenceTest, StoresInTheFixedOrderAndTheSavedRecordsStore)
{
    const StoreAnswer none = StoreAnswer::notChosenHere();
    struct Case {
        const char* name;
        StoreAnswer entourage, addressBook, dayLite, google;
        Store expectedStore;
        QString expectedIdentifier;
        // How far totalNewContacts should rise. Saved records count; a duplicate, a failure or an
        // insert that has merely started does not, so E1 and AB1 with a started insert give 2.
        qlonglong counted;
    };
    const Case cases[] = {
        {"the Address Book after Entourage", StoreAnswer::saved("E1"), StoreAnswer::saved("AB1"), none, none, Store::AddressBook, "AB1", 2},
        {"DayLite last", StoreAnswer::saved("E1"), StoreAnswer::saved("AB1"), StoreAnswer::saved("D1"), none, Store::DayLite, "D1", 3},
        {"a duplicate keeps Entourage's", StoreAnswer::saved("E1"), StoreAnswer::duplicate(), none, none, Store::Entourage, "E1", 1},
        {"DayLite without an answer keeps the Address Book's", none, StoreAnswer::saved("AB1"), StoreAnswer::failed(), none, Store::AddressBook, "AB1", 1},
        {"a started Google insert leaves nothing to open and is not counted yet", StoreAnswer::saved("E1"), StoreAnswer::saved("AB1"), none, StoreAnswer::started(), Store::AddressBook, "", 2},
        {"no store here", none, none, none, none, Store::AddressBook, "", 0},
    };
    for (const Case& c : cases) {
        // A new sequence per row, since the stores carry fixed answers and are added once. The
        // journal is shared and therefore emptied before the save.
        SaveSequence fresh(ud, seams, outputs);
        const std::pair<Store, StoreAnswer> answers[] = {{Store::GoogleContacts, c.google}, {Store::DayLite, c.dayLite},
                                                         {Store::AddressBook, c.addressBook}, {Store::Entourage, c.entourage}};
        for (const auto& [store, answer] : answers)
            fresh.addStore(std::make_unique<FakeStore>(store, journal, answer));
        journal.clear();
        // Starting from 10 shows that the sequence adds to the stored total and does not replace
        // it.
        ud.setIntegerForKey(10, "totalNewContacts");
        QVariantMap record = allStores(contact("Ann"));
        const SavedRecord saved = fresh.commitData(record, false);
        // The order holds although the stores were added in reverse. All four are asked in each
        // row, even those that answer notChosenHere().
        EXPECT_EQ(journal, (QStringList{"Entourage save Ann", "Address Book save Ann", "DayLite save Ann",
                                        "Google Contacts save Ann"}))
            << c.name;
        EXPECT_EQ(saved.identifier, c.expectedIdentifier) << c.name;
        // Without a saved record there is no store to compare, so expectedStore in those rows is
        // just a filler.
        if (!saved.isEmpty()) {
            EXPECT_EQ(saved.store, c.expectedStore) << c.name;
        }
        EXPECT_EQ(ud.integerForKey("totalNewContacts"), 10 + c.counted) << c.name;
    }
}

// The useEntourage setting is on but the record has no storeInEntourage, so Entourage must not be
// asked: the record's flags decide, not the settings.
TEST_F(SaveSequenceTest, OnlyTheRecordsOwnFlagsChooseAndTheNicknameFollows)
{
    stores(StoreAnswer::saved("E1"), StoreAnswer::saved("AB1"), StoreAnswer::saved("D1"), StoreAnswer::saved("G1"));
    ud.setBoolForKey(true, "useEntourage");
    QVariantMap record = contact("Ann", {{"storeInAddressBook", true}, {"useFirstForNickname", true}});
    // Switched on beforehand to show that commitData() turns the mark off again.
    sequence.setIsReExtraction(true);
    const SavedRecord saved = sequence.commitData(record, false);
    EXPECT_EQ(journal, QStringList{"Address Book save Ann"});
    EXPECT_EQ(saved.identifier, "AB1");
    // The nickname is written into the caller's own record, which is why commitData() needs one it
    // can change.
    EXPECT_EQ(record.value("nameDict").toMap().value("nick"), "Ann");
    EXPECT_FALSE(sequence.isReExtraction());
}

// The Address Book is asked after Entourage but reports a duplicate, so the record to open is
// still E1, and Entourage has to open it. The record's postEditInNativeApp flag asks for the
// opening.
TEST_F(SaveSequenceTest, SavedRecordIsOpenedByTheStoreThatGaveIt)
{
    stores(StoreAnswer::saved("E1"), StoreAnswer::duplicate(), StoreAnswer::notChosenHere(), StoreAnswer::notChosenHere());
    QVariantMap record = contact("Ann", {{"storeInEntourage", true}, {"storeInAddressBook", true}, {"postEditInNativeApp", true}});
    sequence.saveNewCVContact(record);
    EXPECT_TRUE(journal.contains("Entourage open E1"));
    EXPECT_FALSE(journal.filter("Address Book open").size());
}

// Compares the complete journal for each way a save can end, so a missing, extra or misplaced step
// fails. With the panel showing, its edits are committed before anything is stored.
TEST_F(SaveSequenceTest, EndOfTheSaveByModeAndPanel)
{
    struct Case {
        const char* name;
        bool autoSave;
        bool panelVisible;
        bool editingAccepted;
        QVariantMap extra;
        QStringList expected;
    };
    const QString invalid = "alert WARNING: The current data is not valid!";
    // A refusal by the panel has two outcomes. In auto-save mode the record is still stored and
    // archived, but the alert takes the place of the sound and of closing. Without auto-save
    // nothing is stored, and the alert follows at once.
    const Case cases[] = {
        {"auto-save without a window", true, false, false, {{"archiveEngaged", true}, {"watchFolderEngaged", true}, {"postProcessEngaged", true}},
         {"Address Book save Ann", "archive", "watch folder", "post-process", "front com.example.mail", "sound Glass", "close and quit"}},
        {"auto-save while the panel refuses", true, true, false, {{"archiveEngaged", true}},
         {"commit editing", "Address Book save Ann", "archive", "front com.example.mail", invalid}},
        {"panel save", false, true, true, {},
         {"commit editing", "Address Book save Ann", "front com.example.mail", "close panel", "sound Tink", "close and quit"}},
        {"panel refuses", false, true, false, {{"archiveEngaged", true}}, {"commit editing", invalid}},
        {"watch folder only", true, false, true, {{"watchFolderOnly", true}, {"watchFolderEngaged", true}},
         {"watch folder", "sound Glass", "close and quit"}},
        {"envelope instead of the source program", true, false, true,
         {{"easyEnvelopesEngaged", true}, {"workAddrDict", QVariantMap{{"city", "Oslo"}}}},
         {"Address Book save Ann", "clipboard Ann L \rOslo, ", "script tell application \"System Events\" to key code 99",
          "sound Glass", "close and quit"}},
    };
    for (const Case& c : cases) {
        SaveSequence fresh(ud, seams, outputs);
        fresh.addStore(std::make_unique<FakeStore>(Store::AddressBook, journal, StoreAnswer::saved("AB1")));
        ud.setBoolForKey(c.autoSave, "autoSaveMode");
        // Both sounds are switched on with different names, so the journal shows which one the
        // mode picked: Glass for auto-save, Tink for a save from the panel.
        ud.setBoolForKey(true, "playAutoSaveAlert");
        ud.setStringForKey("Glass", "AutoSaveAlert");
        ud.setBoolForKey(true, "playBasicAlert");
        ud.setStringForKey("Tink", "basicAlert");
        ud.setBoolForKey(true, "autoQuit");
        ud.setStringForKey("com.example.mail", "restoreToApp");
        // Used by the envelope row, where function key 3 turns up in the script as key code 99.
        // That row also shows that the clipboard and script steps replace bringing the source
        // program to the front.
        ud.setIntegerForKey(3, "dashboardFunctionKey");
        seams.panelVisible = c.panelVisible;
        seams.editingAccepted = c.editingAccepted;
        journal.clear();
        QVariantMap record = contact("Ann", {{"storeInAddressBook", true}});
        // The extras go into the record, not into the settings. watchFolderOnly there keeps the
        // record out of the store and also drops the step that brings the source program to the
        // front.
        for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it)
            record[it.key()] = it.value();
        fresh.saveNewCVContact(record);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// Rows are saved one at a time according to their own flags. After the last row, finishRows() runs
// once for each store, including those that saved nothing.
TEST_F(SaveSequenceTest, RowsAreSavedRowByRowWithOneFinish)
{
    stores(StoreAnswer::saved("E"), StoreAnswer::saved(), StoreAnswer::notChosenHere(), StoreAnswer::notChosenHere());
    QVariantList rows;
    for (const char* first : {"Ann", "Bob", "Cy"})
        rows << contact(first, {{"storeInAddressBook", true}, {"useFirstForNickname", true}});
    ud.setIntegerForKey(0, "totalNewContacts");
    ASSERT_TRUE(sequence.saveAllTabContacts(rows));
    EXPECT_EQ(journal, (QStringList{"Address Book save Ann row", "Address Book save Bob row", "Address Book save Cy row",
                                    "Entourage finish", "Address Book finish", "DayLite finish", "Google Contacts finish",
                                    "close panel"}));
    // The Address Book answers saved() without an identifier, and the three rows are counted all
    // the same.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 3);
    // Nicknames are written back into the list that was passed in, so the caller's rows change.
    EXPECT_EQ(rows.at(1).toMap().value("nameDict").toMap().value("nick"), "Bob");

    // With Google Contacts the store, the rows go there alone, in one batch, which the store
    // counts when the service has answered.
    journal.clear();
    // Storage type 3 sends the rows to Google Contacts as a batch, although their own flags name
    // the Address Book. No single saves and no finish calls appear in the journal.
    ud.setIntegerForKey(3, "storageType");
    ASSERT_TRUE(sequence.saveAllTabContacts(rows));
    EXPECT_EQ(journal, (QStringList{"Google Contacts batch 3", "close panel"}));
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 3);
    // A refused batch still makes saveAllTabContacts() return true, and the total stays at 3.
    fakes[int(Store::GoogleContacts)]->batchAccepted = false;
    ASSERT_TRUE(sequence.saveAllTabContacts(rows));
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 3);
}

// Follows a selection through saving, removal and the choice of the next row, then checks a
// refusal by the panel.
TEST_F(SaveSequenceTest, SelectedRowsSavedAndRemoved)
{
    stores(StoreAnswer::notChosenHere(), StoreAnswer::saved(), StoreAnswer::notChosenHere(), StoreAnswer::notChosenHere());
    ud.setBoolForKey(true, "removeTabDataAfterSave");
    QVariantList rows;
    for (const char* first : {"Ann", "Bob", "Cy"})
        rows << contact(first, {{"storeInAddressBook", true}});
    // The selection is neither sorted nor fully within the list. Rows are saved in the order
    // selected, Cy before Ann, and index 7 is passed over because there are just three rows.
    QList<int> selected{2, 0, 7};
    QVariantMap current;
    ASSERT_TRUE(sequence.saveSelectedItems(rows, selected, current));
    EXPECT_EQ(journal.mid(0, 3), (QStringList{"commit editing", "Address Book save Cy row", "Address Book save Ann row"}));
    // Removing rows 2 and 0 leaves Bob alone, who becomes the current record and the new selection
    // at index 0.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(current.value("nameDict").toMap().value("first"), "Bob");
    EXPECT_EQ(selected, QList<int>{0});
    EXPECT_EQ(journal.last(), "show row");

    // Removing the last remaining row also empties the current record, so it no longer holds a
    // contact that has left the list.
    sequence.removeSelectedItems(rows, selected, current);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(current.isEmpty());

    seams.editingAccepted = false;
    rows << contact("Dee", {{"storeInAddressBook", true}});
    selected = {0};
    journal.clear();
    // When the panel refuses its edits, the method returns false before a store is asked, so the
    // journal holds the commit attempt alone.
    EXPECT_FALSE(sequence.saveSelectedItems(rows, selected, current));
    EXPECT_EQ(journal, QStringList{"commit editing"});
}

// The longer of the two addresses is used, and the work address when they are equally long.
// Without an address the text is empty, even if there is a name.
TEST(SaveSequenceEnvelope, TextOfTheLongerAddress)
{
    struct Case {
        const char* name;
        QVariantMap nameDict, work, home;
        QString expected;
    };
    // Name parts that are present are followed by a space, which leaves one before the line break
    // in "Dr. Ann Lee ". "Ab" and "Cd" are equally long, so work wins. Empty parts such as street2
    // add no line of their own, and a city alone still keeps its comma.
    const Case cases[] = {
        {"work wins a tie", {{"prefix", "Dr."}, {"first", "Ann"}, {"last", "Lee"}, {"suffix", ""}},
         {{"city", "Ab"}}, {{"city", "Cd"}}, "Dr. Ann Lee \rAb, "},
        {"home when longer", {{"first", "Ann"}},
         {{"city", "X"}}, {{"street1", "1 Main"}, {"street2", ""}, {"city", "Oslo"}, {"state", "OS"}, {"postal", "0150"}, {"country", "Norway"}},
         "Ann \r1 Main\rOslo,  OS  0150\rNorway"},
        {"no address", {{"first", "Ann"}}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        const QVariantMap record{{"nameDict", c.nameDict}, {"workAddrDict", c.work}, {"homeAddrDict", c.home}};
        EXPECT_EQ(SaveSequence::envelopeText(record), c.expected) << c.name;
    }
}

} // namespace
} // namespace carvello::testing
