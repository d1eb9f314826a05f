/*
 * Checks how the data layer turns lexicon rows, Support words and Gender titles, into
 * tab-separated text and how it takes such text back into a store. The fixture opens a data layer
 * through start(); a test then inserts rows or drops files, runs an export, backup or import, and
 * inspects the rows, the files left on disk and the calls recorded in zipped_ and alerts_.
 * importCustomDataUsingInternal(true) takes the backup folder, false the support folder. For the
 * support folder the order matters: words are read, then saved, and only then are the files zipped
 * and removed. The last tests cover two pure helpers, the note flag prefixes and the archive name,
 * and the backup at quit.
 */
#include "model/CarvelloDataLayer.h"
#include "model/DataImporter.h"
#include "model/Gender.h"
#include "model/LexiconFile.h"
#include "model/Support.h"
#include "platform/Bundle.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <QStringEncoder>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/locid.h>

namespace carvello::testing {
namespace {

using model::CarvelloDataLayer;
using model::DataImporter;
using model::Gender;
using model::Support;
namespace LexiconFile = model::LexiconFile;
namespace Paths = platform::SupportPaths;

// Comparisons go through std::string so that a failing check prints the text itself.
std::string str(const QString& text)
{
    return text.toStdString();
}

// A missing or unreadable file gives an empty array, just as an empty file does, so callers
// compare with text that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the calling test, which runs on without the
    // file. It also forces the return type to be void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << str(path);
    // The bytes are flushed when the QFile goes out of scope, so they are on disk before the
    // caller starts an import.
    file.write(bytes);
}

// Gives each test its own defaults and data layer; the store starts without lexicon rows until a
// test adds some or calls fullImport().
class LexiconFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ICU's default locale belongs to the whole process, so it is kept here and put back in
        // TearDown for the tests that follow.
        previousLocale_ = icu::Locale::getDefault();
        // ICU calls return at once when the status passed in already holds a failure, so it has to
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // Log is given the address of a fixture member, so TearDown must pass nullptr before that
        // member is destroyed.
        carvello::utilities::Log::setSettings(&defaults_);
        // Recorded before start(), so the layer comes up with a last version equal to the running
        // one.
        defaults_.setStringForKey(platform::Bundle::version(), "lastAppVersion");
        start();
    }
    void TearDown() override
    {
        // The handlers set in start() capture this fixture, so the layer goes first, while
        // everything they refer to is still there.
        layer_.reset();
        carvello::utilities::Log::setSettings(nullptr);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
    }

    // A data layer brought up as the start-up does, with an alert recorder and, unless the file
    // tool is wanted, a zip stand-in.
    void start(bool fileTool = false)
    {
        // make_unique builds the new layer before the assignment destroys the old one. A test that
        // restarts therefore calls layer_.reset() first, so that two layers are never open on one
        // store.
        layer_ = std::make_unique<CarvelloDataLayer>(defaults_, false);
        layer_->setupDatafilePath();
        layer_->setManagedObjectModel();
        layer_->setPersistentStoreCoordinator();
        layer_->setManagedObjectContext();
        layer_->setupDefaultSQLLiteStore();
        if (!fileTool) {
            // The call is recorded before the outcome is chosen, so zipped_ counts failed attempts
            // too.
            layer_->setZipper([this](const QString& source, const QString& archive) {
                zipped_.append({QFileInfo(source).fileName(), archive});
                if (failingZips_.contains(QFileInfo(source).fileName()))
                    return false;
                QFile file(archive);
                // write() returns the number of bytes written, so only a file that opened and took
                // both bytes counts as success. The archive's folder must exist already, as
                // opening a file does not create it.
                return file.open(QIODevice::WriteOnly) && file.write("PK") == 2;
            });
        }
        // Each alert becomes one string, "message | small text", with " | die" added when doDie is
        // set, so a test can compare the whole list at once.
        layer_->setRequestAlertHandler([this](const QString& message, const QString& smallText, bool doDie) {
            alerts_.append(message + " | " + smallText + (doDie ? " | die" : ""));
        });
    }

    // The first start of a new store: the reference import saved through the data layer.
    void fullImport()
    {
        // SetUp does not run this, so tests that count rows begin with none.
        DataImporter::importAllInContextVersionLimitation(context(), "N", QVariant(), *layer_, defaults_);
    }

    // Goes through the current layer_, so it must not be called between reset() and start(), and
    // rows fetched before a restart must not be used after it.
    model::ManagedObjectContext* context() const { return layer_->managedObjectContext(); }

    // The row is only inserted, not saved, and its source stays unset.
    Support* addSupport(const QString& kind, const QString& word, const QString& code, qlonglong intVal = 0,
                        qlonglong subType = 0, const QString& language = "en")
    {
        Support* row = context()->insertNewObject<Support>();
        row->setType(kind);
        row->setStringVal(word);
        row->setCode(code);
        row->setIntVal(intVal);
        row->setSubType(subType);
        row->setLanguageCode(language);
        return row;
    }

    // Leaves both gender flags and the source unset.
    Gender* addGender(const QString& type, const QString& word, const QString& language = "en")
    {
        Gender* row = context()->insertNewObject<Gender>();
        row->setType(type);
        row->setStringVal(word);
        row->setLanguageCode(language);
        return row;
    }

    // The user drops a lexicon file into the support folder.
    QString placeInSupportFolder(const QString& name, const QByteArray& bytes)
    {
        const QString path = Paths::supportFolder() + "/" + name;
        writeFile(path, bytes);
        return path;
    }

    // Members are built in this order: defaults_ takes its path from home_, so home_ has to stay
    // first.
    TempHome home_;
    platform::UserDefaults defaults_{home_.filePath("defaults.plist")};
    icu::Locale previousLocale_;
    std::unique_ptr<CarvelloDataLayer> layer_;
    QList<std::pair<QString, QString>> zipped_; // file name, archive path
    // File names without their folder, since the zipper compares them with QFileInfo::fileName().
    QStringList failingZips_;
    QStringList alerts_;
};

