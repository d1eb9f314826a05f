/*
 * Checks small lookups and conversions: signs of the zodiac, decimal rounding, desktop
 * applications, sound and font lists, time zones, the default country and image titles. Many cases
 * are tables of input and expected output. The application, sound and font lookups read files that
 * the tests write into temporary folders, so the results do not depend on what the machine has
 * installed. For the fonts, a small builder assembles font data byte by byte, which is read
 * directly or saved as files for the folder scan.
 */
#include "HelperFakes.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/DecimalRounding.h"
#include "platform/DesktopApplications.h"
#include "utilities/FontFamilies.h"
#include "utilities/VoruDori.h"
#include "utilities/Log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cmath>

using carvello::platform::UserDefaults;
using carvello::testing::ScopedEnvironment;
using carvello::testing::writeFile;
using carvello::utilities::VoruDori;
namespace u = carvello::utilities;

TEST(VoruDori, AstrologicalSigns)
{
    struct Case {
        int month;
        int day;
        const char* sign; // nullptr: absent
    };
    // The pairs sit on both sides of a boundary: 20 January is still Capricorn, 21 January is
    // Aquarius. Capricorn runs across the turn of the year, so 31 December belongs to it as well.
    // A month or day out of range gives a null string.
    const Case cases[] = {
        {1, 20, "Capricorn"}, {1, 21, "Aquarius"},     {2, 19, "Aquarius"}, {2, 20, "Pisces"},
        {6, 21, "Gemini"},    {6, 22, "Cancer"},       {9, 23, "Virgo"},    {12, 22, "Sagittarius"},
        {12, 31, "Capricorn"}, {13, 1, nullptr},       {0, 5, nullptr},     {5, 0, nullptr},
        {5, 32, nullptr},
    };
    for (const Case& c : cases) {
        const QString sign = VoruDori::astrologicalSignFromMonthDay(c.month, c.day);
        if (c.sign)
            EXPECT_EQ(sign, c.sign) << c.month << "/" << c.day;
        else
            EXPECT_TRUE(sign.isNull()) << c.month << "/" << c.day;
    }
}

