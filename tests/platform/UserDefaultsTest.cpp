/*
 * Exercises a settings store that lays a persistent dictionary, kept in a property list file, over
 * registered factory values. Writing happens in the background, so a test that wants to see its
 * new values in the file first calls synchronize or destroys the store, then reads the file
 * directly or through a second UserDefaults on the same path. Other tests start from a damaged
 * file and follow its copy, the report and the values that survive. The last test checks the
 * standard paths below a temporary home.
 */
#include "platform/PropertyList.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using carvello::platform::UserDefaults;
namespace PropertyList = carvello::platform::PropertyList;
namespace SupportPaths = carvello::platform::SupportPaths;

TEST(UserDefaults, TypedReadersAndRegistrationDomain)
{
    carvello::testing::TempHome home;
    UserDefaults ud(home.filePath("prefs.plist"));
    ud.registerDefaults({{"nameCase", 2}, {"doLogging", true}, {"label1", "City"}});
    ud.setObjectForKey("YES", "textYes");
    ud.setObjectForKey("0", "textZero");
    ud.setObjectForKey("12 apples", "textNumber");
    ud.setObjectForKey(7, "seven");
    // Each text is stored under itself as key, so the row for " 0012" also shows that a leading
    // blank in a key is kept.
    for (const char* text : {"y", "Y", "true", "TRUE", "yes", "no", "n", "-3", " 0012"})
        ud.setObjectForKey(text, text);

    struct Case {
        const char* key;
        bool b;
        qlonglong i;
        QString s;
    };
    // The readers convert independently, so one value can be true and 0 at once: YES gives true
    // but integer 0, while "12 apples" gives true and 12 from its leading digits. A missing key
    // gives false, 0 and a null string.
    const Case cases[] = {
        {"missing", false, 0, QString()},
        {"nameCase", true, 2, "2"},
        {"doLogging", true, 1, "true"},
        {"label1", false, 0, "City"},
        {"textYes", true, 0, "YES"},
        {"textZero", false, 0, "0"},
        {"textNumber", true, 12, "12 apples"},
        {"seven", true, 7, "7"},
        {"y", true, 0, "y"},
        {"Y", true, 0, "Y"},
        {"true", true, 0, "true"},
        {"TRUE", true, 0, "TRUE"},
        {"yes", true, 0, "yes"},
        {"no", false, 0, "no"},
        {"n", false, 0, "n"},
        {"-3", true, -3, "-3"},
        {" 0012", true, 12, " 0012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ud.boolForKey(c.key), c.b) << c.key;
        EXPECT_EQ(ud.integerForKey(c.key), c.i) << c.key;
        EXPECT_EQ(ud.stringForKey(c.key), c.s) << c.key;
    }
    // The comparison with QString() above also accepts an empty string, so null is checked on its
    // own.
    EXPECT_TRUE(ud.stringForKey("missing").isNull());
    EXPECT_FALSE(ud.objectForKey("missing").isValid());

    // The persistent domain wins over the factory value; removing it shows the factory value again.
    ud.setIntegerForKey(0, "nameCase");
    // The stored 0 must hide the factory value 2, so the lookup has to go by whether the key is
    // present and not by whether its value is zero.
    EXPECT_EQ(ud.integerForKey("nameCase"), 0);
    ud.removeObjectForKey("nameCase");
    EXPECT_EQ(ud.integerForKey("nameCase"), 2);
}

TEST(UserDefaults, PersistsOnlyThePersistentDomain)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    // XML property lists keep dates to the second.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000000, QTimeZone::utc());
    {
        // The store is destroyed at the end of this block without a synchronize call, so its
        // destructor has to bring pending values to the file.
        UserDefaults ud(path);
        ud.registerDefaults({{"factoryOnly", "x"}});
        ud.setObjectForKey(QVariantList{1, "two", 3.5}, "list");
        ud.setObjectForKey(QVariantMap{{"a", -5}, {"b", false}}, "map");
        ud.setObjectForKey(when, "when");
        // The length is given because the bare literal would end at its leading NUL.
        ud.setObjectForKey(QByteArray("\x00\x01", 2), "data");
        ud.setStringForKey(QString::fromUtf8("États-Unis"), "macCountry");
    }
    UserDefaults reread(path);
    // Registered values stay out of the file, so a later change of a factory value still reaches a
    // user who has not set the key.
    EXPECT_FALSE(reread.objectForKey("factoryOnly").isValid());
    EXPECT_EQ(reread.arrayForKey("list"), (QVariantList{1, "two", 3.5}));
    EXPECT_EQ(reread.dictionaryForKey("map").value("a").toLongLong(), -5);
    EXPECT_FALSE(reread.dictionaryForKey("map").value("b").toBool());
    EXPECT_EQ(reread.objectForKey("when").toDateTime(), when);
    EXPECT_EQ(reread.objectForKey("data").toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reread.stringForKey("macCountry"), QString::fromUtf8("États-Unis"));
}

