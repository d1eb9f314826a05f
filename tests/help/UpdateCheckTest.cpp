// The update settings and the feed check against a feed on 127.0.0.1.
#include "HelpFixture.h"

#include "app/help/UpdateCheck.h"

#include <QSignalSpy>

namespace carvello::testing {
namespace {

const QString kFeedPath = "/secure/CurrentVersion/carvelloUpdates.xml";

// Builds a feed with one item for each pair, in the order given. Versions and links go in
// unescaped, so they must not hold characters that mean something in XML.
QByteArray feed(const QList<std::pair<QByteArray, QByteArray>>& versions)
{
    QByteArray xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Carvello</title>";
    for (const auto& [version, link] : versions)
        xml += "<item><title>Carvello " + version + "</title><link>" + link + "</link><version>" + version +
               "</version></item>";
    return xml + "</channel></rss>";
}

TEST(Versions, ComparedByTheirNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Parts are compared as numbers, so 5.10 is newer than 5.9. Missing parts count as zero, which
    // makes 5.0 equal to 5, and so does text without a number: "x" is older than 1. The letters in
    // "5.1b2" are ignored, so it equals 5.1.
    const Case cases[] = {{"5.1", "5.0", 1}, {"5.10", "5.9", 1}, {"5.0", "5", 0}, {"5.0.1", "5.0", 1},
                          {"4.9.9", "5.0", -1}, {"5.1b2", "5.1", 0}, {"", "0", 0}, {"x", "1", -1}};
    for (const Case& c : cases) {
        const int got = app::compareVersions(c.a, c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateFeed, TheNewestItemWithAWebPageOnly)
{
    // The newest item stands in the middle, so neither the first nor the last one will do.
    // Compared as text, 5.2 would win over 5.10.
    const auto newest = app::newestOffer(
        feed({{"5.1", "https://example.org/5.1"}, {"5.10", "https://example.org/5.10"}, {"5.2", "https://example.org/5.2"}}));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, "5.10");
    EXPECT_EQ(newest->page, QUrl("https://example.org/5.10"));
    // A page that is not on the web is not offered to be opened.
    for (const QByteArray& link : {QByteArray("file:///etc/passwd"), QByteArray("javascript:alert(1)"), QByteArray("")}) {
        // The offer itself stays, so the user still hears of the version; only its page is left
        // empty.
        const auto offer = app::newestOffer(feed({{"6.0", link}}));
        ASSERT_TRUE(offer) << link.constData();
        EXPECT_TRUE(offer->page.isEmpty()) << link.constData();
    }
    // An item without a version, a feed cut off inside an item and an empty reply all give no
    // offer, even though the second one already shows a number.
    EXPECT_FALSE(app::newestOffer("<rss><channel><item><title>x</title></item></channel></rss>"));
    EXPECT_FALSE(app::newestOffer("<rss><channel><item><version>6.0"));
    EXPECT_FALSE(app::newestOffer(""));
}

class FeedCheck : public HelpTest {
protected:
    // The settings object is made on first use, so a test can store its settings beforehand. After
    // updates_.reset() the next call makes a new one on the same stored settings, which stands for
    // another launch.
    app::UpdateSettings& updates()
    {
        if (!updates_) {
            app::UpdateSettings::Options options;
            options.currentVersion = "5.0";
            options.fetch.timeoutMs = timeoutMs_;
            // A short delay lets the first scheduled check run within the test.
            options.firstCheckDelayMs = 10;
            updates_ = std::make_unique<app::UpdateSettings>(
                *ud_, options, [this](const QString& m, const QString& s) { told_ << m + " | " + s; });
        }
        return *updates_;
    }
    app::UpdateCheckResult check()
    {
        QSignalSpy checked(&updates(), &app::UpdateSettings::checked);
        updates().checkForUpdates();
        // An EXPECT is used because an ASSERT cannot stand in a function that returns a value. If
        // no check has ended, a default result is returned.
        EXPECT_TRUE(waitUntil([&] { return checked.size() == 1; }, 3000));
        return updates().lastResult().value_or(app::UpdateCheckResult{});
    }

    std::unique_ptr<app::UpdateSettings> updates_;
    QStringList told_;
};

TEST_F(FeedCheck, NewerSameAndSilentFeeds)
{
    site_.pages[kFeedPath] = feed({{"5.1", "https://example.org/carvello/5.1"}});
    app::UpdateCheckResult result = check();
    EXPECT_EQ(result.kind, app::UpdateCheckResult::Kind::NewerVersion);
    EXPECT_EQ(app::UpdateSettings::describe(result, "5.0"),
              "Carvello 5.1 is available (you have 5.0): https://example.org/carvello/5.1");

    site_.pages[kFeedPath] = feed({{"5.0", "https://example.org/carvello/5.0"}});
    EXPECT_EQ(check().kind, app::UpdateCheckResult::Kind::UpToDate);

    // The feed is still published, but the server now keeps silent, so the check has to end by its
    // time limit and count as failed, not as up to date.
    site_.hanging << kFeedPath;
    EXPECT_EQ(check().kind, app::UpdateCheckResult::Kind::Failed);
    // The feed request carries nothing about the user.
    for (const FakeRequest& request : site_.requestsTo(kFeedPath))
        EXPECT_TRUE(request.query.isEmpty());
}

TEST_F(FeedCheck, TheLaunchSetsTheChecksAndAScheduledCheckTellsOfANewVersion)
{
    // Both settings are given other values first, so that the launch can be seen to overwrite
    // them: 600 seconds become 172800, which is two days, and automatic updating is switched off.
    ud_->setIntegerForKey(600, "SUScheduledCheckInterval");
    ud_->setBoolForKey(true, "SUAutomaticallyUpdate");
    site_.pages[kFeedPath] = feed({{"6.0", "https://example.org/6"}});
    QSignalSpy checked(&updates(), &app::UpdateSettings::checked);
    updates().setThreadParameters();
    EXPECT_EQ(ud_->integerForKey("SUScheduledCheckInterval"), 172800);
    EXPECT_TRUE(ud_->boolForKey("SUEnableAutomaticChecks"));
    EXPECT_FALSE(ud_->boolForKey("SUAutomaticallyUpdate"));
    ASSERT_TRUE(waitUntil([&] { return checked.size() == 1; }, 3000));
    EXPECT_EQ(told_, QStringList({"A new version of Carvello is available. | Carvello 6.0 is available (you have 5.0): "
                                  "https://example.org/6"}));
    // The time of the check is stored in the settings, which is what lets the next launch know of
    // it.
    EXPECT_GT(ud_->integerForKey("SULastCheckTime"), 0);

    // Checked a moment ago: the next launch waits for the interval.
    updates_.reset();
    told_.clear();
    QSignalSpy again(&updates(), &app::UpdateSettings::checked);
    updates().setThreadParameters();
    // The wait is twenty times the first delay of 10 ms, so a check that was wrongly scheduled
    // would have shown up by now.
    QTest::qWait(200);
    EXPECT_EQ(again.size(), 0);
}

} // namespace
} // namespace carvello::testing