TEST(DecimalRounding, BankersRoundingOnTheDecimalDigits)
{
    struct Case {
        QString text;
        QString rounded; // null: refused
    };
    // An exact half goes to the even digit: 2.675 becomes 2.68 and 2.665 becomes 2.66, while
    // 2.6651 is above the half and becomes 2.67. The text must not pass through a double, as the
    // double nearest 2.675 lies just below it and would give 2.67. Trailing zeros and the sign of
    // a zero are dropped, so -1.005 gives "-1" and -0.001 gives "0".
    const Case cases[] = {
        {"2.675", "2.68"},  {"2.665", "2.66"},  {"2.6651", "2.67"}, {"0.125", "0.12"},  {"0.135", "0.14"},
        {"-1.005", "-1"},   {"9.995", "10"},    {"-0.001", "0"},    {"1e3", "1000"},    {"12.3E-1", "1.23"},
        {".5", "0.5"},      {"7", "7"},         {"  3.10  ", "3.1"}, {"abc", QString()}, {"", QString()},
        {".", QString()},   {"1e40", QString()}, {QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString rounded = u::roundDecimalText(c.text, 2);
        EXPECT_EQ(rounded, c.rounded) << c.text.toStdString();
        // Comparing with == treats null and empty strings alike, so a refusal is checked
        // separately as null.
        EXPECT_EQ(rounded.isNull(), c.rounded.isNull()) << c.text.toStdString();
    }
    // With no decimal places both halves still go to the even neighbour: 2.5 down to 2, 3.5 up to
    // 4.
    EXPECT_EQ(u::roundDecimalText("2.5", 0), "2");
    EXPECT_EQ(u::roundDecimalText("3.5", 0), "4");
}

TEST(VoruDori, NumberConversions)
{
    EXPECT_EQ(VoruDori::floatToDecimal(0.1f), "0.1");
    // The float nearest 2.675 is slightly smaller than that, so 2.68 comes out only when its short
    // decimal form is rounded, not its exact binary value.
    EXPECT_EQ(VoruDori::floatToDecimal(2.675f), "2.68");
    // A value that cannot be converted is a null string in this direction and NaN in the other.
    EXPECT_TRUE(VoruDori::floatToDecimal(INFINITY).isNull());
    EXPECT_FLOAT_EQ(VoruDori::decimalToFloat("2.665"), 2.66f);
    EXPECT_TRUE(std::isnan(VoruDori::decimalToFloat("n/a")));
    EXPECT_EQ(VoruDori::decimalToString("19.999"), "20");
    EXPECT_EQ(VoruDori::doubleToString(0.1), "0.1");
    EXPECT_EQ(VoruDori::doubleToString(1e20), "1e+20");
    EXPECT_FLOAT_EQ(VoruDori::doubleToFloat(1.5), 1.5f);
    EXPECT_DOUBLE_EQ(VoruDori::floatToDouble(0.5f), 0.5);
}

namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These replace the system-wide search folders, so applications installed on the machine
        // cannot match. They are set before any lookup runs.
        env.set("XDG_DATA_DIRS", home.filePath("system-share"));
        env.set("XDG_CONFIG_DIRS", home.filePath("system-config"));
        env.set("XDG_CURRENT_DESKTOP", "");
        carvello::utilities::Log::setSettings(&defaults);
    }
    void TearDown() override { carvello::utilities::Log::setSettings(nullptr); }
    QString userApps() const { return home.filePath(".local/share/applications"); }
    QString systemApps() const { return home.filePath("system-share/applications"); }

    // home comes first because defaults takes its file path from it while the fixture is being
    // built.
    carvello::testing::TempHome home;
    ScopedEnvironment env;
    UserDefaults defaults {home.filePath("prefs.plist")};
};

} // namespace

TEST_F(DesktopTest, ApplicationsByIdentifierAndName)
{
    // The translated name and the later action group are there to mislead: the Icon of the action
    // must not replace the one from the main group.
    ASSERT_TRUE(writeFile(systemApps(), "org.example.Notes.desktop",
                          "[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\nIcon=org.example.Notes\n"
                          "Exec=notes %F\n\n[Desktop Action New]\nName=New Note\nIcon=other\n"));
    // An entry in a subfolder gets an identifier in which the slash is a dash, so this one is
    // found below as kde4-plain.
    ASSERT_TRUE(writeFile(systemApps(), "kde4/plain.desktop", "[Desktop Entry]\nName=Plain\nExec=plain\n"));
    ASSERT_TRUE(writeFile(systemApps(), "versioned.desktop", "[Desktop Entry]\nName=Versioned\nX-Versioned-Version=2.5\n"));
    ASSERT_TRUE(writeFile(systemApps(), "gone.desktop", "[Desktop Entry]\nName=Gone\nExec=gone\n"));
    // The user's entry has the same identifier as the system one and comes before it. Hidden=true
    // then makes the application count as absent.
    ASSERT_TRUE(writeFile(userApps(), "gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n"));
    ASSERT_TRUE(writeFile(home.filePath("system-share/metainfo"), "org.example.Notes.metainfo.xml",
                          "<?xml version=\"1.0\"?><component><id>org.example.Notes</id><releases>"
                          "<release version=\"3.2.1\" date=\"2024-01-01\"/><release version=\"3.2.0\"/>"
                          "</releases></component>"));

    EXPECT_EQ(VoruDori::pathToApplication("org.example.Notes"), systemApps() + "/org.example.Notes.desktop");
    EXPECT_EQ(VoruDori::iconForApplication("org.example.Notes"), "org.example.Notes");
    // An entry without an Icon key gets the generic icon, whereas an unknown application gets a
    // null string.
    EXPECT_EQ(VoruDori::iconForApplication("kde4-plain"), "application-x-executable");
    EXPECT_TRUE(VoruDori::iconForApplication("org.example.Missing").isNull());
    EXPECT_TRUE(VoruDori::pathToApplication("gone").isNull()); // hidden by the user's own entry
    // An identifier that tries to climb out of the application folders finds nothing.
    EXPECT_TRUE(VoruDori::pathToApplication("../../etc/passwd").isNull());
    EXPECT_TRUE(VoruDori::pathToApplication("").isNull());

    // The version comes from the first release in the metainfo file, 3.2.1 rather than 3.2.0.
    // Without such a file the X-Versioned-Version key is used, and an application with neither
    // gives an empty string, as an unknown one does.
    EXPECT_EQ(VoruDori::versionOfApplication("notes"), "3.2.1");
    EXPECT_EQ(VoruDori::versionOfApplication("Plain"), "");
    EXPECT_EQ(VoruDori::versionOfApplication("Versioned"), "2.5");
    EXPECT_EQ(VoruDori::versionOfApplication("Nothing Like It"), "");
}

