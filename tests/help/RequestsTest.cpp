// Help requests, the uninstall survey, the log and sample reports.
#include "HelpFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

namespace carvello::testing {
namespace {

// The fixture's server keeps the two bases apart by path, /secure and /plain, so a request's path
// shows which base it was sent to.
const QString kHelpPath = "/secure/CurrentVersion/sendHelpRequest.php";
const QString kSurveyPath = "/secure/CurrentVersion/removeCarvello.php";

class HelpRequests : public HelpTest {
protected:
    // Sends one request and waits until it has ended, whether by a reply, a refusal or the time
    // limit. A failed ASSERT leaves only this helper, not the test that called it.
    void send()
    {
        QSignalSpy finished(&help(), &app::HelpCenter::helpRequestFinished);
        help().sendHelpRequest();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 3000));
    }
};

TEST_F(HelpRequests, RepliesDecideTheAlert)
{
    // Each alert is written as its message and its detail text joined by " | ". The reachability
    // count tells whether the connection was examined after the request.
    struct Case {
        const char* name;
        QByteArray reply; // empty: the server never answers
        QString email;
        QStringList alerts;
        int reachabilityTests;
    };
    const Case cases[] = {
        {"accepted, no reply address", "Success", "",
         {"Your request has been submitted. | Thank-you for taking the time to help Carvello improve."}, 0},
        {"accepted, with a reply address", "Success\n", "ann@example.org",
         {"Your request has been submitted. | We will answer you as soon as possible."}, 0},
        {"refused by the server", "Failure: quota", "ann@example.org", {}, 0},
        {"no reply in time", {}, "", {"No internet connection found. | Please try later."}, 1},
    };
    // The cases share one fixture, so the alerts, the count, the silent path and the page are all
    // reset first; otherwise an earlier reply would answer a later case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_.clear();
        reachabilityTests_ = 0;
        site_.hanging.clear();
        site_.pages.remove(kHelpPath);
        if (c.reply.isEmpty())
            site_.hanging << kHelpPath;
        else
            site_.pages[kHelpPath] = c.reply;
        ud_->setStringForKey(c.email, "helpEmail");
        send();
        // Only the silent server leads to a reachability test and the connection alert. A refusal
        // is an answer, so the connection is not examined and no alert appears. The line end after
        // "Success" must not turn it into a refusal.
        EXPECT_EQ(alerts_, c.alerts);
        EXPECT_EQ(reachabilityTests_, c.reachabilityTests);
    }
}

TEST_F(HelpRequests, EachValueArrivesWholeOverTheSecureBase)
{
    site_.pages[kHelpPath] = "Success";
    ud_->setStringForKey("ann+list@example.org", "helpEmail");
    // The text holds the characters that carry meaning in a query. The question mark and the
    // ampersand arrive as "(qm)" and "(ampS)", while the equals sign, the hash, the percent sign
    // and the umlaut have to survive the encoding as they are.
    ud_->setStringForKey("Why? Tom & Jerry=1 #2 50% Zoë", "helpRequest");
    ud_->setStringForKey("5.0", "lastAppVersion");
    ud_->setBoolForKey(true, "useAddressBook");
    ud_->setBoolForKey(false, "useGoogleContacts");
    send();
    ASSERT_EQ(site_.requestsTo("sendHelpRequest.php").size(), 1);
    // With one request in all and none below the plain base, the one that was sent must have used
    // the secure base.
    EXPECT_TRUE(site_.requestsTo("/plain/CurrentVersion/sendHelpRequest.php").isEmpty());
    const QUrlQuery query = site_.requestsTo(kHelpPath).at(0).query;
    QStringList keys;
    // queryItems() keeps the order of the query, so this comparison fixes the sequence of the
    // fields as well as their names.
    for (const auto& [key, value] : query.queryItems())
        keys << key;
    EXPECT_EQ(keys, QStringList({"name", "email", "location", "version", "multi", "useAB", "useD", "useE", "useG", "request"}));
    EXPECT_EQ(query.queryItemValue("request", QUrl::FullyDecoded), "Why(qm) Tom (ampS) Jerry=1 #2 50% Zoë");
    // QUrlQuery does not read a plus sign as a space, so the address has to come back with its
    // plus.
    EXPECT_EQ(query.queryItemValue("email", QUrl::FullyDecoded), "ann+list@example.org");
    EXPECT_EQ(query.queryItemValue("location", QUrl::FullyDecoded), "Bern, CH");
    EXPECT_EQ(query.queryItemValue("useAB"), "1");
    EXPECT_EQ(query.queryItemValue("useG"), "0");
}

