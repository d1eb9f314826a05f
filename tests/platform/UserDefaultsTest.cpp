#include "platform/PropertyList.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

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

    struct Case {
        const char* key;
        bool b;
        qlonglong i;
        QString s;
    };
    const Case cases[] = {
        {"missing", false, 0, QString()},
        {"nameCase", true, 2, "2"},
        {"doLogging", true, 1, "true"},
        {"label1", false, 0, "City"},
        {"textYes", true, 0, "YES"},
        {"textZero", false, 0, "0"},
        {"textNumber", true, 12, "12 apples"},
        {"seven", true, 7, "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ud.boolForKey(c.key), c.b) << c.key;
        EXPECT_EQ(ud.integerForKey(c.key), c.i) << c.key;
        EXPECT_EQ(ud.stringForKey(c.key), c.s) << c.key;
    }
    EXPECT_TRUE(ud.stringForKey("missing").isNull());
    EXPECT_FALSE(ud.objectForKey("missing").isValid());

    // The persistent domain wins over the factory value; removing it shows the factory value again.
    ud.setIntegerForKey(0, "nameCase");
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
        UserDefaults ud(path);
        ud.registerDefaults({{"factoryOnly", "x"}});
        ud.setObjectForKey(QVariantList{1, "two", 3.5}, "list");
        ud.setObjectForKey(QVariantMap{{"a", -5}, {"b", false}}, "map");
        ud.setObjectForKey(when, "when");
        ud.setObjectForKey(QByteArray("\x00\x01", 2), "data");
        ud.setStringForKey(QString::fromUtf8("États-Unis"), "macCountry");
    }
    UserDefaults reread(path);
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
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), "appLogLevel");
}

TEST(UserDefaults, DamagedFileStartsFromFactorySettings)
{
    carvello::testing::TempHome home;
    const QString path = home.filePath("prefs.plist");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<plist><dict><key>x</key><integ");
    f.close();
    UserDefaults ud(path);
    EXPECT_FALSE(ud.objectForKey("x").isValid());
    ud.setBoolForKey(true, "x");
    EXPECT_TRUE(ud.synchronize());
    EXPECT_TRUE(UserDefaults(path).boolForKey("x"));
}

TEST(SupportPaths, FollowTheXdgVariables)
{
    carvello::testing::TempHome home;
    EXPECT_EQ(SupportPaths::supportFolder(), home.filePath(".local/share/Carvello"));
    EXPECT_EQ(SupportPaths::backupFolder(), home.filePath(".local/share/Carvello/backup"));
    EXPECT_EQ(SupportPaths::preferencesFile(), home.filePath(".config/Velmora/com.velmora.carvello.plist"));
    EXPECT_EQ(SupportPaths::logFile(), home.filePath(".local/state/Velmora/com.velmora.carvello.log"));
    EXPECT_EQ(SupportPaths::desktopFolder(), home.filePath("Desktop"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SupportPaths::supportFolder(), home.filePath(".local/share/Carvello"));
}
