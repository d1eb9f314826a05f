#pragma once

#include "app/ShellComponents.h"
#include "app/help/HelpFetcher.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// One version the update feed offers: its number, title and the page that tells of it.
struct UpdateOffer {
    QString version;
    QString title;
    QUrl page; // http or https only; empty otherwise
};

// The newest item of an RSS update feed (<item> with <title>, <link> and <version>); nullopt for a
// feed that is not readable or offers no version.
std::optional<UpdateOffer> newestOffer(const QByteArray& feed);

// Compares dotted version texts by their numbers ("1.10" after "1.9"; a missing part counts 0,
// text after the digits of a part is ignored): negative, 0 or positive.
int compareVersions(const QString& a, const QString& b);

// The outcome of one feed check.
struct UpdateCheckResult {
    enum class Kind { NewerVersion, UpToDate, Failed };
    Kind kind = Kind::Failed;
    UpdateOffer offer; // the feed's newest item (NewerVersion, UpToDate)
};

// The update settings and the feed check: at every launch the checks are switched on every two
// days; a check reads the feed and tells of a newer version with its page's address. Nothing is
// downloaded, run or installed.
class UpdateSettings final : public QObject, public UpdatesComponent {
    Q_OBJECT
public:
    struct Options {
        QString currentVersion;        // the running program's version
        HelpFetcher::Options fetch;
        int firstCheckDelayMs = 5 * 60 * 1000; // after the launch, once the session has settled
    };
    // tell: shown when a scheduled check finds a newer version (message, small text).
    UpdateSettings(platform::UserDefaults& ud, Options options,
                   std::function<void(const QString&, const QString&)> tell = {}, QObject* parent = nullptr);

    static constexpr qlonglong kCheckInterval = 172800; // seconds

    // setThreadParameters: automatic checks on, nothing downloaded by itself, the interval two days;
    // schedules the checks.
    void setThreadParameters() override;
    // Reads the feed now; the result arrives by checked (and, from a scheduled check of a newer
    // version, by the tell function).
    void checkForUpdates();
    bool isChecking() const { return checking_; }
    std::optional<UpdateCheckResult> lastResult() const { return last_; }

    // The text that tells of a result, for the pane and the alert.
    static QString describe(const UpdateCheckResult& result, const QString& currentVersion);
    QString currentVersion() const { return options_.currentVersion; }

signals:
    void checked(const carvello::app::UpdateCheckResult& result);

private:
    void scheduledCheck();
    void finish(const HelpReply& reply, bool scheduled);

    platform::UserDefaults& ud_;
    Options options_;
    std::function<void(const QString&, const QString&)> tell_;
    HelpFetcher* fetcher_;
    QTimer timer_;
    bool checking_ = false;
    std::optional<UpdateCheckResult> last_;
};

} // namespace carvello::app