TEST_F(HelpRequests, NeverSentOverPlainHttpToAnotherMachine)
{
    ud_->setStringForKey("http://help.example.invalid/carvello", "carvelloSecureURL");
    ud_->setStringForKey("private question", "helpRequest");
    send();
    // The request still ends with its finished signal, or send() would have run out of time; it
    // ends with an alert and without anything having been sent.
    EXPECT_TRUE(site_.server.requests.isEmpty());
    ASSERT_EQ(alerts_.size(), 1);
    EXPECT_TRUE(alerts_.at(0).startsWith("Your request could not be sent."));
}

class Survey : public HelpTest {
protected:
    // Goes through the uninstall as the user would: collectInfo() opens the survey,
    // honestFeedback() sends the answers, and removalFinished marks the end whatever became of the
    // request.
    void removeWithFeedback()
    {
        QSignalSpy removed(&help(), &app::HelpCenter::removalFinished);
        help().collectInfo();
        help().honestFeedback();
        ASSERT_TRUE(waitUntil([&] { return removed.size() == 1; }, 3000));
    }
};

TEST_F(Survey, AnswersGoOverHttpsThenEverythingIsRemoved)
{
    site_.pages[kSurveyPath] = "thanks";
    ud_->setBoolForKey(true, "rmTooComplicated");
    ud_->setStringForKey("Fewer & simpler=better", "rmImproveText");
    ud_->setStringForKey("4.9", "lastAppVersion");
    removeWithFeedback();
    EXPECT_EQ(removals_, 1);
    ASSERT_EQ(site_.requestsTo(kSurveyPath).size(), 1);
    const QUrlQuery query = site_.requestsTo(kSurveyPath).at(0).query;
    EXPECT_EQ(query.queryItemValue("lastV"), "4.9");
    EXPECT_EQ(query.queryItemValue("tooplex"), "1");
    EXPECT_EQ(query.queryItemValue("func"), "0");
    // Unlike the help request, the survey keeps the ampersand as it is and relies on the encoding
    // alone.
    EXPECT_EQ(query.queryItemValue("reason", QUrl::FullyDecoded), "Fewer & simpler=better");
    EXPECT_EQ(query.queryItemValue("email"), "");
    // Each answer is sent even when it is unticked or empty, as "func" and "email" above show, so
    // the number of fields does not depend on what the user filled in.
    EXPECT_EQ(query.queryItems().size(), 14);

    // The end of the uninstall's message ends the program; any other end does not.
    help().sheetDidEndRemove(0);
    EXPECT_EQ(terminations_, 0);
    // The argument is the code with which the message was closed; of the two tried here, 1 ends
    // the program and 0 leaves it running.
    help().sheetDidEndRemove(1);
    EXPECT_EQ(terminations_, 1);
}

TEST_F(Survey, TheRemovalGoesOnOfflineOrWithoutAReply)
{
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "server silent" : "offline");
        // One help object removes once only, as the end of this test shows, so each round needs a
        // new one.
        help_.reset();
        removals_ = 0;
        online_ = online;
        // The path is silent in both rounds, but offline nothing is sent at all, while online one
        // request goes out and the removal follows when its time limit has passed.
        site_.hanging = {kSurveyPath};
        removeWithFeedback();
        EXPECT_EQ(removals_, 1);
        EXPECT_EQ(site_.requestsTo(kSurveyPath).size(), online ? 1 : 0);
    }
    // The silent round has left its request in the server's record; it is cleared so that the last
    // check sees only what skipping the survey does.
    site_.server.requests.clear();
    // Skipping the survey sends nothing and removes once, however often it is asked.
    help_.reset();
    removals_ = 0;
    help().collectInfo();
    help().tooGrumpy();
    // Neither a second skip nor a late honestFeedback() may start another removal or send the
    // answers after all.
    help().tooGrumpy();
    help().honestFeedback();
    QTest::qWait(50);
    EXPECT_EQ(removals_, 1);
    EXPECT_TRUE(site_.server.requests.isEmpty());
}

