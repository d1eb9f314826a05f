/*
 * Exercises managed objects together with the context and SQLite store behind them: what a fetch
 * sees before a save, what the file holds after one, and what remains when a save fails. The usual
 * path is to insert and edit through context(), then save(), reopen() and look the objects up
 * again, so that the values checked come from the file. Object pointers taken before reopen() are
 * not used after it. StoredRows bypasses the objects and reads columns with SQL. Later tests use
 * coordinators of their own or raw sqlite3 connections to produce refused files, locks, failed
 * commits and older tables.
 */
#include "StoreFixture.h"

#include "model/Country.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/StoreFunctions.h"
#include "model/Support.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace carvello::testing {
namespace {

using model::Country;
using model::Region;
using model::State;
using model::Support;

class ObjectLayer : public StoreFixture {
protected:
    // Leaves the new country unsaved in the fixture's current context, so a test that wants it in
    // the file must call save() itself. The pointer belongs to that context's lifetime and has to
    // be looked up again after reopen().
    Country* insertCountry(const QString& code, const QString& name)
    {
        Country* country = context()->insertNewObject<Country>();
        country->setIsoCode(code);
        country->setName(name);
        return country;
    }
};

TEST_F(ObjectLayer, AllInContextOfAnEmptyEntityIsEmpty)
{
    EXPECT_TRUE(Country::allInContext(context()).isEmpty());
    EXPECT_TRUE(model::CarvelloManagedObject::allInContext(QStringLiteral("AreaCode"), context()).isEmpty());
}

TEST_F(ObjectLayer, FetchesSeeUnsavedInsertsChangesAndDeletions)
{
    Country* france = insertCountry("FR", "France");
    Country* spain = insertCountry("ES", "Spain");
    // Nothing has been saved yet, so the match must come from the pending insert. The lower-case
    // "fr" must also find the stored "FR".
    EXPECT_EQ(Country::lookupByISOInContext("fr", context()), france);

    // A change made after the insert is what the next fetch matches.
    spain->setIsoCode("SP");
    EXPECT_EQ(Country::lookupByISOInContext("SP", context()), spain);
    // The old code must stop matching as soon as it is changed; a fetch that still used the
    // inserted values would find Spain here.
    EXPECT_EQ(Country::lookupByISOInContext("ES", context()), nullptr);

    context()->deleteObject(france);
    EXPECT_TRUE(france->isDeleted());
    EXPECT_EQ(Country::lookupByISOInContext("FR", context()), nullptr);
    // The pointer comparison also shows that a fetch hands back the same object that was inserted,
    // not a second one for the same row.
    EXPECT_EQ(Country::allInContext(context()), QList<Country*>{spain});
}

TEST_F(ObjectLayer, SaveAndReopenKeepsEveryValue)
{
    Country* country = insertCountry("DE", "Germany");
    country->setMinAreaCode(2);
    country->setMaxAreaCode(5);
    country->setDashPostalCode(true);
    country->setLongDistanceAccessCode(QStringLiteral("")); // empty, not absent
    // This number does not fit in 32 bits, whose signed maximum is 2147483647, so any narrowing on
    // the way to the file or back would change it.
    country->setPopulation(83000000000LL);
    // Taken before the first save and compared after reopening: the identifier has to be final at
    // insertion, since a save must not give the object another one.
    const QString uri = country->uniqueID();
    save();
    reopen();

    Country* loaded = Country::lookupByISOInContext("DE", context());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "Germany");
    EXPECT_EQ(loaded->minAreaCode(), 2);
    EXPECT_EQ(loaded->maxAreaCode(), 5);
    EXPECT_TRUE(loaded->dashPostalCode());
    // Never set above, so this reads the default of an unset flag.
    EXPECT_FALSE(loaded->alphaPostalCode());
    EXPECT_EQ(loaded->population(), 83000000000LL);
    // Null and empty are separate states of a QString. The code was set to "" and must return as
    // empty but not null, while the unset uNName below must return as null.
    EXPECT_FALSE(loaded->longDistanceAccessCode().isNull());
    EXPECT_TRUE(loaded->longDistanceAccessCode().isEmpty());
    EXPECT_TRUE(loaded->uNName().isNull());
    EXPECT_FALSE(loaded->value("uNCode").isValid());
    EXPECT_EQ(loaded->uniqueID(), uri);
    EXPECT_TRUE(uri.startsWith("carvello://")) << uri.toStdString();
    // The identifier ends in the entity name and primary key, so a country with key 1 ends in
    // "/Country/p1".
    EXPECT_TRUE(uri.endsWith("/Country/p" + QString::number(loaded->primaryKey()))) << uri.toStdString();
}