TEST(UserDefaults, WritesReachTheFileInTheBackground)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    UserDefaults ud(path);
    for (int i = 1; i <= 1000; ++i)
        ud.setIntegerForKey(i, "totalEvaluations");
    EXPECT_EQ(ud.integerForKey("totalEvaluations"), 1000);
    // Up to 100 waits of 50 ms, about 5 seconds, for the file to turn up without a synchronize
    // call. It may hold an earlier number at that moment, so synchronize comes before the content
    // is compared.
    for (int tries = 0; tries < 100 && !QFile::exists(path); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_TRUE(ud.synchronize());
    EXPECT_EQ(PropertyList::readFile(path).toMap().value("totalEvaluations").toLongLong(), 1000);
}

TEST(UserDefaults, TransientKeysAndChangeNotification)
{
    carvello::testing::TempHome home;
    UserDefaults ud(home.filePath("prefs.plist"));
    QSignalSpy spy(&ud, &UserDefaults::valueChanged);
    ud.setIntegerForKey(2, "appLogLevel");
    ud.setIntegerForKey(2, "appLogLevel"); // unchanged: no notification
    ud.setBoolForKey(true, "keep");
    ud.markTransient("appLogLevel");
    ud.removeTransientKeys();
    EXPECT_FALSE(ud.objectForKey("appLogLevel").isValid());
    EXPECT_TRUE(ud.boolForKey("keep"));
    // The three signals are the first set of appLogLevel, the set of keep, and the removal of
    // appLogLevel. Marking a key as transient sends none, so index 2 is the removal.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), "appLogLevel");
}

TEST(UserDefaults, DamagedFileStartsFromFactorySettings)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cut off in the middle of a tag; even the key x, which was complete, is not taken over.
    f.write("<plist><dict><key>x</key><integ");
    f.close();
    UserDefaults ud(path);
    EXPECT_FALSE(ud.objectForKey("x").isValid());
    ud.setBoolForKey(true, "x");
    EXPECT_TRUE(ud.synchronize());
    EXPECT_TRUE(UserDefaults(path).boolForKey("x"));
}

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open ends this helper but not the calling test. The file is closed on return, so a
// store opened next sees all the bytes.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const char kNulInTextBytes[] = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>macLanguage</key>"
                               "<string>Engl\000ish</string><key>addressBookFolder</key><string>/srv/cards</string>"
                               "</dict></plist>\n";
// sizeof counts the literal's closing NUL, hence the minus one. Built from the bare pointer, the
// array would stop at the NUL inside the text.
const QByteArray kNulInText(kNulInTextBytes, sizeof kNulInTextBytes - 1);
// A binary settings file whose key "mäc<NUL>Language" (UTF-16 in the file) holds a NUL;
// libplist aborts on asking for it.
const char kNulInKeyBytes[] = "\x62\x70\x6c\x69\x73\x74\x30\x30\xd2\x01\x02\x03\x04\x6c\x00\x6d\x00\xe4\x00\x63\x00\x00\x00\x4c\x00\x61\x00\x6e\x00\x67\x00\x75\x00\x61\x00\x67\x00\x65\x5f\x10\x11\x61\x64\x64\x72\x65\x73\x73\x42\x6f\x6f\x6b\x46\x6f\x6c\x64\x65\x72\x57\x45\x6e\x67\x6c\x69\x73\x68\x5a\x2f\x73\x72\x76\x2f\x63\x61\x72\x64\x73\x08\x0d\x26\x3a\x42\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x4d";
const QByteArray kNulInKey(kNulInKeyBytes, sizeof kNulInKeyBytes - 1);

} // namespace