TEST_F(Survey, SomethingToSendAndTheSampleTab)
{
    struct Case {
        const char* name;
        QStringList ticked;
        QString improve, sample;
        bool hasData, sampleTab;
    };
    // Free text counts from three characters on: "ok" is not enough, "meh" is. One ticked box is
    // enough by itself, and rmInconsistent also brings up the sample tab.
    const Case cases[] = {
        {"nothing", {}, "", "", false, false},
        {"two characters of improvement", {}, "ok", "", false, false},
        {"three characters of improvement", {}, "meh", "", true, false},
        {"three characters of sample text", {}, "", "Ann", true, false},
        {"one box", {"rmTooCheap"}, "", "", true, false},
        {"inconsistent results show the sample tab", {"rmInconsistent"}, "", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key is written for each case, false as well as true, so that no tick is carried
        // over from the case before.
        for (const QString& key : app::surveyReasonKeys())
            ud_->setBoolForKey(c.ticked.contains(key), key);
        ud_->setStringForKey(c.improve, "rmImproveText");
        ud_->setStringForKey(c.sample, "rmSampleText");
        // The state is both returned and stored: rmHasData in the settings must agree with hasData
        // in the result.
        const app::SurveyState state = help().toggleChecks();
        EXPECT_EQ(state.hasData, c.hasData);
        EXPECT_EQ(state.showsSampleTab, c.sampleTab);
        EXPECT_EQ(ud_->boolForKey("rmHasData"), c.hasData);
    }
}

TEST_F(HelpTest, TheLogIsMailedOrShownAndAMissingOneBeepsTwice)
{
    // No log exists yet at this point, so the beeps are the only reaction and nothing is opened.
    help().viewCarvelloLog();
    EXPECT_EQ(beeps_, 2);
    EXPECT_TRUE(opened_.isEmpty());

    QFile log(home_.filePath("carvello.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("line one\nZoë\n");
    log.close();
    help().viewCarvelloLog();
    EXPECT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile(home_.filePath("carvello.log"))}));
    help().sendCarvelloLog();
    ASSERT_EQ(mails_.size(), 1);
    // A mail is recorded as address, subject and body. The four carriage returns leave the user
    // room to write above the log.
    EXPECT_EQ(mails_.at(0), QStringList({"help@example.com", "A Carvello Log", "User Comments:\r\r\r\rline one\nZoë\n"}));

    // A long log is mailed by its end, from the start of a line, small enough for a mail link.
    QString longLog;
    // The 5000 lines come to 213,890 characters, 39 for each line plus its digits, so a good part
    // of the log has to be cut away.
    for (int i = 0; i < 5000; ++i)
        longLog += QString("[CarvelloAppDelegate setupMovie] line %1\n").arg(i);
    const QString mailed = app::HelpCenter::logForMail(longLog);
    // The extra 64 characters are room for the note put in front, which says how much was left
    // out.
    EXPECT_LE(mailed.size(), app::HelpCenter::kMailedLogLength + 64);
    EXPECT_TRUE(mailed.startsWith("[The log's first ")) << mailed.left(80).toStdString();
    // The second line is the first one taken from the log. It has to start with the bracket, which
    // shows that the cut did not fall inside a line.
    EXPECT_TRUE(mailed.section('\n', 1, 1).startsWith("[CarvelloAppDelegate setupMovie] line "));
    EXPECT_TRUE(mailed.endsWith("line 4999\n"));
    // Percent encoding turns each bracket, space and line end into three bytes, so the limit has
    // to hold for the encoded text and not only for its length.
    EXPECT_LT(QUrl::toPercentEncoding(mailed).size(), 128 * 1024);
}