// Covers the three kinds of pending work at once: an insert (CH), a change (AT) and a deletion
// (IT). After reopening without a save, the file must show the state of the one save in the
// middle.
TEST_F(ObjectLayer, ClosingWithoutSaveDropsOnlyTheUnsavedChanges)
{
    insertCountry("IT", "Italy");
    Country* kept = insertCountry("AT", "Austria");
    save();
    insertCountry("CH", "Switzerland");
    kept->setName("Österreich");
    context()->deleteObject(Country::lookupByISOInContext("IT", context()));
    reopen();

    EXPECT_NE(Country::lookupByISOInContext("IT", context()), nullptr);
    EXPECT_EQ(Country::lookupByISOInContext("CH", context()), nullptr);
    ASSERT_NE(Country::lookupByISOInContext("AT", context()), nullptr);
    EXPECT_EQ(Country::lookupByISOInContext("AT", context())->name(), "Austria"); // guarded above
}

TEST_F(ObjectLayer, InsertionStampsBothDatesAndASavedChangeOnlyTheModifiedDate)
{
    Country* country = insertCountry("NL", "Netherlands");
    const QDateTime created = country->dateCreated();
    ASSERT_TRUE(created.isValid());
    // Equality, not closeness: both dates have to come from one reading of the clock, as two
    // readings could differ by a millisecond.
    EXPECT_EQ(country->dateLastModified(), created);
    EXPECT_TRUE(country->isInserted());
    save();
    EXPECT_FALSE(country->isInserted());
    EXPECT_EQ(country->dateLastModified(), created); // a new object keeps its insertion stamp

    // QDateTime counts in milliseconds, so without a pause the change could fall into the same
    // millisecond as the insertion and the strict comparison below would fail.
    QThread::msleep(5);
    country->setName("Nederland");
    EXPECT_TRUE(country->isUpdated());
    save();
    EXPECT_EQ(country->dateCreated(), created);
    EXPECT_GT(country->dateLastModified(), created);
    reopen();
    Country* loaded = Country::lookupByISOInContext("NL", context());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dateCreated(), created);
    EXPECT_GT(loaded->dateLastModified(), created);
}

TEST_F(ObjectLayer, SettingTheSameValueIsNoChange)
{
    Country* country = insertCountry("BE", "Belgium");
    save();
    country->setName("Belgium");
    // Setting an equal value must not mark the object as changed; otherwise the save below would
    // write the row again and move its modification date.
    EXPECT_FALSE(context()->hasChanges());
    const QDateTime stamp = country->dateLastModified();
    save();
    EXPECT_EQ(country->dateLastModified(), stamp);
}

TEST_F(ObjectLayer, SaveWithNothingChangedSucceedsQuietly)
{
    // capturedLog runs the lambda and returns what was logged meanwhile, so an empty string means
    // that the save wrote no message at all.
    const std::string log = capturedLog([&] { save(); });
    EXPECT_EQ(log, "");
}

TEST_F(ObjectLayer, ToOneAndInverseToManyFollowEachOther)
{
    Region* west = context()->insertNewObject<Region>();
    west->setName("Western Europe");
    Country* france = insertCountry("FR", "France");
    Country* belgium = insertCountry("BE", "Belgium");
    // The relation is set once from each end: France through its to-one key, Belgium through the
    // region's to-many side. Both ways must update the opposite end at once, with no save between.
    france->setRegion(west);
    west->addCountriesObject(belgium);
    EXPECT_EQ(belgium->region(), west);
    // The order counts in this comparison: France was linked first and Belgium second.
    EXPECT_EQ(west->countries(), (QList<Country*>{france, belgium}));

    State* state = context()->insertNewObject<State>();
    state->setName("Bretagne");
    france->addStatesObject(state);
    EXPECT_EQ(state->country(), france);

    west->removeCountriesObject(france);
    // Removing a member on the to-many side must also clear the member's to-one key, or France
    // would still be saved with the region.
    EXPECT_EQ(france->region(), nullptr);
    EXPECT_EQ(west->countries(), QList<Country*>{belgium});
    save();
    reopen();

    Region* loaded = Region::lookupInContext("Western Europe", context());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->countries().size(), 1);
    EXPECT_EQ(loaded->countries().first()->isoCode(), "BE");
    Country* loadedFrance = Country::lookupByISOInContext("FR", context());
    ASSERT_NE(loadedFrance, nullptr);
    ASSERT_EQ(loadedFrance->states().size(), 1);
    EXPECT_EQ(loadedFrance->states().first()->name(), "Bretagne");
}