TEST_F(LexiconFiles, ExportWritesTheLanguagesRowsInItsOrder)
{
    // Rows go in out of order on purpose: the export must group them as title, suffix, company,
    // job, street, trigger by itself. The empty title and the two German rows must not appear,
    // while the empty job must.
    addGender("title", "Dr.");
    addGender("title", "");
    addGender("title", "Herr", "de");
    addGender("suffix", "Jr.");
    addSupport("street", "Avenue", "Ave");
    addSupport("company", "Acme", QString()); // an absent code is written as ""
    addSupport("job", "", "");                // lexicon rows are written whatever their word
    addSupport("trigger", "call", "", 5, 2);
    addSupport("street", "Strasse", "Str", 0, 0, "de");

    // Gender rows have three fields, Support rows six: kind, language, word, code, intVal,
    // subType. The trigger "call" with an empty code, 5 and 2 becomes "trigger, en, call, nothing,
    // 5, 2". The heading names only the first four fields, and every line ends in CR.
    EXPECT_EQ(str(layer_->exportHintString()),
              "type\tlanguageCode\tlong\tshort\r"
              "title\ten\tDr.\r"
              "suffix\ten\tJr.\r"
              "company\ten\tAcme\t\t0\t0\r"
              "job\ten\t\t\t0\t0\r"
              "street\ten\tAvenue\tAve\t0\t0\r"
              "trigger\ten\tcall\t\t5\t2\r");
}

