/*
 * Checks how mail texts are escaped and which URL a message finally opens. VoruDori checks the
 * recipients, looks up the program that handles mailto, and builds either a mailto link or a web
 * mail address, which goes to the installed UrlOpener. Here that is a RecordingUrlOpener, so
 * nothing is launched and the tests compare the encoded URL. The opener, the recipient check and
 * the log settings are shared state, set for a test and cleared after it.
 */
#include "HelperFakes.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/MailUrl.h"
#include "utilities/VoruDori.h"
#include "utilities/Log.h"

#include <gtest/gtest.h>

using carvello::platform::UserDefaults;
using carvello::testing::RecordingUrlOpener;
using carvello::testing::ScopedEnvironment;
using carvello::testing::writeFile;
using carvello::utilities::VoruDori;
namespace u = carvello::utilities;

TEST(MailUrl, EscapesEveryPartForMailto)
{
    struct Case {
        QString text;
        QString escaped;
    };
    // Characters outside ASCII are escaped byte by byte from UTF-8, so "ë" becomes %C3%AB. The
    // characters @, + and the comma stay as they are, which keeps an address list intact. Null
    // gives an empty text.
    const Case cases[] = {
        {"Hello World", "Hello%20World"},
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"Why? Because=yes#1", "Why%3F%20Because%3Dyes%231"},
        {"100% sure", "100%25%20sure"},
        {"Zoë 日本", "Zo%C3%AB%20%E6%97%A5%E6%9C%AC"},
        {"a/b\"c<d>", "a%2Fb%22c%3Cd%3E"},
        {"line1\r\nline2", "line1%0D%0Aline2"},
        {"ann+tag@example.com,bob@example.org", "ann+tag@example.com,bob@example.org"},
        {"", ""},
        {QString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u::mailtoEscaped(c.text), c.escaped) << c.text.toStdString();

    // A web form reads "+" as a space, so there it is escaped too.
    EXPECT_EQ(u::queryValueEscaped("a+b c&d"), "a%2Bb%20c%26d");
}

TEST(MailUrl, BodyLineBreaksBecomeCrLf)
{
    struct Case {
        QString body;
        QString expected;
    };
    // A lone \n, a lone \r and a \r\n pair each count as one break, so an existing pair is not
    // doubled.
    const Case cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"Dear Ann,\n\nThanks.\n", "Dear Ann,\r\n\r\nThanks.\r\n"},
        {"no breaks", "no breaks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u::mailBodyLineBreaks(c.body), c.expected);
    EXPECT_TRUE(u::mailBodyLineBreaks(QString()).isNull());
}

namespace {

// A home with one installed mail program that handles "mailto:", unless told otherwise.
class SendMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the system-wide search folders into the temporary home, so programs installed on
        // the test machine cannot change which mail handler is found.
        env.set("XDG_DATA_DIRS", home.filePath("system-share"));
        env.set("XDG_CONFIG_DIRS", home.filePath("system-config"));
        env.set("XDG_CURRENT_DESKTOP", "");
        carvello::utilities::Log::setSettings(&defaults);
        VoruDori::setUrlOpener(&opener);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so no shared pointer outlives opener or
        // defaults. The recipient check is cleared as well because a test's lambda may refer to
        // its own local variables.
        VoruDori::setUrlOpener(nullptr);
        VoruDori::setEmailListCheck({});
        carvello::utilities::Log::setSettings(nullptr);
    }
    // Writes the two files a default handler needs: the desktop entry that declares the mailto
    // type, and the list that names this entry as the default. The Exec text decides whether it
    // counts as a mail program or as web mail.
    void installMailProgram(const QByteArray& exec)
    {
        ASSERT_TRUE(writeFile(home.filePath(".local/share/applications"), "org.example.Mail.desktop",
                              "[Desktop Entry]\nType=Application\nName=Mail\nExec=" + exec
                                  + "\nMimeType=x-scheme-handler/mailto;\n"));
        ASSERT_TRUE(writeFile(home.filePath(".config"), "mimeapps.list",
                              "[Default Applications]\nx-scheme-handler/mailto=org.example.Mail.desktop\n"));
    }

    // Must stay the first member: defaults takes its path from home, and members are initialized
    // in the order of declaration.
    carvello::testing::TempHome home;
    ScopedEnvironment env;
    UserDefaults defaults {home.filePath("prefs.plist")};
    RecordingUrlOpener opener;
};

} // namespace

TEST_F(SendMailTest, EmptySubjectAndBodyGetTheStandardText)
{
    installMailProgram("mailer %u");
    VoruDori::sendMailToCcBccSubjectBody("ann@example.com", "", "", "", "", defaults);
    EXPECT_EQ(opener.lastEncoded(),
              "mailto:ann@example.com?Subject=A%20Message%20from%20Ombrel&Body=A%20Message%20from%20Ombrel");
}

TEST_F(SendMailTest, TextsArriveAsWritten)
{
    installMailProgram("mailer %u");
    VoruDori::sendMailToCcBccSubjectBody("ann@example.com", "", "", "Q&A? 50% off", "Tom & Jerry\n\nZoë", defaults);
    // The "&" inside the texts becomes %26, so it cannot be mistaken for the separator before
    // Body. Each \n in the body arrives as %0D%0A.
    EXPECT_EQ(opener.lastEncoded(), "mailto:ann@example.com?Subject=Q%26A%3F%2050%25%20off"
                                    "&Body=Tom%20%26%20Jerry%0D%0A%0D%0AZo%C3%AB");
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls.first().scheme(), "mailto");
}