TEST_F(ObjectLayer, ManyToManyPairsShareTheirMembersAndSurviveReopen)
{
    Region* north = context()->insertNewObject<Region>();
    north->setName("North");
    north->setType(1);
    Region* coast = context()->insertNewObject<Region>();
    coast->setName("Coast");
    coast->setType(1);
    State* maine = context()->insertNewObject<State>();
    maine->setName("Maine");
    // One pair is added from the region's side and the other from the state's side; both must end
    // up in the same relation, whichever end was used.
    north->addStatesObject(maine);
    maine->addRegionsObject(coast);
    maine->addRegionsObject(coast); // twice is once
    EXPECT_EQ(maine->regions(), (QList<Region*>{north, coast}));
    EXPECT_EQ(coast->states(), QList<State*>{maine});
    save();
    reopen();

    Region* loadedNorth = Region::lookupInContext("North", context());
    ASSERT_NE(loadedNorth, nullptr);
    ASSERT_EQ(loadedNorth->allStates().size(), 1);
    State* loadedMaine = loadedNorth->allStates().first();
    EXPECT_EQ(loadedMaine->regions().size(), 2);
    // After reopening, a removal made on the state's side must show in the region's list without a
    // save or a new fetch.
    loadedMaine->removeRegionsObject(loadedNorth);
    EXPECT_TRUE(loadedNorth->states().isEmpty());
}

TEST_F(ObjectLayer, DeletionClearsReferencesToTheObject)
{
    Region* region = context()->insertNewObject<Region>();
    region->setName("Gone");
    Country* country = insertCountry("PT", "Portugal");
    country->setRegion(region);
    State* state = context()->insertNewObject<State>();
    state->addRegionsObject(region);
    save();

    // Both kinds of reference are cleared by the deletion itself: the to-one key of the country
    // and the membership held by the state. The save and reopening that follow check that the file
    // agrees.
    context()->deleteObject(region);
    EXPECT_EQ(country->region(), nullptr);
    EXPECT_TRUE(state->regions().isEmpty());
    save();
    reopen();
    Country* loaded = Country::lookupByISOInContext("PT", context());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->region(), nullptr);
    EXPECT_EQ(Region::lookupInContext("Gone", context()), nullptr);
}

// What the store file holds, read past the objects (which would hide a stale key or a stale join row).
class StoredRows : public ObjectLayer {
protected:
    // Returns the first column of each row, in row order. Values are read as 64-bit integers, so
    // it suits keys and counts, not text. A failed query is recorded as a test failure and the
    // rows gathered so far are still returned.
    QVariantList column(const QString& sql, const QVariantList& bindings = {})
    {
        QVariantList values;
        model::StoreError error;
        EXPECT_TRUE(coordinator_->executeQuery(
            sql, {}, bindings,
            [&](sqlite3_stmt* row) {
                // NULL becomes an invalid QVariant and not 0, as sqlite3_column_int64 would give;
                // the tests on cleared keys depend on that difference.
                values.append(sqlite3_column_type(row, 0) == SQLITE_NULL ? QVariant()
                                                                          : QVariant(qlonglong(sqlite3_column_int64(row, 0))));
            },
            &error))
            << error.description().toStdString();
        return values;
    }
};

TEST_F(StoredRows, DeletingAnObjectClearsTheKeyReferrersHoldSoNoSaveWritesItBack)
{
    Region* region = context()->insertNewObject<Region>();
    region->setName("Gone");
    Country* country = insertCountry("PT", "Portugal");
    country->setRegion(region);
    save();

    context()->deleteObject(region);
    country->setName("Portuguese Republic"); // the referrer is written again with all its values
    save();
    // One row holding NULL is expected: the list has a single entry, and that entry is an invalid
    // QVariant. An empty list would mean that the country itself was missing.
    EXPECT_EQ(column("SELECT \"region\" FROM \"Country\" WHERE \"Z_PK\" = ?", {country->primaryKey()}),
              QVariantList{QVariant()});
    reopen();
    EXPECT_EQ(column("SELECT \"region\" FROM \"Country\""), QVariantList{QVariant()});
}

