/*
 * Follows captured input from its raw form to the text the analyzer receives. The first tests take
 * the free functions alone: HTML or RTF becomes runs of text with link targets, targets are woven
 * into plain text, profile links are sorted out and a sender is found. The SourcesTest cases then
 * fill the clipboard, a file or the queue of script answers, start a capture and inspect
 * analyzer.analysed, the shared state and the contact. State lasts across table rows, so clipboard
 * loops reset contactPanelIsOpen before each capture; with the panel open, nothing would be
 * analysed.
 */
#include "CaptureFixture.h"

#include "platform/PropertyList.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace carvello::testing {
namespace {

using capture::LinkedText;
using capture::TextRun;
using platform::AppleEventDescriptor;

TEST(RichText, LinkTargetsBecomeVisible)
{
    const struct {
        const char* name;
        const char* plain;
        // The runs need not spell the same text as plain. In the row whose address is already
        // there, the anchor "site" does not occur in plain, so just the line break after the colon
        // changes, into a space.
        LinkedText rich;
        const char* expected;
    } cases[] = {
        {"mail link on a phrase", "Jane Doe\nEmail me\nAcme",
         {{"Jane Doe\n", ""}, {"Email me", "mailto:jane@acme.com"}, {"\nAcme", ""}},
         "Jane Doe\n jane@acme.com \nAcme"},
        {"web address inside the link", "Web: www.acme.com today",
         {{"Web: ", ""}, {"www.acme.com", "http://www.acme.com/"}, {" today", ""}}, "Web: http://www.acme.com/ today"},
        {"address already in the text", "Jane\nhttp://acme.com:\nx",
         {{"Jane\n", ""}, {"site", "http://acme.com"}, {":\nx", ""}}, "Jane\nhttp://acme.com: x"},
        {"link to the end", "Visit Acme", {{"Visit ", ""}, {"Acme", "http://acme.com"}}, "Visit http://acme.com"},
        {"percent escapes decoded", "Our Shop", {{"Our Shop", "http://acme.com/caf%C3%A9"}, {".", ""}},
         " http://acme.com/café "},
        {"messaging link gives no target", "Chat Jane", {{"Chat", "x-msg://jane"}, {" Jane", ""}}, "Chat Jane"},
        {"one-character anchor", "z b", {{"z", "http://acme.com"}, {" b", ""}}, "z b"},
        {"anchor held in the address", "a b", {{"a", "http://acme.com"}, {" b", ""}}, "http://acme.com b"},
        {"anchor text taken literally", "Call (me)?", {{"(me)?", "mailto:j@acme.com"}, {"!", ""}},
         "Call  j@acme.com "},
        {"no rich text", "Phone:\n555", {}, "Phone: 555"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capture::stringWithRTFData(c.plain, c.rich), QString::fromUtf8(c.expected));
    }
}

// Links are sorted by host, whatever its case, and profile and feed addresses lose their scheme. A
// link that matches no service goes to "extra" in full, followed by a carriage return.
TEST(RichText, SocialProfilesAndOtherLinks)
{
    const QString home = QDir::temp().filePath("capture-social.plist");
    platform::UserDefaults ud(home);
    const QVariantMap social = capture::extractSocial(
        {{"Follow", "http://twitter.com/janedoe"},
         {" or ", ""},
         {"site", "http://www.acme.com/"},
         {"news", "http://feeds.acme.com/rss"},
         {"Me", "HTTP://www.LinkedIn.com/in/jane"},
         {"later", "http://twitter.com/jane2"}},
        ud);
    // Two links share this key and the later one stands: janedoe gives way to jane2.
    EXPECT_EQ(social.value("twitter"), "twitter.com/jane2");
    EXPECT_EQ(social.value("RSS"), "feeds.acme.com/rss");
    EXPECT_EQ(social.value("linkedIn"), "www.LinkedIn.com/in/jane");
    EXPECT_EQ(social.value("extra"), "http://www.acme.com/\r");
    for (const char* key : {"amazonWishList", "facebook", "flickr", "lastFM", "youTube", "liveJournal", "mySpace"})
        EXPECT_EQ(social.value(key), "") << key;
    // The result has a fixed set of keys, with empty text for services not found: the four checked
    // above plus the seven in the loop make 11.
    EXPECT_EQ(social.size(), 11);
    EXPECT_EQ(capture::extractSocial({}, ud).value("extra"), "");
    QFile::remove(home);
}

TEST(RichText, HtmlAnchorsAndText)
{
    // Covers what must not leak into the text (style content, comments) and what must be decoded:
    // named, decimal and hexadecimal entities, also inside href. Line breaks and double spaces in
    // the source shrink to one space, block ends and br make new lines, and the unknown "&bogus;"
    // stays as written.
    const LinkedText runs = capture::linkedTextFromHtml(
        "<html><head><style>p{}</style></head><body><p>Jane&nbsp;Doe &amp; Co</p>"
        "<div>Follow <a href=\"https://twitter.com/jane?a=1&amp;b=2\">me\n on  Twitter</a></div>"
        "<!-- note --><br><a href='mailto:jane@acme.com'>Mail</a> &#8211; &#x41;&bogus;</body></html>");
    EXPECT_EQ(capture::plainTextOf(runs), QString::fromUtf8("Jane\u00A0Doe & Co\nFollow me on Twitter\n\nMail – A&bogus;"));
    // Stops here if runs are missing, because the indexed reads below would go out of range.
    ASSERT_GE(runs.size(), 4);
    EXPECT_EQ(runs.at(1), (TextRun{"me on Twitter", "https://twitter.com/jane?a=1&b=2"}));
    EXPECT_EQ(runs.at(3), (TextRun{"Mail", "mailto:jane@acme.com"}));
    // Tags that never close.
    EXPECT_EQ(capture::plainTextOf(capture::linkedTextFromHtml("<a href=\"x\">open <b")), "open");
    // A "<" followed by a space opens no tag and stays in the text, unlike the unfinished "<b"
    // above, which is dropped along with the space before it.
    EXPECT_EQ(capture::plainTextOf(capture::linkedTextFromHtml("a < b")), "a < b");
}

TEST(RichText, RtfTextAndHyperlinks)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red0\\green0\\blue0;}"
                           "\\f0\\fs24 Jane Doe\\par Caf\\'e9 \\u8212?\\tab x\\line "
                           "{\\field{\\*\\fldinst{HYPERLINK \"http://twitter.com/jane\"}}{\\fldrslt Twitter}}"
                           "{\\*\\generator Writer;} end\\}}";
    const LinkedText runs = capture::linkedTextFromRtf(rtf);
    EXPECT_EQ(capture::plainTextOf(runs), QString::fromUtf8("Jane Doe\nCafé —\tx\nTwitter end}"));
    // The field splits the text in three: what precedes it, the linked word, and the rest. Its
    // instruction supplies the target and adds no text of its own.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs.at(1), (TextRun{"Twitter", "http://twitter.com/jane"}));
    // The hexadecimal data of a picture is not text, so a document with nothing else gives no
    // runs.
    EXPECT_TRUE(capture::linkedTextFromRtf("{\\rtf1 {\\pict\\pngblip 89504e47}}").isEmpty());
}