TEST_F(LexiconFiles, BackupRestoresTheLexiconIntoANewStore)
{
    fullImport();
    const QString exported = layer_->exportHintString();
    // Guards against an empty proof: a nearly empty export would also survive the round trip.
    EXPECT_GT(exported.count('\r'), 500);
    const QString backup = Paths::backupFolder() + "/userSupportData.txt";
    layer_->archiveCustomData();
    EXPECT_EQ(readAll(backup), exported.toUtf8());

    // An update deleted the store; the next start fills a new one and takes the backup.
    const QString store = layer_->datafilePath();
    // The layer has to let go of the store before its file is deleted.
    layer_.reset();
    ASSERT_TRUE(QFile::remove(store));
    start();
    // Shows that the new store is empty, so whatever is exported below came from the import or the
    // backup.
    ASSERT_TRUE(Support::allInContext(context()).isEmpty());
    fullImport();
    EXPECT_EQ(str(layer_->exportHintString()), str(exported));
    EXPECT_TRUE(alerts_.isEmpty());
    EXPECT_TRUE(zipped_.isEmpty()); // the backup folder is read, never archived
    EXPECT_TRUE(QFileInfo::exists(backup));

    // value(0) gives a null pointer for an empty list, which the ASSERT catches before the row is
    // used.
    Support* company = Support::allForTypeForLanguageInContext("company", "en", context()).value(0);
    ASSERT_NE(company, nullptr);
    // Rows taken from the backup are marked "userData", unlike those from the support folder,
    // which get "userImportFile".
    EXPECT_EQ(company->source(), "userData");
    Support* phone = Support::allForTypeForLanguageInContext("phone", "en", context()).value(0);
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->source(), "dataBootstrap"); // the shipped labels come in first
    Gender* title = Gender::allPrefixesForLanguageInContext("en", context()).value(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->source(), "dataBootstrap");

    // The restored store was saved: it survives another start.
    layer_.reset();
    start();
    EXPECT_EQ(str(layer_->exportHintString()), str(exported));
}

TEST_F(LexiconFiles, ImportingTheExportOfTheSameStoreAddsNothing)
{
    fullImport();
    // Counted before the import; rows that are already stored must be recognised and not inserted
    // a second time.
    const auto supportRows = Support::allInContext(context()).size();
    const auto genderRows = Gender::allInContext(context()).size();
    const QString path = placeInSupportFolder("MyLexicon.txt", layer_->exportHintString().toUtf8());

    layer_->importCustomDataUsingInternal(false);
    EXPECT_EQ(Support::allInContext(context()).size(), supportRows);
    EXPECT_EQ(Gender::allInContext(context()).size(), genderRows);
    // A file that brings nothing new is still archived and removed.
    ASSERT_EQ(zipped_.size(), 1);
    // Only the two ends of the path are compared, because the part between them holds the date and
    // a number.
    EXPECT_TRUE(zipped_.at(0).second.startsWith(Paths::supportFolder() + "/archive/MyLexicon_"));
    EXPECT_TRUE(zipped_.at(0).second.endsWith(".zip"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(LexiconFiles, UserFilesAreReadArchivedAndRemoved)
{
    // LF line ends are read as well as CR ones.
    const QString plain = placeInSupportFolder("plain.txt", "type\tlanguageCode\tlong\tshort\n"
                                                            "street\ten\tQuay\tQy\n"
                                                            "title\ten\tCapt.\n"
                                                            "company\tfr\tSARL\t\t0\t0\n");
    // A name ending in ".txt.bak" is accepted too, and a file without the heading line loses no
    // row: its first line is data.
    const QString older = placeInSupportFolder("older.txt.bak", "job\ten\tCurator\rtrigger\ten\tping\t\t4\t1\r");
    const QString failing = placeInSupportFolder("failing.txt", "name\ten\tnickname\r");
    // The bytes FF FE are not valid UTF-8, and as they stand inside the text they are not an
    // encoding mark either.
    const QString broken = placeInSupportFolder("broken.txt", "job\ten\t\xff\xfe\r");
    const QString other = placeInSupportFolder("notes.md", "job\ten\tSecret\r");
    // A folder whose name looks like a lexicon file must be neither read nor removed.
    QDir().mkpath(Paths::supportFolder() + "/folder.txt");
    failingZips_ << "failing.txt";

    layer_->importCustomDataUsingInternal(false);

    Support* quay = Support::lookupInLanguageOfTypeInContext("Quay", "en", "street", context());
    ASSERT_NE(quay, nullptr);
    EXPECT_EQ(quay->code(), "Qy");
    EXPECT_EQ(quay->source(), "userImportFile");
    Gender* captain = Gender::lookupOfTypeInLanguageInContext("Capt.", "title", "en", context());
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->source(), "userImportFile");
    // The title line says nothing about gender, so the new row is set to fit both.
    EXPECT_TRUE(captain->isMale() && captain->isFemale());
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("SARL", "fr", "company", context()), nullptr);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Curator", "en", "job", context()), nullptr);
    Support* ping = Support::lookupInLanguageOfTypeInContext("ping", "en", "trigger", context());
    ASSERT_NE(ping, nullptr);
    // The fifth field of the line is stored as intVal and the sixth as subType: 4 and 1 here.
    EXPECT_EQ(ping->intVal(), 4);
    EXPECT_EQ(ping->subType(), 1);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("nickname", "en", "name", context()), nullptr);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Secret", "en", "job", context()), nullptr);
    // Quay, SARL, Curator, ping and nickname. "Capt." is a Gender row and does not count here.
    EXPECT_EQ(Support::allInContext(context()).size(), 5);

    for (const QString& consumed : {plain, older})
        EXPECT_FALSE(QFileInfo::exists(consumed)) << str(consumed);
    EXPECT_TRUE(QFileInfo::exists(failing)); // read again next time
    EXPECT_TRUE(QFileInfo::exists(broken));  // not a text: never read, so never archived
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo(Paths::supportFolder() + "/folder.txt").isDir());
    // plain.txt, older.txt.bak and the attempt for failing.txt, whose words were stored although
    // its zip failed.
    EXPECT_EQ(zipped_.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(Paths::supportFolder() + "/archive"));
    EXPECT_TRUE(alerts_.isEmpty());

    // The words were saved before any file was archived.
    EXPECT_FALSE(context()->hasChanges());
}