TEST_F(StoredRows, DeletingAnObjectRemovesItsJoinRows)
{
    Region* gone = context()->insertNewObject<Region>();
    gone->setName("Gone");
    Region* kept = context()->insertNewObject<Region>();
    kept->setName("Kept");
    State* state = context()->insertNewObject<State>();
    state->addRegionsObject(gone);
    state->addRegionsObject(kept);
    save();
    // Read while the object is still in use, because the key is needed for the counts after the
    // object has been deleted and the store reopened.
    const qint64 goneKey = gone->primaryKey();
    const QList<model::ManagedObjectModel::JoinReference> joins = model_->joinReferencesTo("Region");
    // With no join tables the loop below would not run, and the count for the deleted region would
    // be 0 without anything having been checked.
    ASSERT_FALSE(joins.isEmpty());

    context()->deleteObject(gone);
    save();
    reopen();
    qlonglong rowsOfTheDeleted = 0;
    qlonglong allRows = 0;
    for (const auto& join : joins) {
        const QString table = model::quoteIdentifier(join.table);
        // SQL can bind values but not table or column names, so the names are quoted into the text
        // while the key is passed as a parameter.
        rowsOfTheDeleted += column("SELECT COUNT(*) FROM " + table + " WHERE " + model::quoteIdentifier(join.column) + " = ?",
                                   {goneKey}).value(0).toLongLong();
        allRows += column("SELECT COUNT(*) FROM " + table).value(0).toLongLong();
    }
    EXPECT_EQ(rowsOfTheDeleted, 0);
    // Two join rows were saved, one per region. Removing those of the deleted region leaves 1; a
    // total of 0 would mean that the deletion took the kept region's row too.
    EXPECT_EQ(allRows, 1); // the state's row for the kept region
}

TEST_F(StoredRows, AReadStartedInsideTheRowsOfTheSameReadRunsOnItsOwn)
{
    for (const char* code : {"AA", "BB", "CC"})
        insertCountry(code, code);
    save();
    // The outer and inner reads use exactly this text and the same binding. If they shared one
    // prepared statement, starting the inner read would reset the outer one in the middle of its
    // rows.
    const QString sql = "SELECT \"Z_PK\" FROM \"Country\" WHERE \"Z_PK\" > ? ORDER BY \"Z_PK\"";
    int outerRows = 0;
    QList<int> innerRows;
    model::StoreError error;
    const bool ok = coordinator_->executeQuery(
        sql, {}, {0},
        [&](sqlite3_stmt*) {
            // Bounded, so that a read which restarts its caller cannot run for ever.
            if (++outerRows > 10)
                return;
            // Starts a complete read while the outer one stands on a row. Three countries give
            // three outer rows, and each inner read must see all 3, hence {3, 3, 3}.
            innerRows.append(column(sql, {0}).size());
        },
        &error);
    EXPECT_TRUE(ok) << error.description().toStdString();
    EXPECT_EQ(outerRows, 3);
    EXPECT_EQ(innerRows, (QList<int>{3, 3, 3}));
}

TEST_F(ObjectLayer, BinaryValuesComeBackAsTheyWereSaved)
{
    struct Case {
        const char* name;
        QVariant logo;
    };
    // The three states differ on purpose: an invalid QVariant is absent, an empty array is present
    // with no bytes, and the last holds a zero byte. Its length of 3 is given because the
    // constructor would otherwise stop at that zero.
    const Case cases[] = {
        {"absent", QVariant()},
        {"empty", QByteArray("")},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
    };
    QList<qint64> keys;
    for (const Case& c : cases) {
        model::CarvelloManagedObject* owner = context()->insertNewObjectForEntityForName("OmbrelOwner");
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(owner->setValue("logo", c.logo));
        // The key is known before the save. Keys are appended in the order of the cases, so index
        // i refers to the same case in both lists after reopening.
        keys.append(owner->primaryKey());
    }
    save();
    reopen();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        model::CarvelloManagedObject* owner = context()->objectWithPrimaryKey("OmbrelOwner", keys.at(i));
        ASSERT_NE(owner, nullptr);
        const QVariant logo = owner->value("logo");
        EXPECT_EQ(logo.isValid(), cases[i].logo.isValid());
        if (cases[i].logo.isValid()) {
            EXPECT_FALSE(logo.toByteArray().isNull()) << "an empty value came back absent";
            EXPECT_EQ(logo.toByteArray(), cases[i].logo.toByteArray());
        }
    }
}