TEST_F(DesktopTest, SchemeHandlerFromMimeappsThenFromTheEntries)
{
    ASSERT_TRUE(writeFile(systemApps(), "a.desktop", "[Desktop Entry]\nName=A\nMimeType=x-scheme-handler/mailto;\n"));
    ASSERT_TRUE(writeFile(systemApps(), "b.desktop", "[Desktop Entry]\nName=B\nMimeType=text/plain;\n"));
    // With no mimeapps.list yet, the handler is found through the MimeType line of the entries.
    // This has to run before the list is written below.
    EXPECT_EQ(carvello::platform::DesktopApplications::defaultApplicationForScheme("mailto")->id, "a.desktop");

    ASSERT_TRUE(writeFile(home.filePath(".config"), "mimeapps.list",
                          "[Added Associations]\nx-scheme-handler/mailto=a.desktop;\n"
                          "[Default Applications]\nx-scheme-handler/mailto=missing.desktop;b.desktop;\n"));
    // missing.desktop is listed first but has no entry, so the next one is taken. The default wins
    // over the added association with a.desktop, even though b.desktop does not itself declare the
    // scheme.
    EXPECT_EQ(carvello::platform::DesktopApplications::defaultApplicationForScheme("mailto")->id, "b.desktop");
    EXPECT_FALSE(carvello::platform::DesktopApplications::defaultApplicationForScheme("sms").has_value());
}

TEST(VoruDori, AlertSoundsFromSoundThemeFolders)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(writeFile(first.path(), "freedesktop/index.theme", "[Sound Theme]\n"));
    ASSERT_TRUE(writeFile(first.path(), "freedesktop/stereo/complete.oga", "x"));
    ASSERT_TRUE(writeFile(first.path(), "freedesktop/stereo/bell.oga", "x"));
    ASSERT_TRUE(writeFile(second.path(), "Bell.wav", "x"));
    ASSERT_TRUE(writeFile(second.path(), "bell.oga", "x"));
    ASSERT_TRUE(writeFile(second.path(), "alarm.tar.ogg", "x"));
    // Only the last suffix is cut, so alarm.tar.ogg becomes "alarm.tar". The two bell.oga files
    // give one name, "Bell" stays apart because its case differs, index.theme is not a sound, and
    // the folder that does not exist is passed over. The order ignores case.
    EXPECT_EQ(VoruDori::alertSoundsInFolders({first.path(), second.path(), "/nonexistent"}),
              QStringList({"alarm.tar", "bell", "Bell", "complete"}));
    EXPECT_TRUE(VoruDori::alertSoundsInFolders({}).isEmpty());
}