// The word is found in either case, two characters after it are skipped, and the value runs to the
// next CR or LF. "sender: " has exactly the 8 characters that are skipped, which leaves nothing.
TEST(Citation, SenderLine)
{
    const struct {
        const char* citation;
        const char* expected;
    } cases[] = {
        {"Subject: Hello\rSender: jane@acme.com\rDate: today", "jane@acme.com"},
        {"Sender: Jane <jane@acme.com>\nDate", "Jane <jane@acme.com>"},
        {"no such word", ""},
        // Shorter than the word and its two characters: nothing.
        {"sender", ""},
        {"SENDER:", ""},
        {"sender: ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capture::senderAddressOfCitation(c.citation), c.expected) << c.citation;
}

class SourcesTest : public CaptureFixture {
protected:
    // Puts an executable script where CaptureSources looks for one and tells the fake host that it
    // can be loaded. The script body does not matter to the tests: what a run returns comes from
    // the answers queued in scripts.
    void writeCitationScript(const QString& name)
    {
        QDir().mkpath(home.filePath("citation"));
        QFile file(home.filePath("citation/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf 'cite'\n");
        file.close();
        // Adds the execute right to the existing permissions, so the file stays readable.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        scripts.loadable << file.fileName();
    }
    // The path of the latest script run, or an empty string if none has run, which keeps back()
    // off an empty list.
    QString lastScriptPath() const { return scripts.handlerCalls.empty() ? QString() : scripts.handlerCalls.back().first; }
};

// Tabular text comes before the other forms. Otherwise link targets are woven into the plain text,
// unless that would bring in a profile host the plain text does not name; then the plain text is
// used unchanged. The analyzer receives lines separated by CR and without the padding around
// addresses.
TEST_F(SourcesTest, ClipboardChoosesItsText)
{
    const struct {
        const char* name;
        QString plain;
        QString html;
        QString tabular;
        QString analysed;
    } cases[] = {
        {"tabular wins", "Jane Doe", QString(), "a\tb\tc", "a\tb\tc"},
        {"links made visible", "Jane Doe\nEmail me", "<p>Jane Doe<br><a href=\"mailto:j@acme.com\">Email me</a></p>", QString(),
         "Jane Doe\rj@acme.com"},
        {"the plain text when only the rich one names the profile host",
         "Jane Doe\nFacebook", "Jane Doe<br><a href=\"http://www.facebook.com/jane\">Facebook</a>", QString(),
         "Jane Doe\rFacebook"},
        {"rich text alone", QString(), "<b>Jane</b> Doe", QString(), "Jane Doe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole offer first, so a form set by an earlier row, such as the tabular text,
        // cannot decide this one.
        clipboard.offered = {};
        clipboard.offered.plainText = c.plain;
        clipboard.offered.html = c.html;
        clipboard.offered.tabularText = c.tabular;
        analyzer.analysed.clear();
        state().contactPanelIsOpen = false;
        sources.carvelloFromClipboard();
        ASSERT_FALSE(analyzer.analysed.isEmpty());
        EXPECT_EQ(analyzer.analysed.first(), c.analysed);
    }
}

TEST_F(SourcesTest, ClipboardCaptureSetsItsContext)
{
    front.identifier = "org.example.Mail";
    // Left over from an earlier capture on purpose: a new one must switch it off.
    ud.setBoolForKey(true, "manualCountryAssigned");
    state().augmentedEmailAddress = "old@x.com";
    state().isTabData = true;
    clipboard.offered.plainText = "Jane Doe";
    clipboard.offered.html = "Jane <a href=\"http://www.facebook.com/jane\">Doe</a>";
    // No script was written for this application, so the single queued answer goes to the generic
    // script, as the path checked at the end confirms.
    scripts.answer(AppleEventDescriptor::descriptorWithString("Generic cite"));
    sources.carvelloFromClipboard();
    EXPECT_EQ(ud.stringForKey("restoreToApp"), "org.example.Mail");
    EXPECT_FALSE(ud.boolForKey("manualCountryAssigned"));
    EXPECT_EQ(state().sourceBID, "org.example.Mail");
    EXPECT_EQ(state().citationData, "Generic cite");
    EXPECT_EQ(state().socialDictionary.value("facebook"), "www.facebook.com/jane");
    // The profile found in the rich text reaches the contact as well as the shared dictionary, and
    // its open flag is set with it.
    EXPECT_EQ(contact().value("facebook"), "www.facebook.com/jane");
    EXPECT_TRUE(contact().value("openFacebook").toBool());
    EXPECT_EQ(lastScriptPath(), home.filePath("GetGenericData.scpt"));

    // While the panel is open a clipboard capture only brings it forward.
    analyzer.analysed.clear();
    sources.carvelloFromClipboard();
    EXPECT_EQ(display.broughtToFront, 1);
    EXPECT_TRUE(analyzer.analysed.isEmpty());
}

TEST_F(SourcesTest, EmptyClipboardFollowsTheSetting)
{
    state().sourceData = "Jane Doe";
    const struct {
        int setting;
        int analyses;
        int beeps;
    } cases[] = {{0, 1, 0}, {1, 0, 2}, {2, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ud.setIntegerForKey(c.setting, "ignoreEmptyClipboard");
        analyzer.analysed.clear();
        beeps = 0;
        state().contactPanelIsOpen = false;
        state().sourceData = "Jane Doe";
        clipboard.offered = {};
        // A clipboard that offers just an image counts as empty, because it has no text to
        // capture.
        clipboard.offered.formats = {"image/png"};
        sources.carvelloFromClipboard();
        EXPECT_EQ(analyzer.analysed.size(), c.analyses);
        EXPECT_EQ(beeps, c.beeps);
    }
}

// The call stores the requested modes and returns; the capture runs later from the event loop and
// then puts the earlier modes back. Rows change the modes in both directions, so restoring a fixed
// value would not pass.
TEST_F(SourcesTest, DelayedClipboardCaptureRestoresBothModes)
{
    sources.setClipboardDelay(10);
    clipboard.offered.plainText = "Jane Doe";
    const struct {
        bool vacuumBefore;
        bool autoSaveBefore;
        bool vacuum;
        bool autoSave;
    } cases[] = {{false, false, true, true}, {true, true, false, false}, {false, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vacuumBefore << c.autoSaveBefore << c.vacuum << c.autoSave);
        ud.setBoolForKey(c.vacuumBefore, "vacuumMode");
        ud.setBoolForKey(c.autoSaveBefore, "autoSaveMode");
        state().contactPanelIsOpen = false;
        // The saver's count runs on across rows, so a difference is compared below.
        const int savesBefore = saver.singles;
        bool autoSaveDuringCapture = false;
        bool vacuumDuringCapture = false;
        analyzer.fallback = {{"nameDict.first", "Jane"}};
        // Runs in the middle of the capture, the one point where the test can see the settings in
        // force. It refers to locals of this row, which is fine because the next row replaces it
        // before capturing again.
        hooks.loadCountryData = [&] {
            autoSaveDuringCapture = ud.boolForKey("autoSaveMode");
            vacuumDuringCapture = ud.boolForKey("vacuumMode");
        };
        sources.carvelloScriptFromClipboardVacuumAutoSave(c.vacuum, c.autoSave);
        EXPECT_EQ(ud.boolForKey("vacuumMode"), c.vacuum); // in force until the capture has run
        QElapsedTimer clock;
        clock.start();
        // The capture needs a running event loop, which the test supplies in short turns for at
        // most five seconds. The loop ends after processEvents returns, so the handler that made
        // the analysis has finished by the time the restored modes are checked.
        while (analyzer.analysed.isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(analyzer.analysed.isEmpty());
        analyzer.analysed.clear();
        EXPECT_EQ(autoSaveDuringCapture, c.autoSave);
        EXPECT_EQ(vacuumDuringCapture, c.vacuum);
        EXPECT_EQ(saver.singles - savesBefore, c.autoSave ? 1 : 0);
        EXPECT_EQ(ud.boolForKey("vacuumMode"), c.vacuumBefore);
        EXPECT_EQ(ud.boolForKey("autoSaveMode"), c.autoSaveBefore);
    }
}

TEST_F(SourcesTest, StringAndFileCaptures)
{
    ud.setBoolForKey(false, "vacuumMode");
    ud.setBoolForKey(false, "autoSaveMode");
    state().citationData = "old";
    state().sourceBID = "old";
    analyzer.fallback = {{"nameDict.first", "Jane"}};
    // Unlike the delayed clipboard capture, this one is complete on return, so the results can be
    // checked without an event loop. Curly quotes arrive at the analyzer as straight ones, and
    // both modes are back to false although true was passed.
    sources.carvelloScriptFromStringVacuumAutoSave("\u201CJane\u201D Doe", true, true);
    EXPECT_EQ(analyzer.analysed, QStringList{"\"Jane\" Doe"});
    EXPECT_EQ(saver.singles, 1);
    EXPECT_FALSE(ud.boolForKey("vacuumMode"));
    EXPECT_FALSE(ud.boolForKey("autoSaveMode"));
    // A string comes from no application, so the source details of the previous capture must not
    // stick to it.
    EXPECT_EQ(state().citationData, "");
    EXPECT_EQ(state().sourceBID, "");

    // "blankCV" is a blank contact.
    analyzer.analysed.clear();
    sources.carvelloScriptFromStringVacuumAutoSave("blankCV", false, false);
    EXPECT_TRUE(ud.boolForKey("blankContact"));
    // The counter was not reset, so 1 is the total of both captures so far.
    EXPECT_EQ(display.shown, 1);

    QFile file(home.filePath("card.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Bob Roe\n");
    file.close();
    analyzer.analysed.clear();
    // A path and a file URL both work, and the line break at the end of the file is dropped. The
    // missing file and the number 42 analyse nothing, so four calls leave two entries.
    sources.carvelloScriptFromFileVacuumAutoSave(file.fileName(), false, false);
    sources.carvelloScriptFromFileVacuumAutoSave(QUrl::fromLocalFile(file.fileName()), false, false);
    sources.carvelloScriptFromFileVacuumAutoSave(home.filePath("missing.txt"), false, false);
    sources.carvelloScriptFromFileVacuumAutoSave(42, false, false);
    EXPECT_EQ(analyzer.analysed, (QStringList{"Bob Roe", "Bob Roe"}));

    // The Google check stops a capture that cannot reach the chosen store.
    ud.setBoolForKey(true, "useGoogleContacts");
    // With this store chosen, a false answer ends the capture before any analysis.
    hooks.googleCheck = [] { return false; };
    analyzer.analysed.clear();
    sources.carvelloFromString("Jane");
    EXPECT_TRUE(analyzer.analysed.isEmpty());
}

// A service file holds up to three fields parted by "##$$##": the text, the citation and the
// application identifier. Profiles come from a property list beside it, named like the file plus
// "SocDict". Fields that are absent must end up empty instead of keeping the values of the capture
// before.
TEST_F(SourcesTest, ServiceFileWithAndWithoutCompanion)
{
    const QString path = home.filePath("tmp/contact.txt");
    QDir().mkpath(home.filePath("tmp"));
    analyzer.fallback = {{"nameDict.first", "Jane"}};
    const struct {
        const char* name;
        QByteArray bytes;
        QVariant companion;
        const char* text;
        const char* citation;
        const char* bid;
        const char* sender;
        const char* facebook;
    } cases[] = {
        {"all fields and a companion", "Jane Doe##$$##Sender: jane@acme.com\rSubject: hi##$$##org.example.Mail",
         QVariantMap{{"facebook", "facebook.com/jane"}}, "Jane Doe", "Sender: jane@acme.com\rSubject: hi",
         "org.example.Mail", "jane@acme.com", "facebook.com/jane"},
        {"text only, no companion", "Bob Roe", QVariant(), "Bob Roe", "", "", "", nullptr},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(reinterpret_cast<const char*>(u"Zoë"), 6),
         QVariant(), "Zoë", "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // The first row leaves a companion on disk, which would otherwise be taken up by the rows
        // that have none.
        QFile::remove(path + "SocDict");
        if (c.companion.isValid())
            ASSERT_TRUE(platform::PropertyList::writeFile(path + "SocDict", c.companion));
        analyzer.analysed.clear();
        sources.carvelloScriptFromServiceFile(path);
        EXPECT_EQ(analyzer.analysed, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(state().citationData, c.citation);
        EXPECT_EQ(state().sourceBID, c.bid);
        EXPECT_EQ(state().augmentedEmailAddress, c.sender);
        // A null entry stands for a row without companion, where the profiles of the first row
        // must be gone.
        if (c.facebook) {
            EXPECT_EQ(contact().value("facebook"), c.facebook);
            EXPECT_TRUE(contact().value("openFacebook").toBool());
        } else {
            EXPECT_TRUE(state().socialDictionary.isEmpty());
        }
        EXPECT_TRUE(QFile::exists(path)); // the file stays where it is
    }
    analyzer.analysed.clear();
    sources.carvelloScriptFromServiceFile(home.filePath("tmp/none.txt"));
    EXPECT_TRUE(analyzer.analysed.isEmpty());
}

// A script belongs to an application by its name, "cite-" plus the identifier, in the citation
// folder. Its answer becomes the citation, and a sender line in it also fills the augmented
// address.
TEST_F(SourcesTest, CitationScriptsByIdentifier)
{
    writeCitationScript("cite-org.example.Mail");
    writeCitationScript("cite-org.example.Browser");

    // A script of the front application answers; its sender line gives the address.
    scripts.answer(AppleEventDescriptor::descriptorWithString("Subject: x\rSender: jane@acme.com\rBody"));
    EXPECT_EQ(sources.getCurrentDocData("org.example.Mail"), "Subject: x\rSender: jane@acme.com\rBody");
    EXPECT_EQ(lastScriptPath(), home.filePath("citation/cite-org.example.Mail"));
    EXPECT_EQ(state().augmentedEmailAddress, "jane@acme.com");

    // An error text falls back to the generic script.
    scripts.answer(AppleEventDescriptor::descriptorWithString("Error#: 12"));
    scripts.answer(AppleEventDescriptor::descriptorWithString("generic"));
    EXPECT_EQ(sources.getCurrentDocData("org.example.Browser"), "generic");
    EXPECT_EQ(lastScriptPath(), home.filePath("GetGenericData.scpt"));

    // An empty identifier names no script: only the generic one runs.
    scripts.handlerCalls.clear();
    scripts.answer(AppleEventDescriptor::descriptorWithString("g"));
    EXPECT_EQ(sources.getCurrentDocData(""), "g");
    ASSERT_EQ(scripts.handlerCalls.size(), 1u);
    EXPECT_EQ(lastScriptPath(), home.filePath("GetGenericData.scpt"));

    // A script that answers nothing gives no citation.
    scripts.answerFailure();
    EXPECT_TRUE(sources.getCurrentDocData("org.example.Mail").isEmpty());
}

TEST_F(SourcesTest, GenericCitationAnswersTextOnly)
{
    // Records alerts as "message|details" and answers at once with the first button, so no dialog
    // waits for a user.
    class RecordingAlerts : public utilities::AlertPresenter {
    public:
        int runModal(const utilities::AlertRequest& request) override
        {
            shown << request.message + "|" + request.informativeText;
            return utilities::kAlertFirstButtonReturn;
        }
        QStringList shown;
    } alerts;
    // The presenter is set for the whole process and points to a local object, so it must be taken
    // out before the test returns. The checks in between are EXPECTs, which do not leave the
    // function early.
    utilities::VoruDori::setAlertPresenter(&alerts);
    const struct {
        platform::ScriptRun run;
        const char* answer;
        const char* alert;
    } cases[] = {
        {{AppleEventDescriptor::descriptorWithString("Doc"), {}}, "Doc", nullptr},
        {{AppleEventDescriptor::nullDescriptor(), {}}, "", "Script return value is NULL!|"},
        {platform::ScriptRun::failure("It broke.", -2700), "", "It broke.|"},
        {{AppleEventDescriptor::descriptorWithInt32(7), {}}, "", "Script returned an UNEXPECTED type!|Script:'GetGenericData' -> Type: long (7)"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        alerts.shown.clear();
        scripts.results.push_back(c.run);
        EXPECT_EQ(sources.getGenericCitation("org.example.Mail"), c.answer);
        EXPECT_EQ(alerts.shown, c.alert ? QStringList{c.alert} : QStringList());
    }
    ::testing::internal::GetCapturedStderr();
    utilities::VoruDori::setAlertPresenter(nullptr);
}

// At level 0 the clipboard text must stay out of the log, since it holds personal details; at
// level 1 it may appear. Stderr is captured separately for each row, so one level's output cannot
// count for the other.
TEST_F(SourcesTest, CapturedTextReachesTheLogOnlyUnderDiagnosticLogging)
{
    keys.setModifiers(platform::CapsLockKey);
    clipboard.offered.plainText = "Jane Secretname";
    scripts.loadable.clear();
    const struct {
        int level;
        bool logged;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        ud.setIntegerForKey(c.level, "appLogLevel");
        state().contactPanelIsOpen = false;
        scripts.answer(AppleEventDescriptor::descriptorWithString("Citation Secretcite"));
        ::testing::internal::CaptureStderr();
        sources.carvelloFromClipboard();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("Secretname") != std::string::npos, c.logged) << c.level;
        // This line is expected at both levels. It proves that the log was written, so a missing
        // name at level 0 is not just the result of an empty log.
        EXPECT_NE(log.find("** Caps Lock Down **"), std::string::npos);
    }
}

} // namespace
} // namespace carvello::testing

namespace carvello::testing {
namespace {

// A service file larger than 16 MB is not read (no run of memory on a huge drop); one within the
// limit is read in the encoding its mark says.
TEST(ServiceFile, OnlyFilesWithinTheLimitAreRead)
{
    QTemporaryDir dir;
    // Returning destroys the QFile and so closes it, which puts the bytes on disk before they are
    // read. The check is an EXPECT because an ASSERT returns without a value and cannot be used in
    // a lambda that returns one.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // One byte over the limit: 16 * 1024 * 1024 is 16,777,216, and the file has 16,777,217.
    EXPECT_FALSE(capture::readServiceFile(write("big.txt", QByteArray(16 * 1024 * 1024 + 1, 'a'))));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // After the two-byte mark, 4A 00 and 6F 00 are "J" and "o".
    const std::optional<capture::ServiceFile> small =
        capture::readServiceFile(write("small.txt", QByteArray("\xFF\xFEJ\0o\0", 6)));
    // An ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(small);
    EXPECT_EQ(small->text, "Jo");
}

} // namespace
} // namespace carvello::testing