TEST_F(ObjectLayer, PerKeyValidatorsAnswerYesAndLeaveValueAndError)
{
    Country* country = insertCountry("SE", "Sweden");
    model::StoreError error;
    QVariant name = QStringLiteral("");
    EXPECT_TRUE(country->validateNameError(name, &error));
    EXPECT_EQ(name, QVariant(QStringLiteral("")));
    // The list mixes attributes, a relationship and an unknown key, and 42 is a poor fit for
    // several of them. Each call must still answer true and leave both the value and the error
    // untouched.
    for (const char* key : {"name", "isoCode", "region", "dateCreated", "allowNewStates", "noSuchKey"}) {
        QVariant value = 42;
        EXPECT_TRUE(country->validateValueForKey(value, key, &error)) << key;
        EXPECT_EQ(value, QVariant(42)) << key;
    }
    EXPECT_FALSE(error.isSet());
}

TEST_F(ObjectLayer, KeyValueAccessConvertsAndRefusesUnknownKeys)
{
    Country* country = insertCountry("SE", "Sweden");
    // The text "5" is converted to the key's integer type, and the 1 below to a boolean. An
    // unknown key returns false instead.
    EXPECT_TRUE(country->setValue("minPostalCode", QStringLiteral("5")));
    EXPECT_EQ(country->minPostalCode(), 5);
    EXPECT_TRUE(country->setValue("spacePostalCode", 1));
    EXPECT_TRUE(country->spacePostalCode());
    EXPECT_FALSE(country->setValue("noSuchKey", 1));
    EXPECT_FALSE(country->value("noSuchKey").isValid());
    // An invalid QVariant clears the key: the name reads back as a null string, not as an empty
    // one.
    EXPECT_TRUE(country->setValue("name", QVariant()));
    EXPECT_TRUE(country->name().isNull());

    Region* region = context()->insertNewObject<Region>();
    EXPECT_TRUE(country->setValue("region", model::CarvelloManagedObject::variantOf(region)));
    EXPECT_EQ(country->objectForKey("region"), region);
    // A to-one key takes only an object of its destination entity.
    EXPECT_FALSE(country->setObjectForKey("region", country));
    // The refused call must leave the earlier region in place and not clear it.
    EXPECT_EQ(country->region(), region);
}

TEST_F(ObjectLayer, ChangesAreAnnouncedByKey)
{
    Country* country = insertCountry("NO", "Norway");
    QStringList keys;
    // Connected after insertCountry, so the code and name set there are not recorded. The filter
    // keeps out changes of other objects in the same context.
    QObject::connect(context(), &model::ManagedObjectContext::objectDidChange,
                     [&](model::CarvelloManagedObject* object, const QString& key) {
                         if (object == country)
                             keys << key;
                     });
    country->setLocaleName("Norge");
    country->setLocaleName("Norge");
    country->setValue("name", "Kingdom of Norway");
    // Three setter calls give two entries, because the repeated "Norge" changes nothing. The
    // generic setValue must announce its key just as the typed setter does.
    EXPECT_EQ(keys, (QStringList{"localeName", "name"}));
}

TEST_F(ObjectLayer, WordsAreBoundNeverPastedIntoTheStatements)
{
    // The quote would end an SQL literal if the word were pasted into a statement. As a bound
    // value it is plain text and must be stored and found unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE \"Support\"; --");
    Support::addValueForTypeInLanguageInContext(hostile, "company", "en", context());
    const Support* word = Support::lookupInLanguageOfTypeInContext(hostile, "en", "company", context());
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->stringVal(), hostile);
    EXPECT_EQ(Country::lookupInContext(hostile, context()), nullptr);
    EXPECT_EQ(Support::allStringValuesForCodesForTypeInContext({"a\"]", "') OR 1=1 --"}, "company", context()),
              QStringList{});
    save();
    reopen();
    // The table still exists and holds exactly the one word added above.
    EXPECT_EQ(Support::allInContext(context()).size(), 1);
}

// Without a store file the context keeps working in memory, and no save succeeds.
TEST_F(ObjectLayer, WithoutAStoreObjectsLiveInMemoryAndSavesFail)
{
    // No store is added to this coordinator. It is declared before the context that points to it,
    // so the context is destroyed first. The local named context also hides the fixture's
    // context() for the rest of the test.
    model::PersistentStoreCoordinator memoryOnly(*model_);
    model::ManagedObjectContext context(&memoryOnly);
    Country* country = context.insertNewObject<Country>();
    country->setIsoCode("JP");
    EXPECT_EQ(Country::lookupByISOInContext("JP", &context), country);
    model::StoreError error;
    EXPECT_FALSE(context.save(&error));
    EXPECT_TRUE(error.isSet());
    // The failed save must keep the insert pending, so the object can still be fetched below.
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(Country::lookupByISOInContext("JP", &context), country);
}