// Texts in UTF-16 (either order) or with a UTF-8 mark are read in their encoding; a device or a
// FIFO under a lexicon name is never read (it would stream for ever or hang the start), it is
// named in the log and left, and so is a link.
TEST_F(LexiconFiles, OnlyRegularFilesAreReadEachInItsEncoding)
{
    // The accent in "Coopérative" makes a wrong decoding show, as the lookup for the word would
    // then find nothing.
    const QString text = QStringLiteral("type\tlanguageCode\tlong\tshort\rcompany\tfr\tCoopérative %1\t\r");
    auto utf16 = [&](const QString& word, QStringConverter::Encoding encoding, const QByteArray& mark) {
        // QStringEncoder writes no byte order mark by default, so the mark is put in front by
        // hand.
        return mark + QStringEncoder(encoding)(text.arg(word));
    };
    placeInSupportFolder("le.txt", utf16("Lune", QStringConverter::Utf16LE, "\xFF\xFE"));
    placeInSupportFolder("be.txt", utf16("Soleil", QStringConverter::Utf16BE, "\xFE\xFF"));
    placeInSupportFolder("mark.txt", "\xEF\xBB\xBF" + text.arg("Étoile").toUtf8());
    ASSERT_TRUE(QFile::link("/dev/zero", Paths::supportFolder() + "/zero.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Paths::supportFolder() + "/pipe.txt").constData(), 0600), 0);
    const QString outside = home_.filePath("outside.txt");
    writeFile(outside, text.arg("Dehors").toUtf8());
    // The target is a regular file with a valid row, so if "Dehors" is missing from the store, the
    // link itself was the reason.
    ASSERT_TRUE(QFile::link(outside, Paths::supportFolder() + "/link.txt"));

    ::testing::internal::CaptureStderr();
    layer_->importCustomDataUsingInternal(false);
    const std::string log = ::testing::internal::GetCapturedStderr();

    for (const char* word : {"Coopérative Lune", "Coopérative Soleil", "Coopérative Étoile"})
        EXPECT_NE(Support::lookupInLanguageOfTypeInContext(word, "fr", "company", context()), nullptr) << word;
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Coopérative Dehors", "fr", "company", context()), nullptr);
    // Only the three encoded texts reach the zipper; skipped entries are not archived.
    EXPECT_EQ(zipped_.size(), 3);
    for (const char* name : {"zero.txt", "pipe.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        // isSymLink() looks at the entry itself and covers zero.txt and link.txt. The FIFO is no
        // link and is found by exists().
        EXPECT_TRUE(QFileInfo(Paths::supportFolder() + "/" + name).isSymLink()
                    || QFileInfo::exists(Paths::supportFolder() + "/" + name));
        EXPECT_NE(log.find(std::string("Lexicon file ") + name + " skipped: "), std::string::npos) << log;
    }
    EXPECT_TRUE(QFileInfo(outside).isFile());
}

// The files go only after their words are saved: when the save fails they stay for the next start.
TEST_F(LexiconFiles, FilesStayWhenTheirWordsCannotBeSaved)
{
    const QString path = placeInSupportFolder("mine.txt", "type\tlanguageCode\tlong\tshort\rjob\ten\tCurator\r");
    // Refusing to commit the edits makes the save fail after the words have been read.
    layer_->setCommitEditingHandler([] { return false; });
    ::testing::internal::CaptureStderr();
    layer_->importCustomDataUsingInternal(false);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(QFileInfo::exists(path));
    // Zipping must not even be tried, because a zipped file would next be removed and its words
    // lost.
    EXPECT_TRUE(zipped_.isEmpty());
    EXPECT_NE(log.find("Lexicon files kept: their words could not be saved"), std::string::npos) << log;
}

TEST_F(LexiconFiles, TheFileToolZipsProcessedFilesIntoTheArchiveFolder)
{
    layer_.reset();
    start(true);
    const QString path = placeInSupportFolder("words.txt", "job\ten\tCurator\r");

    layer_->importCustomDataUsingInternal(false);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Curator", "en", "job", context()), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList archives = QDir(Paths::supportFolder() + "/archive").entryList({"words_*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    // A zip archive with entries begins with the letters "PK".
    EXPECT_TRUE(readAll(Paths::supportFolder() + "/archive/" + archives.first()).startsWith("PK"));
}

TEST_F(LexiconFiles, OldLabelRowsAreConvertedOrReported)
{
    // The later line "work" matches this row although case and kind differ, so it is neither added
    // again nor reported.
    addSupport("address", "Work", "");
    // The fourth field of a label line is a number. "cell" with 1 becomes a phone row, and its
    // repeat with an extra field adds nothing. "foozle" with 0 and "barzle" with 7 find no kind.
    // The noteFlag line is stored as a trigger, its prefix turned into the mode.
    placeInSupportFolder("labels.txt", "label\ten\tcell\t1\r"
                                       "label\ten\tfoozle\t0\r"
                                       "label\ten\twork\t0\r" // stored under another kind
                                       "label\ten\tbarzle\t7\r"
                                       "label\ten\tloose\r" // three fields: skipped
                                       "label\ten\tcell\t1\t9\r"
                                       "noteFlag\ten\t%@-call me\r");
    layer_->importCustomDataUsingInternal(false);

    Support* cell = Support::lookupInLanguageOfTypeInContext("cell", "en", "phone", context());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->source(), "userImportFile");
    Support* trigger = Support::lookupInLanguageOfTypeInContext("call me", "en", "trigger", context());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->intVal(), 2);
    // "Work", "cell" and "call me"; the labels without a kind are not stored at all.
    EXPECT_EQ(Support::allInContext(context()).size(), 3);

    // The words that found no kind follow the two heading lines and a blank one, in the order of
    // the import file.
    EXPECT_EQ(readAll(Paths::desktopFolder() + "/CarvelloCustomLabels.txt"),
              "Carvello could not assign the correct category to these labels\r"
              "Use Preferences/Lexicon/Labels to re-add them\r\r"
              "foozle\rbarzle\r");
    // One alert covers both words, and it does not ask the program to stop.
    EXPECT_EQ(alerts_, QStringList{"Carvello has converted data! Some of your labels were not converted! | "
                                   "See the file on desktop named 'CarvelloCustomLabels'"});
}

// One flagged word with the bare word and the mode expected from it.
struct NoteFlagCase {
    const char* flagged;
    const char* word;
    int mode;
};

class NoteFlags : public ::testing::TestWithParam<NoteFlagCase> {};

TEST_P(NoteFlags, ModeIsReadFromThePrefix)
{
    const LexiconFile::TriggerWord trigger = LexiconFile::triggerWordFromNoteFlag(GetParam().flagged);
    EXPECT_EQ(str(trigger.word), GetParam().word);
    EXPECT_EQ(trigger.mode, GetParam().mode);
}

// A longer prefix wins over a shorter one: "%@-see below" gives mode 2 and "see below", not mode 4
// and "-see below". A prefix with nothing after it, such as "%@" or "-", is kept as the word and
// gets mode 3, as does text without a known prefix. In the "%D" forms "@" gives the odd modes 5 to
// 11 and "#" the even ones 6 to 12.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, NoteFlags,
    ::testing::Values(NoteFlagCase{"%@-see below", "see below", 2}, NoteFlagCase{"-x", "x", 1},
                      NoteFlagCase{"-urgent", "urgent", 1}, NoteFlagCase{"-", "-", 3},
                      NoteFlagCase{"reminder", "reminder", 3}, NoteFlagCase{"%@note", "note", 4},
                      NoteFlagCase{"%@", "%@", 3}, NoteFlagCase{"%DCC@x", "x", 5}, NoteFlagCase{"%DCC@", "%DCC@", 3},
                      NoteFlagCase{"%DCC#call", "call", 6}, NoteFlagCase{"%DCK@a b", "a b", 7},
                      NoteFlagCase{"%DCK#ab", "ab", 8}, NoteFlagCase{"%DOC@ab", "ab", 9},
                      NoteFlagCase{"%DOC#ab", "ab", 10}, NoteFlagCase{"%DOK@ab", "ab", 11},
                      NoteFlagCase{"%DOK#later", "later", 12}, NoteFlagCase{"%DXX@later", "%DXX@later", 3}));