TEST_F(SendMailTest, CopyListsFollowTheirRules)
{
    installMailProgram("mailer %u");
    struct Case {
        QString cc;
        QString bcc;
        QString suffix;
    };
    // An invalid BCC list drops a valid CC list too, while an empty one does not. Bad copy lists
    // never stop the message itself, which still goes to the main recipient.
    const Case cases[] = {
        {"cc@example.com", "", "&CC=cc@example.com"},
        {"cc@example.com", "bcc@example.com", "&CC=cc@example.com&BCC=bcc@example.com"},
        {"cc@example.com", "not an address", ""},
        {"", "bcc@example.com", "&BCC=bcc@example.com"},
        {"", "nobody", ""},
        {"nobody", "", ""},
    };
    for (const Case& c : cases) {
        VoruDori::sendMailToCcBccSubjectBody("ann@example.com", c.cc, c.bcc, "Hi", "Text", defaults);
        EXPECT_EQ(opener.lastEncoded(), "mailto:ann@example.com?Subject=Hi&Body=Text" + c.suffix)
            << c.cc.toStdString() << " / " << c.bcc.toStdString();
    }
}

TEST_F(SendMailTest, AnInvalidRecipientListOpensNothing)
{
    installMailProgram("mailer %u");
    // Notes of this form are silent below level 1, so the level is raised before the output is
    // captured.
    defaults.setIntegerForKey(1, "appLogLevel");
    ::testing::internal::CaptureStderr();
    // One bad address rejects the whole list, including the valid one before it.
    VoruDori::sendMailToCcBccSubjectBody("ann@example.com, not-an-address", "", "", "Hi", "Text", defaults);
    VoruDori::sendMailToCcBccSubjectBody("", "", "", "Hi", "Text", defaults); // no default recipient set
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_NE(log.find("[VoruDori sendMailTo:cc:bcc:subject:body:] - invalid data to send message"), std::string::npos);

    // Used in place of an empty recipient, so the same call that opened nothing before now
    // succeeds.
    defaults.setStringForKey("support@example.com", "mailDefaultRecipient");
    VoruDori::sendMailToCcBccSubjectBody("", "", "", "Hi", "Text", defaults);
    EXPECT_EQ(opener.lastEncoded(), "mailto:support@example.com?Subject=Hi&Body=Text");
}

TEST_F(SendMailTest, TheInstalledRecipientCheckDecides)
{
    installMailProgram("mailer %u");
    QStringList checked;
    // Replaces the built-in check completely: "ok-list" passes without being an address. The
    // recorded order shows the recipient is checked before CC, and the empty BCC is not checked at
    // all.
    VoruDori::setEmailListCheck([&checked](const QString& text) {
        checked << text;
        return text.startsWith("ok");
    });
    VoruDori::sendMailToCcBccSubjectBody("ok-list", "bad-cc", "", "Hi", "Text", defaults);
    EXPECT_EQ(opener.lastEncoded(), "mailto:ok-list?Subject=Hi&Body=Text");
    EXPECT_EQ(checked, QStringList({"ok-list", "bad-cc"}));
}

TEST_F(SendMailTest, WebMailWhenThereIsNoMailProgramOrItIsAWebMail)
{
    // No handler installed at all.
    VoruDori::sendMailToCcBccSubjectBody("ann@example.com", "cc@example.com", "", "a+b", "x y", defaults);
    // The web form has its own field names, and its "+" is escaped as %2B.
    EXPECT_EQ(opener.lastEncoded(), "https://mail.google.com/mail?view=cm&tf=0&to=ann@example.com&su=a%2Bb"
                                    "&body=x%20y&cc=cc@example.com");

    // A handler is installed this time, but its command opens a web mail page, so the message
    // takes the web route. The configured address replaces the standard one, and its final slash
    // is not doubled.
    installMailProgram("xdg-open https://mail.Google.com/mail/?extsrc=mailto&url=%u");
    defaults.setStringForKey("https://webmail.example.org/", "webMailComposeAddress");
    VoruDori::sendMailToCcBccSubjectBody("ann@example.com", "", "", "Hi", "Text", defaults);
    EXPECT_EQ(opener.lastEncoded(), "https://webmail.example.org/mail?view=cm&tf=0&to=ann@example.com&su=Hi&body=Text");
}

TEST_F(SendMailTest, SimpleMessage)
{
    VoruDori::sendSimpleMessage("");
    VoruDori::sendSimpleMessage(QString());
    EXPECT_TRUE(opener.urls.isEmpty());
    VoruDori::sendSimpleMessage("bob smith@example.com");
    // The recipient is escaped but not validated, and no mail program is needed: none is installed
    // here, yet the link is still mailto.
    EXPECT_EQ(opener.lastEncoded(), "mailto:bob%20smith@example.com?");
}

TEST(MailRecipients, BasicListCheck)
{
    struct Case {
        QString text;
        bool valid;
    };
    // A comma at the end leaves an empty entry, which fails the whole list. The domain needs a
    // dot, so "ann@example" is refused, while a display name with the address in angle brackets is
    // accepted.
    const Case cases[] = {
        {"ann@example.com", true},
        {"ann@example.com, bob@example.org", true},
        {"Ann <ann@example.com>", true},
        {"ann@example.com,", false},
        {"ann@@example.com", false},
        {"ann@example", false},
        {"@example.com", false},
        {"", false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u::basicEmailListCheck(c.text), c.valid) << c.text.toStdString();
}