namespace {

// Font files store numbers with the high byte first, so the bytes are written one by one instead
// of copying the machine's own layout.
QByteArray be16(quint16 v)
{
    QByteArray out;
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
    return out;
}
QByteArray be32(quint32 v) { return be16(quint16(v >> 16)) + be16(quint16(v & 0xFFFF)); }
// Characters outside the basic plane are already two units in a QString and come out as a
// surrogate pair, as UTF-16 requires.
QByteArray utf16be(const QString& s)
{
    QByteArray out;
    for (QChar c : s)
        out += be16(c.unicode());
    return out;
}

// A font file holding only a name table with the given (nameID, platform, text) records.
QByteArray fakeFont(const QList<std::tuple<quint16, quint16, QString>>& names)
{
    // Records and texts are gathered apart because all the records come first in the table and
    // each one points into the text area behind them.
    QByteArray strings;
    QByteArray records;
    for (const auto& [nameId, platform, text] : names) {
        // Platform 1 text is written as Latin-1, which agrees with Mac Roman only for ASCII, so
        // test names for that platform should stay within ASCII.
        const QByteArray bytes = platform == 1 ? text.toLatin1() : utf16be(text);
        const quint16 encoding = platform == 3 ? 1 : 0;
        const quint16 language = platform == 3 ? 0x409 : 0;
        // The offset is the length of the text area before this text is added, so the append must
        // come after the record. After "Test Sans Light", 15 characters or 30 bytes, the next text
        // starts at 30.
        records += be16(platform) + be16(encoding) + be16(language) + be16(nameId) + be16(quint16(bytes.size()))
            + be16(quint16(strings.size()));
        strings += bytes;
    }
    // The table header takes 6 bytes and each record 12, so with two records the texts start at 6
    // + 24 = 30.
    const QByteArray table = be16(0) + be16(quint16(names.size())) + be16(quint16(6 + records.size())) + records + strings;
    // The table follows the 12-byte file header and its single 16-byte directory entry, at byte
    // 28.
    const quint32 tableOffset = 12 + 16;
    return be32(0x00010000) + be16(1) + be16(16) + be16(0) + be16(0) + QByteArray("name") + be32(0) + be32(tableOffset)
        + be32(quint32(table.size())) + table;
}

} // namespace

TEST(FontFamilies, FamilyNamesFromTheNameTable)
{
    using u::FontFamilies::familyNameOfFontData;
    EXPECT_EQ(familyNameOfFontData(fakeFont({{1, 3, "Test Sans"}})), "Test Sans");
    // Name 16, the family without its style, is preferred to name 1.
    EXPECT_EQ(familyNameOfFontData(fakeFont({{1, 3, "Test Sans Light"}, {16, 3, "Test Sans"}})), "Test Sans");
    EXPECT_EQ(familyNameOfFontData(fakeFont({{1, 1, "Mac Roman Sans"}})), "Mac Roman Sans");
    // A Windows record wins over a Mac one, even when the Mac record comes first.
    EXPECT_EQ(familyNameOfFontData(fakeFont({{1, 1, "Mac Name"}, {1, 3, "Windows Name"}})), "Windows Name");
    // Name 4 is the full name of a font and does not stand in for a missing family.
    EXPECT_TRUE(familyNameOfFontData(fakeFont({{4, 3, "Full Name Only"}})).isNull());
    EXPECT_TRUE(familyNameOfFontData("not a font at all").isNull());
    EXPECT_TRUE(familyNameOfFontData({}).isNull());

    // Cut anywhere, a font file is read without reaching past its end.
    const QByteArray font = fakeFont({{1, 3, "Test Sans"}, {16, 3, "Test"}});
    // The whole font is 84 bytes, so lengths 0 to 83 are tried. A cut may lose one name and leave
    // the other readable, which is why several answers are accepted. What matters is that no
    // length reads past the end.
    for (qsizetype length = 0; length < font.size(); ++length) {
        const QString name = familyNameOfFontData(font.left(length));
        EXPECT_TRUE(name.isNull() || name == "Test" || name == "Test Sans" || name.startsWith("Te")) << length;
    }
}