TEST_F(HelpTest, TheSampleReportByMailOrOnTheClipboard)
{
    ud_->setStringForKey("de", "macLanguage");
    ud_->setStringForKey("CH", "macCountry");
    ud_->setStringForKey("Debian 12", "macOS");
    ud_->setIntegerForKey(7, "totalEvaluations");
    ud_->setBoolForKey(true, "evaluateOrgDataTEMP");
    ud_->setIntegerForKey(1, "unlabelledDataUseHome");
    ud_->setIntegerForKey(0, "preferDoubleFirstNames");
    // The labels are numbered 1 to 4 and hold 2 to 5, so "2,3,4,5" in the report shows the values
    // and not the numbers of the keys.
    for (int i = 1; i <= 4; ++i)
        ud_->setIntegerForKey(i + 1, QString("phoneLabel%1").arg(i));
    ud_->setIntegerForKey(4, "maxWordsInJobOrOrgName");
    ud_->setIntegerForKey(2, "nameCase");
    ud_->setBoolForKey(true, "useAddressBook");
    app::HelpServices& s = help().services();
    s.originalData = [] { return QStringLiteral("Ann Lee\rBern"); };
    // The six limits are given in the order of the report: area code 2 to 3, phone 6 to 7, postal
    // code 4 to 4.
    s.countryLimits = [] { return app::CountryLimits{2, 3, 6, 7, 4, 4}; };

    ud_->setBoolForKey(false, "sendSampleViaWeb");
    help().sendSampleToCarvello();
    ASSERT_EQ(mails_.size(), 1);
    EXPECT_EQ(mails_.at(0).at(0), "help@example.com");
    // The subject ends in twelve hexadecimal digits and a number from 1 to 999 without leading
    // zeros. Both parts can vary, so only their form is checked.
    EXPECT_TRUE(QRegularExpression("^Improving Carvello - sample: [0-9A-F]{12}-([1-9][0-9]{0,2})$").match(mails_.at(0).at(1)).hasMatch())
        << mails_.at(0).at(1).toStdString();
    // The whole body is compared, so the order, the spelling and the carriage returns are all
    // fixed. Stored numbers appear as words here: unlabelledDataUseHome 1 as "Home",
    // preferDoubleFirstNames 0 as "Last".
    EXPECT_EQ(mails_.at(0).at(2),
              "Text:\rAnn Lee\rBern\r\rResult:\r\r\rContext:\rLanguage = de\rCountry = CH\rMac OS X = Debian 12\r"
              "Carvello Version = 5.0 (12)\rECount = 7\rInclude Org = Yes\rUnlabeled Data = Home\rDoubleNames = Last\r"
              "Use AB Phone Formats = No\rPhoneLabels = 2,3,4,5\rMinAreaCode = 2\rMaxAreaCode = 3\rMinPhone = 6\r"
              "MaxPhone = 7\rMinPostal = 4\rMaxPostalCode = 4\rMaxWords = 4\rCaseConverstion = 2\r"
              "AddressBook = 1\rDaylite = 0\rEntourage = 0\rGoogle = 0\r");

    ud_->setBoolForKey(true, "sendSampleViaWeb");
    ud_->setBoolForKey(true, "sendSampleAlert");
    help().sendSampleToCarvello();
    // The count is still that of the first report: this way round, nothing is mailed. The
    // clipboard gets the same text as the earlier mail, and the alert tells the user where to send
    // it.
    EXPECT_EQ(mails_.size(), 1);
    EXPECT_EQ(clipboard_, mails_.at(0).at(2));
    EXPECT_EQ(alerts_, QStringList({"alert An email has been placed on the clipbaord! | Send to: help@example.com"}));
}

} // namespace
} // namespace carvello::testing
