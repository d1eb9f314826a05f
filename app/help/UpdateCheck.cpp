/*
 * Reads a feed of versions, picks the highest and compares it with the running program's.
 * setThreadParameters() starts the timer, scheduledCheck() fetches and starts it again, and
 * checkForUpdates() fetches at once; both fetches end in finish(), which records the result and
 * emits checked. The checking_ flag is shared by both ways in, so one check runs at a time.
 */
#include "app/help/UpdateCheck.h"

#include "app/help/HelpPages.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>

namespace carvello::app {

namespace {

const QString kLastCheck = QStringLiteral("SULastCheckTime");

// One number for each dotted part: "1.10b2" gives 1 and 10, "v2" gives 0, and an empty text gives
// a single 0.
QList<qlonglong> versionNumbers(const QString& version)
{
    QList<qlonglong> numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        // The part's leading digits (at most nine); none counts 0.
        const QString trimmed = part.trimmed();
        qsizetype digits = 0;
        // Nine digits always fit the number type. The test against 128 keeps to ASCII digits,
        // since isDigit() also accepts those of other scripts.
        while (digits < trimmed.size() && digits < 9 && trimmed[digits].isDigit() && trimmed[digits].unicode() < 128)
            ++digits;
        numbers << (digits > 0 ? trimmed.left(digits).toLongLong() : 0);
    }
    return numbers;
}

// Gives an empty address unless the text is a strict http or https address with a host; describe()
// then leaves the address out.
QUrl webPage(const QString& text)
{
    const QUrl page(text.trimmed(), QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || page.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return page;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QList<qlonglong> x = versionNumbers(a);
    const QList<qlonglong> y = versionNumbers(b);
    // Runs to the end of the longer list, so "1.2" equals "1.2.0" but is lower than "1.2.1".
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong left = i < x.size() ? x[i] : 0;
        const qlonglong right = i < y.size() ? y[i] : 0;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateOffer> newestOffer(const QByteArray& feed)
{
    QXmlStreamReader xml(feed);
    std::optional<UpdateOffer> newest;
    UpdateOffer item;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("item")) {
                inItem = true;
                // Starts afresh, so an item without a title or link does not take over those of
                // the item before it.
                item = {};
            } else if (inItem && name == QLatin1String("title")) {
                // Only read inside an item, because the channel has a title and link of its own.
                item.title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inItem && name == QLatin1String("link")) {
                item.page = webPage(xml.readElementText(QXmlStreamReader::SkipChildElements));
            } else if (inItem && name == QLatin1String("version")) {
                item.version = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item")) {
            inItem = false;
            // Items without a version are passed over. The comparison is strict, so of two equal
            // versions the first in the feed stays.
            if (!item.version.isEmpty() && (!newest || compareVersions(item.version, newest->version) > 0))
                newest = item;
        }
    }
    // A feed that breaks off counts as unreadable even if good items came before the break, as a
    // newer one might have followed.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}

// The fetcher takes its options from the member, since the parameter has been moved from by then;
// this needs options_ declared before fetcher_.
UpdateSettings::UpdateSettings(platform::UserDefaults& ud, Options options,
                               std::function<void(const QString&, const QString&)> tell, QObject* parent)
    : QObject(parent), ud_(ud), options_(std::move(options)), tell_(std::move(tell)), fetcher_(new HelpFetcher(options_.fetch, this))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &UpdateSettings::scheduledCheck);
}