TEST(FontFamilies, FamiliesOfAFolderEachOnce)
{
    QTemporaryDir fonts;
    ASSERT_TRUE(writeFile(fonts.path(), "truetype/b/Beta-Regular.ttf", fakeFont({{1, 3, "Beta"}})));
    ASSERT_TRUE(writeFile(fonts.path(), "truetype/b/Beta-Bold.ttf", fakeFont({{1, 3, "Beta"}})));
    ASSERT_TRUE(writeFile(fonts.path(), "opentype/alpha.otf", fakeFont({{1, 3, "alpha"}})));
    ASSERT_TRUE(writeFile(fonts.path(), "misc/broken.ttf", "garbage"));
    ASSERT_TRUE(writeFile(fonts.path(), "misc/readme.txt", "not a font"));
    // Subfolders are searched, the two faces of Beta give one family, and the broken file adds
    // nothing. The order ignores case, otherwise "Beta" would come before "alpha".
    EXPECT_EQ(u::FontFamilies::familiesInFolders({fonts.path()}), QStringList({"alpha", "Beta"}));
}

TEST(VoruDori, TimeZoneNames)
{
    const QVariantList zones = VoruDori::timeZoneNames();
    ASSERT_FALSE(zones.isEmpty());
    QStringList names;
    for (const QVariant& zone : zones)
        names << zone.toMap().value("name").toString();
    // The full list differs between systems, so only a zone that can be expected everywhere is
    // looked for.
    EXPECT_TRUE(names.contains("UTC"));
}

TEST(VoruDori, DefaultCountryAndStatusMessage)
{
    carvello::testing::TempHome home;
    UserDefaults defaults(home.filePath("prefs.plist"));
    carvello::utilities::Log::setSettings(&defaults);
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("fr_FR"), status);

    // With nothing stored, the country comes from the locale, here France from fr_FR. A stored
    // value wins, and an empty one counts as stored, so the next check expects "" and not France.
    EXPECT_EQ(VoruDori::defaultCountry(defaults), "France");
    defaults.setStringForKey("", "defaultCountry");
    EXPECT_EQ(VoruDori::defaultCountry(defaults), "");
    defaults.setStringForKey("Canada", "defaultCountry");
    EXPECT_EQ(VoruDori::defaultCountry(defaults), "Canada");

    VoruDori::broadcastMessage("Contact saved", defaults);
    EXPECT_EQ(defaults.stringForKey("statusMessage"), "Contact saved");

    // The checks above are EXPECT, which do not leave the function, so the locale is restored even
    // when one of them fails.
    icu::Locale::setDefault(previous, status);
    carvello::utilities::Log::setSettings(nullptr);
}

TEST(VoruDori, ImageTitles)
{
    const u::ImageTitle plain = VoruDori::nameWithImageForTitleImageNameUseSizeOffset(QString(), "no-such-image", 16, 3);
    // A missing title becomes two spaces, and an image that cannot be found leaves the path null
    // without affecting the other fields.
    EXPECT_EQ(plain.text, "  ");
    EXPECT_TRUE(plain.imagePath.isNull());
    EXPECT_EQ(plain.baselineOffset, 3);
    EXPECT_EQ(plain.fontFamily, "Lucida Grande");
    EXPECT_EQ(plain.fontPointSize, 12);

    const u::ImageTitle named = VoruDori::attributedNameForImageWithNameForSize("/icons/a.png", "Work", 18);
    EXPECT_EQ(named.text, "Work");
    EXPECT_EQ(named.imagePath, "/icons/a.png");
    // Position 1 and offset 10 are set by the method itself; the caller passes only the image, the
    // name and the size.
    EXPECT_EQ(named.imagePosition, 1);
    EXPECT_EQ(named.imageSize, 18);
    EXPECT_EQ(named.baselineOffset, 10);
    // An empty name drops the image too, even though a path was given.
    EXPECT_TRUE(VoruDori::attributedNameForImageWithNameForSize("/icons/a.png", "", 18).imagePath.isNull());
}