TEST_F(LexiconFiles, BackupImportWithAnEmptyBackupFolderDoesNothing)
{
    // Without a backup file nothing is imported, not even the shipped labels.
    layer_->importCustomDataUsingInternal(true);
    EXPECT_TRUE(Support::allInContext(context()).isEmpty());

    // A file with only the heading is enough to bring in the shipped phone labels, but streets
    // come from the file's own lines, and it has none.
    writeFile(Paths::backupFolder() + "/userSupportData.txt", "type\tlanguageCode\tlong\tshort\r");
    layer_->importCustomDataUsingInternal(true);
    EXPECT_FALSE(Support::allForTypeForLanguageInContext("phone", "en", context()).isEmpty());
    EXPECT_TRUE(Support::allForTypeForLanguageInContext("street", "en", context()).isEmpty());
}

TEST(LexiconArchiveName, NameDateZoneAndNumber)
{
    // Zones with a fixed offset in seconds keep the result independent of the machine's own zone.
    const QDate date(2024, 3, 5);
    const QTime time(14, 7, 9);
    EXPECT_EQ(str(LexiconFile::archiveName("notes.txt", QDateTime(date, time, QTimeZone(3600)), 42)),
              "notes_2024-03-05 14-07-09 +0100_42.zip");
    // Only the last extension is dropped, so "old.txt.bak" keeps "old.txt". The offset of -16200
    // seconds must come out as -0430: the sign covers the half hour too, which is written as 30
    // minutes.
    EXPECT_EQ(str(LexiconFile::archiveName("old.txt.bak",
                                           QDateTime(date, time, QTimeZone(-(4 * 3600 + 1800))), 0)),
              "old.txt_2024-03-05 14-07-09 -0430_0.zip");
}

TEST_F(LexiconFiles, QuitBackupRemovesDataWithoutFollowingALink)
{
    const QString target = home_.filePath("elsewhere");
    QDir().mkpath(target);
    writeFile(target + "/keep.txt", "kept");
    const QString data = Paths::supportFolder() + "/data";
    // The data entry is a link to a folder with a file in it; following it while deleting would
    // take keep.txt along.
    ASSERT_TRUE(QFile::link(target, data));
    addGender("title", "Dr.");

    layer_->archiveCustomData();
    EXPECT_FALSE(QFileInfo(data).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target + "/keep.txt"));
    // The title inserted above reaches the backup although the test never saved it.
    EXPECT_EQ(readAll(Paths::backupFolder() + "/userSupportData.txt"), "type\tlanguageCode\tlong\tshort\rtitle\ten\tDr.\r");

    // The link is gone, so this creates a real folder, and its nested content must be removed with
    // it.
    QDir().mkpath(data + "/inner");
    layer_->archiveCustomData();
    EXPECT_FALSE(QFileInfo::exists(data));
}

} // namespace
} // namespace carvello::testing