TEST(UserDefaults, UnreadableFileIsKeptAsideAndReportedBeforeAnyWrite)
{
    // reason is a part of the expected report, and kept is what must be rescued from the file; an
    // empty map means nothing could be read.
    struct Case {
        const char* name;
        QByteArray bytes; // written as the settings file unless fifo
        bool fifo;
        const char* reason;
        QVariantMap kept;
    };
    // Damage comes in two degrees. A file that is no readable dictionary yields nothing, while a
    // NUL costs just its own entry: macLanguage is dropped and addressBookFolder stays.
    const Case cases[] = {
        {"cut short", "<plist><dict><key>x</key><integ", false, "not a property list", {}},
        {"garbage", QByteArray("\x01\x02 nothing", 10), false, "not a property list", {}},
        {"empty", "", false, "empty", {}},
        {"no dictionary", "<plist version=\"1.0\"><array><true/></array></plist>", false, "no dictionary", {}},
        {"NUL in a text", kNulInText, false, "macLanguage holds a NUL character",
         {{"addressBookFolder", "/srv/cards"}}},
        {"NUL in a key", kNulInKey, false, "a key in the top value holds a NUL character",
         {{"addressBookFolder", "/srv/cards"}}},
        {"a pipe", {}, true, "not a regular file", {}},
    };
    // Guards the fixture: had the literal been cut at its NUL, the count would be 0 and the row
    // would test a different kind of damage.
    ASSERT_EQ(kNulInText.count('\0'), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        carvello::testing::TempHome home;
        const QString path = home.filePath("com.velmora.carvello.plist");
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            writeBytes(path, c.bytes);

        // The constructor does the whole rescue. When it returns, the old file lies under the
        // copy's name, the report is set and a sound file stands at path.
        UserDefaults ud(path);
        EXPECT_TRUE(ud.damageReport().contains(QLatin1String(c.reason))) << ud.damageReport().toStdString();
        EXPECT_TRUE(ud.damageReport().contains(ud.damagedFileCopy()));
        // The path is escaped because its dots would otherwise match other characters, and the
        // pattern is anchored below so that nothing may follow the last six digits.
        const QString copyPattern =
            QRegularExpression::escape(path) + QStringLiteral("\\.damaged-\\d{4}-\\d\\d-\\d\\d-\\d{6}");
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(copyPattern)).match(ud.damagedFileCopy()).hasMatch())
            << ud.damagedFileCopy().toStdString();
        // Opening a FIFO for reading would block without a writer, so its content is not compared.
        if (!c.fifo) {
            EXPECT_EQ(fileBytes(ud.damagedFileCopy()), c.bytes);
        }
        EXPECT_EQ(ud.persistentDomain(), c.kept);

        // The settings file is sound again at once, holding what could be read.
        QString problem;
        // Where nothing was rescued, kept is empty and the file must hold an empty dictionary
        // rather than be absent.
        EXPECT_EQ(PropertyList::readFile(path, &problem), QVariant(c.kept));
        EXPECT_TRUE(problem.isNull());
        ud.setBoolForKey(true, "x");
        ASSERT_TRUE(ud.synchronize());
        UserDefaults again(path);
        EXPECT_TRUE(again.damageReport().isNull());
        EXPECT_TRUE(again.boolForKey("x"));
        // QDir::System is needed to list the pipe. One copy is right, since the second store found
        // a sound file and had nothing to set aside.
        EXPECT_EQ(QDir(home.path()).entryList({"*.damaged-*"}, QDir::Files | QDir::System).size(), 1);
    }
}

TEST(UserDefaults, SoundOrMissingFileReportsNothing)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    // A missing file is no damage, so there is nothing to report.
    EXPECT_TRUE(UserDefaults(path).damageReport().isNull());
    writeBytes(path, PropertyList::toXml(QVariantMap{{"nameCase", 2}}));
    UserDefaults ud(path);
    EXPECT_TRUE(ud.damageReport().isNull());
    EXPECT_TRUE(ud.damagedFileCopy().isNull());
    EXPECT_EQ(ud.integerForKey("nameCase"), 2);
}

