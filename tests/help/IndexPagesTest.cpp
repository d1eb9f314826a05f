// The FAQ and screencast index pages of the maker's site: read by their markers, against a server
// on 127.0.0.1.
#include "HelpFixture.h"

#include "app/help/HelpPages.h"

#include <QSignalSpy>

namespace carvello::testing {
namespace {

using app::faqEntries;
using app::faqTopics;
using app::screencastNames;

// The page is kept as raw bytes, as a server would send it. The topics are compared as a whole
// list, so their order counts as well as their names.
struct TopicCase {
    const char* name;
    QByteArray page;
    QStringList topics;
};

// The parser works on any text, so broken pages are fed in directly, without a server. Whatever it
// cannot read must give an empty list.
TEST(FaqTopicIndex, ReadsFolderLinksAndNothingElse)
{
    const TopicCase cases[] = {
        {"good listing, parent link passed over, sorted without case",
         listing({"install/", "Rules/", "Address Book/"}), {"Address Book", "install", "Rules"}},
        {"an entry with a dot is a file, not a topic", listing({"Rules/", "notes.txt"}), {"Rules"}},
        {"empty page", "", {}},
        {"no item end at all", "<html><body>Forbidden</body></html>", {}},
        {"a single item is only the parent", "<li><a href=\"/\"> Parent</a></li>", {}},
        {"marker right at the end of a piece", "<li>x</a></li><li><a href=\"\"> </a></li>", {}},
        {"marker without link text", "x</a></li>\"> </a></li>", {}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name printed
    // with it tells which page was misread.
    for (const TopicCase& c : cases)
        EXPECT_EQ(faqTopics(QString::fromUtf8(c.page)), c.topics) << c.name;
}

TEST(FaqListPage, TitlesAndFileNamesSortedOnTheirOwn)
{
    // Both lists are sorted without case, which is why "about" comes before "Groups". They are
    // sorted separately, so one index need not mean the same document in both; faqFileForTitle
    // finds the file for a title instead.
    const app::FaqEntries good = faqEntries(QString::fromUtf8(listing({"Zip codes.pdf", "about.txt", "Groups.rtf"})));
    EXPECT_EQ(good.titles, QStringList({"about", "Groups", "Zip codes"}));
    EXPECT_EQ(good.fileNames, QStringList({"about.txt", "Groups.rtf", "Zip codes.pdf"}));

    // Link texts too short for a title are left out; what is left still counts.
    const app::FaqEntries shortLinks = faqEntries(QString::fromUtf8(listing({".pdf", "a", "Go.txt"})));
    // A title is the link text less its extension: "Go.txt" gives "Go". ".pdf" would leave nothing
    // and "a" is shorter than an extension, so both are missing from the file names too, not just
    // from the titles.
    EXPECT_EQ(shortLinks.titles, QStringList({"Go"}));
    EXPECT_EQ(shortLinks.fileNames, QStringList({"Go.txt"}));

    // Three ways to have no FAQ: no page text, a page without a list, and a list whose one link
    // text, "pdf", is too short to give a title.
    for (const QByteArray& page : {QByteArray(""), QByteArray("<html>no list</html>"), listing({"pdf"})}) {
        const app::FaqEntries none = faqEntries(QString::fromUtf8(page));
        EXPECT_TRUE(none.titles.isEmpty() && none.fileNames.isEmpty()) << page.constData();
    }
}

TEST(FaqDocumentChoice, FirstFileNameHoldingTheTitleAndItsKind)
{
    // "Groups" is inside "Google Groups.pdf", which sorts first: that document is the one shown.
    const QStringList files{"Google Groups.pdf", "Groups.rtf", "Readme.doc"};
    // The search ignores case and takes the first match in the order given, so the caller's
    // sorting decides between two documents that both hold the title.
    EXPECT_EQ(app::faqFileForTitle("groups", files), "Google Groups.pdf");
    EXPECT_EQ(app::faqFileForTitle("Readme", files), "Readme.doc");
    EXPECT_TRUE(app::faqFileForTitle("Missing", files).isNull());
    // Every string contains the empty string, so a plain search would return the first file here.
    // An empty title has to give a null string, the same answer as a title that is not found.
    EXPECT_TRUE(app::faqFileForTitle("", files).isNull());
    EXPECT_EQ(app::faqKindOf("a.pdf"), app::FaqKind::Pdf);
    EXPECT_EQ(app::faqKindOf("a.txt"), app::FaqKind::Text);
    EXPECT_EQ(app::faqKindOf("a.rtf"), app::FaqKind::Rtf);
    // A document of another kind can still be found by its title, as "Readme.doc" is above, but
    // its kind is None. "df" is shorter than any of the endings and must come out as None as well.
    EXPECT_EQ(app::faqKindOf("Readme.doc"), app::FaqKind::None);
    EXPECT_EQ(app::faqKindOf("df"), app::FaqKind::None);
}

// The optional tells two outcomes apart: an empty list for a page that has a movie marker but no
// readable name, and nullopt for a page without any marker, such as an error page.
TEST(ScreencastIndex, MovieLinksOrNothing)
{
    // The first item is no movie and is left out. The link text with two spaces must give a name
    // with one, and "capture" sorts before "Saving" only when case is ignored.
    const QString good = "<li><a href=\"Parent/\"> Parent</a></li><li><a href=\"Saving.mov\">Saving.mov</a></li>"
                         "<li><a href=\"capture%20basics.mov\">capture  basics.mov</a></li>";
    EXPECT_EQ(screencastNames(good), QStringList({"capture basics", "Saving"}));
    EXPECT_EQ(screencastNames("x.mov\">broken"), QStringList());
    EXPECT_EQ(screencastNames(""), std::nullopt);
    EXPECT_EQ(screencastNames("<html>Forbidden</html>"), std::nullopt);
}

class IndexesFromTheSite : public HelpTest {
protected:
    // Storage is listed before Capture on purpose: a test that then finds Capture as the current
    // topic has also shown that the topics were sorted. The index is asked for with a slash at its
    // end, a topic's own list without one.
    void publishFaqs()
    {
        site_.pages["/plain/CurrentVersion/faqs/"] = listing({"Storage/", "Capture/"});
        site_.pages["/plain/CurrentVersion/faqs/Capture"] = listing({"Hot keys.pdf", "Rows.txt"});
        site_.pages["/plain/CurrentVersion/faqs/Capture/Hot keys.pdf"] = "%PDF-1.4 tiny";
        site_.pages["/plain/CurrentVersion/faqs/Capture/Rows.txt"] = "One row, one contact.";
    }
};

TEST_F(IndexesFromTheSite, ShowingThePaneFillsTopicsListAndFirstDocument)
{
    publishFaqs();
    site_.pages["/plain/CurrentVersion/Screencasts/"] = "<ul><li>p</li><li><a href=\"Intro.mov\">Intro.mov</a></li></ul>";
    // The address starts out empty, so the one found near the end of the test was filled in by
    // showing the pane.
    ud_->setStringForKey("", "helpEmail");
    // The spy has to exist before demoPrefs() starts the loading, or an early signal would be
    // missed. The signal carries the kind, the raw bytes and the text, in that order.
    QSignalSpy documents(&help(), &app::HelpCenter::documentReady);
    help().demoPrefs();
    // The document comes at the end of a chain: topics, first topic, its list, first file. Once it
    // has arrived, the values of the earlier steps can be checked without further waiting.
    ASSERT_TRUE(waitUntil([&] { return documents.size() == 1; }));
    EXPECT_EQ(help().faqTopicsArray(), QStringList({"Capture", "Storage"}));
    EXPECT_EQ(help().currentFaqTopic(), "Capture");
    EXPECT_EQ(help().faqsArray(), QStringList({"Hot keys", "Rows"}));
    EXPECT_EQ(documents.at(0).at(0).value<app::FaqKind>(), app::FaqKind::Pdf);
    EXPECT_EQ(documents.at(0).at(1).toByteArray(), "%PDF-1.4 tiny");
    // The screencast index is a request of its own and may end before or after the FAQ chain, so
    // it gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return !help().screencastsArray().isEmpty(); }));
    EXPECT_EQ(help().screencastsArray(), QStringList({"Intro"}));
    // The first showing chooses the first movie; nothing is played until asked.
    EXPECT_EQ(help().movieAddress().toString(), site_.plain() + "/CurrentVersion/Screencasts/Intro.mov");
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_TRUE(help().playScreencast());
    EXPECT_EQ(opened_.value(0), help().movieAddress());
    EXPECT_EQ(ud_->stringForKey("helpEmail"), "ann@example.org");

    // Another FAQ of the topic: its text.
    help().setCurrentFaq("Rows");
    help().chooseFAQ();
    ASSERT_TRUE(waitUntil([&] { return documents.size() == 2; }));
    EXPECT_EQ(documents.at(1).at(0).value<app::FaqKind>(), app::FaqKind::Text);
    EXPECT_EQ(documents.at(1).at(2).toString(), "One row, one contact.");
}

// All four states have to end alike, with empty lists, empty selections and one faqsChanged, so
// that a pane waiting for its lists is never left hanging.
TEST_F(IndexesFromTheSite, ShortMalformedMissingAndSilentIndexesGiveEmptyLists)
{
    const QList<std::pair<const char*, QByteArray>> pages{
        {"short", "<li>"}, {"malformed", "</a></li>\"> </a></li>"}, {"missing", {}}, {"silent", {}}};
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        site_.pages.clear();
        site_.hanging.clear();
        // The help object is dropped so that nothing loaded or selected in the previous case can
        // pass for a result of this one.
        help_.reset();
        // A missing page is simply not published, while a silent one is asked for and never
        // answered, so that only the time limit ends the request.
        if (QByteArray(name) == "silent")
            site_.hanging << "/plain/CurrentVersion/faqs/" << "/plain/CurrentVersion/Screencasts/";
        else if (QByteArray(name) != "missing")
            site_.pages["/plain/CurrentVersion/faqs/"] = site_.pages["/plain/CurrentVersion/Screencasts/"] = page;
        QSignalSpy faqs(&help(), &app::HelpCenter::faqsChanged);
        help().setupMovie();
        help().setupFAQTopics();
        ASSERT_TRUE(waitUntil([&] { return faqs.size() == 1; }, 3000));
        EXPECT_TRUE(help().faqTopicsArray().isEmpty());
        EXPECT_EQ(help().currentFaqTopic(), "");
        EXPECT_TRUE(help().faqsArray().isEmpty());
        EXPECT_EQ(help().currentFaq(), "");
        // No signal is watched for the screencasts, so a short wait gives a late result the chance
        // to show up before the lists are checked.
        QTest::qWait(50);
        EXPECT_TRUE(help().screencastsArray().isEmpty());
        EXPECT_TRUE(help().movieAddress().isEmpty());
    }
}

TEST_F(IndexesFromTheSite, ATopicChosenWhileTheFirstListLoadsWins)
{
    publishFaqs();
    // The list of Capture never arrives, which holds the first load open while the user picks
    // another topic.
    site_.hanging << "/plain/CurrentVersion/faqs/Capture";
    site_.pages["/plain/CurrentVersion/faqs/Storage"] = listing({"Groups.rtf"});
    site_.pages["/plain/CurrentVersion/faqs/Storage/Groups.rtf"] = "{\\rtf1 Groups {\\b matter}\\par}";
    QSignalSpy documents(&help(), &app::HelpCenter::documentReady);
    help().setupFAQTopics();
    // The current topic is set as soon as the topics are known, before its list has loaded. That
    // is the moment at which the choice below must take over.
    ASSERT_TRUE(waitUntil([&] { return help().currentFaqTopic() == "Capture"; }));
    help().setCurrentFaqTopic("Storage");
    ASSERT_TRUE(waitUntil([&] { return documents.size() == 1; }));
    EXPECT_EQ(documents.at(0).at(0).value<app::FaqKind>(), app::FaqKind::Rtf);
    EXPECT_TRUE(documents.at(0).at(2).toString().contains("<span style=\"font-weight:bold\">matter</span>"));
    // This outlasts the time limit of the abandoned Capture request. When that request fails, it
    // must not empty or replace the list of Storage.
    QTest::qWait(timeoutMs_ + 200);
    EXPECT_EQ(help().faqsArray(), QStringList({"Groups"}));
}

} // namespace
} // namespace carvello::testing