TEST_F(ObjectLayer, AFileThatIsNoStoreIsRefusedAndLeftAlone)
{
    const QString path = home_.filePath("garbage.data");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray garbage(4096, 'x');
    file.write(garbage);
    // Closing flushes the buffered bytes, so that the coordinator meets the whole file and the
    // later comparison has all 4096 bytes to match.
    file.close();

    model::PersistentStoreCoordinator coordinator(*model_);
    model::StoreError error;
    EXPECT_FALSE(coordinator.addSQLiteStore(path, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_FALSE(coordinator.hasPersistentStore());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST_F(ObjectLayer, AStoreAnotherProgramHoldsIsNotAddedAndKeepsItsRows)
{
    insertCountry("FI", "Finland");
    save();
    close();

    // Another program writing the file holds it; a second opening gives up after the busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction takes its lock at once, whereas a plain BEGIN would wait for the
    // first read or write and leave the file free.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    model::PersistentStoreCoordinator coordinator(*model_);
    model::StoreError error;
    EXPECT_FALSE(coordinator.addSQLiteStore(storePath(), &error));
    EXPECT_TRUE(error.isSet());
    // The lock has to be released and the connection closed before the fixture opens the same file
    // again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    open();
    EXPECT_NE(Country::lookupByISOInContext("FI", context()), nullptr);
}

TEST_F(ObjectLayer, ACommitThatSQLiteRollsBackIsReplayedSoNothingIsLost)
{
    Country* kept = insertCountry("DK", "Denmark");
    save();
    insertCountry("IS", "Iceland");
    kept->setName("Danmark");
    Region* region = context()->insertNewObject<Region>();
    region->setName("Nordic");
    kept->setRegion(region);

    // A commit hook that refuses turns the commit into a rollback.
    static bool refuse;
    refuse = true;
    sqlite3_commit_hook(coordinator_->sqliteHandle(), [](void*) { return refuse ? 1 : 0; }, nullptr);
    model::StoreError error;
    EXPECT_FALSE(context()->save(&error));
    // The insert, the renamed country, the new region and the link between them must all remain
    // visible after SQLite has undone the transaction.
    EXPECT_NE(Country::lookupByISOInContext("IS", context()), nullptr);
    EXPECT_EQ(Country::lookupInContext("Danmark", context()), kept);
    const Region* nordic = Region::lookupInContext("Nordic", context());
    ASSERT_NE(nordic, nullptr);
    EXPECT_EQ(nordic->countries(), QList<Country*>{kept});

    // The hook stays installed but now returns 0, which lets the commit pass. The same pending
    // work must then reach the file without being entered again.
    refuse = false;
    save();
    reopen();
    EXPECT_NE(Country::lookupByISOInContext("IS", context()), nullptr);
    const Country* denmark = Country::lookupByISOInContext("DK", context());
    ASSERT_NE(denmark, nullptr);
    EXPECT_EQ(denmark->name(), "Danmark");
    ASSERT_NE(denmark->region(), nullptr);
    EXPECT_EQ(denmark->region()->name(), "Nordic");
}

TEST_F(ObjectLayer, AStoreOfAnOlderModelGainsTheNewColumns)
{
    insertCountry("LU", "Luxembourg");
    save();
    close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &db), SQLITE_OK);
    // SQLite functions belong to a single connection, so this raw one is given the store's
    // functions before it alters the table.
    ASSERT_TRUE(model::registerStoreFunctions(db));
    // Drops a column as an older model would have lacked it.
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE \"Country\" DROP COLUMN \"gdpPerCapita\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    open();
    Country* country = Country::lookupByISOInContext("LU", context());
    ASSERT_NE(country, nullptr);
    // Opening must have added the missing column again, since the value set here has to survive a
    // save and a reopening. The lookup above shows that the existing row was kept.
    country->setGdpPerCapita(100000);
    save();
    reopen();
    country = Country::lookupByISOInContext("LU", context());
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->gdpPerCapita(), 100000);
}

} // namespace
} // namespace carvello::testing