TEST(UserDefaults, ValuesTheFileCannotHoldAreRefused)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    UserDefaults ud(path);
    struct Case {
        const char* name;
        QVariant value;
        QString key;
    };
    const QString withNul = QStringLiteral("Engl") + QChar(0) + QStringLiteral("ish");
    const QString keyWithNul = QStringLiteral("mac") + QChar(0) + QStringLiteral("Language");
    // The NUL sits in the value, in a list, in an inner key and in the setting's own key, so the
    // check has to go down into containers.
    const Case cases[] = {
        {"NUL in a text", withNul, "macLanguage"},
        {"NUL in a listed text", QVariantList{"a", withNul}, "macLanguage"},
        {"NUL in an inner key", QVariantMap{{withNul, 1}}, "macLanguage"},
        {"NUL in the key", "English", keyWithNul},
        {"date past 32-bit seconds", QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()), "macLanguage"},
    };
    ud.setStringForKey("English", "macLanguage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal leaves the stored value alone: macLanguage keeps English although four of the
        // rows write to that key.
        EXPECT_FALSE(ud.setObjectForKey(c.value, c.key));
        EXPECT_EQ(ud.persistentDomain(), (QVariantMap{{"macLanguage", "English"}}));
    }
    ASSERT_TRUE(ud.synchronize());
    EXPECT_EQ(PropertyList::readFile(path).toMap(), (QVariantMap{{"macLanguage", "English"}}));
    // libplist counts date seconds from the start of 2001, and 2^31 seconds are about 68 years, so
    // 2060 still fits while 2100 does not.
    EXPECT_TRUE(ud.setObjectForKey(QDateTime(QDate(2060, 1, 1), QTime(0, 0), QTimeZone::utc()), "when"));
}

TEST(UserDefaults, FileIsReplacedNotWrittenInPlace)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    const QString link = home.filePath("other-name.plist");
    UserDefaults ud(path);
    ud.setIntegerForKey(1, "nameCase");
    ASSERT_TRUE(ud.synchronize());
    const QByteArray before = fileBytes(path);
    // A hard link keeps the old file reachable under a second name. Writing in place would change
    // both names; replacing the file leaves the old bytes under link while path shows the new
    // value.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    ud.setIntegerForKey(2, "nameCase");
    ASSERT_TRUE(ud.synchronize());
    EXPECT_EQ(fileBytes(link), before);
    EXPECT_EQ(PropertyList::readFile(path).toMap().value("nameCase").toLongLong(), 2);
}

TEST(UserDefaults, AValueOfAnotherKindReplacingAnEqualOneIsWritten)
{
    struct Case {
        QVariant first, second;
        int storedType;
    };
    // QVariant compares numbers by value across types, so true equals 1 and 1 equals 1.0. A store
    // that skipped a write on equality alone would leave the old kind in the file. Integers come
    // back as LongLong although they were set as int.
    const Case cases[] = {
        {true, 1, QMetaType::LongLong},
        {1, true, QMetaType::Bool},
        {1, 1.0, QMetaType::Double},
        {2.0, 2, QMetaType::LongLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.typeName());
        carvello::testing::TempHome home;
        const QString path = home.filePath("prefs.plist");
        UserDefaults ud(path);
        ud.setObjectForKey(c.first, "value");
        // The first value must be in the file before the second is set, or both could end up in
        // one write and the replacement would go untested.
        ASSERT_TRUE(ud.synchronize());
        ud.setObjectForKey(c.second, "value");
        ASSERT_TRUE(ud.synchronize());
        EXPECT_EQ(PropertyList::readFile(path).toMap().value("value").typeId(), c.storedType);
    }
}

TEST(UserDefaults, FailedWriteIsRetriedAtTheNextSynchronize)
{
    carvello::testing::TempHome home;
    // A file where the settings folder should be makes every write fail.
    const QString folder = home.filePath("blocked");
    writeBytes(folder, "not a folder");
    const QString path = folder + "/prefs.plist";
    UserDefaults ud(path);
    ud.setIntegerForKey(5, "nameCase");
    // The value has to stay pending after the failure. No setter runs before the next synchronize,
    // so that call can write 5 just because the store still knows it has unsaved data.
    EXPECT_FALSE(ud.synchronize());
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(ud.synchronize());
    EXPECT_EQ(PropertyList::readFile(path).toMap().value("nameCase").toLongLong(), 5);
}

TEST(SupportPaths, FollowTheXdgVariables)
{
    carvello::testing::TempHome home;
    EXPECT_EQ(SupportPaths::supportFolder(), home.filePath(".local/share/Carvello"));
    EXPECT_EQ(SupportPaths::backupFolder(), home.filePath(".local/share/Carvello/backup"));
    EXPECT_EQ(SupportPaths::preferencesFile(), home.filePath(".config/Velmora/com.velmora.carvello.plist"));
    EXPECT_EQ(SupportPaths::logFile(), home.filePath(".local/state/Velmora/com.velmora.carvello.log"));
    EXPECT_EQ(SupportPaths::desktopFolder(), home.filePath("Desktop"));
    // Without the variable the XDG default below the home folder applies, which is the same path
    // as before.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SupportPaths::supportFolder(), home.filePath(".local/share/Carvello"));
}