void UpdateSettings::setThreadParameters()
{
    ud_.setBoolForKey(true, QStringLiteral("SUEnableAutomaticChecks"));
    // Nothing is ever downloaded or installed here: a check only tells of a new version.
    ud_.setBoolForKey(false, QStringLiteral("SUAutomaticallyUpdate"));
    ud_.setIntegerForKey(kCheckInterval, QStringLiteral("SUScheduledCheckInterval"));
    const qlonglong last = ud_.integerForKey(kLastCheck);
    const qlonglong now = QDateTime::currentSecsSinceEpoch();
    // Seconds left of the interval since the last successful check: one made 86400 seconds ago
    // leaves 86400. No stored time, or one in the future after a clock change, leaves 0, and the
    // first-check delay then applies.
    const qlonglong wait = last > 0 && last <= now ? std::max<qlonglong>(0, last + kCheckInterval - now) : 0;
    timer_.start(static_cast<int>(std::max<qlonglong>(options_.firstCheckDelayMs, wait * 1000)));
}

void UpdateSettings::scheduledCheck()
{
    // With the setting off or a check under way nothing is fetched, but the single-shot timer is
    // still started again below, so later checks go on.
    if (ud_.boolForKey(QStringLiteral("SUEnableAutomaticChecks")) && !checking_) {
        checking_ = true;
        fetcher_->fetch(QUrl(HelpAddresses::fromSettings(ud_).updateFeed()), HelpFetcher::Carries::Nothing,
                        [this](const HelpReply& reply) { finish(reply, true); });
    }
    timer_.start(static_cast<int>(kCheckInterval * 1000));
}

// A call during a running check starts no second one; that check's result reaches listeners
// through checked as well.
void UpdateSettings::checkForUpdates()
{
    if (checking_)
        return;
    // Set before the fetch, so that finish() clears it whenever the reply comes.
    checking_ = true;
    fetcher_->fetch(QUrl(HelpAddresses::fromSettings(ud_).updateFeed()), HelpFetcher::Carries::Nothing,
                    [this](const HelpReply& reply) { finish(reply, false); });
}

void UpdateSettings::finish(const HelpReply& reply, bool scheduled)
{
    // Cleared first, so a slot connected to checked may start another check.
    checking_ = false;
    UpdateCheckResult result;
    // A failed reply and an unusable feed both leave no offer, and the result keeps its default
    // kind, Failed.
    const std::optional<UpdateOffer> offer = reply.ok() ? newestOffer(reply.body) : std::nullopt;
    if (offer) {
        result.offer = *offer;
        result.kind = compareVersions(offer->version, options_.currentVersion) > 0 ? UpdateCheckResult::Kind::NewerVersion
                                                                                  : UpdateCheckResult::Kind::UpToDate;
        // Only a check that found an offer is recorded, so after a failure the next launch does
        // not wait out the interval.
        ud_.setIntegerForKey(QDateTime::currentSecsSinceEpoch(), kLastCheck);
    }
    // Stored before the signal, so a listener that asks lastResult() gets this result.
    last_ = result;
    if (utilities::Log::appLogLevel() > 0)
        utilities::Log::value(QStringLiteral("CarvelloAppDelegate"), QStringLiteral("checkForUpdates"),
                              QStringLiteral("result"), describe(result, options_.currentVersion));
    if (scheduled && result.kind == UpdateCheckResult::Kind::NewerVersion && tell_)
        tell_(QStringLiteral("A new version of Carvello is available."), describe(result, options_.currentVersion));
    emit checked(result);
}

QString UpdateSettings::describe(const UpdateCheckResult& result, const QString& currentVersion)
{
    switch (result.kind) {
    case UpdateCheckResult::Kind::NewerVersion:
        // The several-argument arg() replaces in one pass, so percent signs in the version or
        // address are not taken for placeholders.
        return result.offer.page.isEmpty()
            ? QStringLiteral("Carvello %1 is available (you have %2).").arg(result.offer.version, currentVersion)
            : QStringLiteral("Carvello %1 is available (you have %2): %3")
                  .arg(result.offer.version, currentVersion, result.offer.page.toString());
    case UpdateCheckResult::Kind::UpToDate:
        return QStringLiteral("Carvello %1 is the newest version.").arg(currentVersion);
    case UpdateCheckResult::Kind::Failed: break;
    }
    return QStringLiteral("The list of versions could not be read; please try later.");
}

} // namespace carvello::app
