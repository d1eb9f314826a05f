/*
 * Loads the help window's contents from addresses built out of the settings, and sends the user's
 * requests, logs, samples and survey answers. Contents arrive in callbacks that store the result
 * and emit a signal. The FAQ is a chain of topics, titles and document, where each step starts the
 * next. Each of its steps counts its rounds, and a reply from an older round is dropped. What
 * touches the rest of the application goes through the functions in services_.
 */
#include "app/help/HelpCenter.h"

#include "app/help/RtfText.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

namespace carvello::app {

namespace Log = utilities::Log;

namespace {

const QString kClass = QStringLiteral("CarvelloAppDelegate");

// Lets a service be left unset: the call then does nothing and answers a default value. An unset
// openUrl thus reads as false and an unset logFile as an empty path.
template <typename F, typename... Args>
auto call(const F& function, Args&&... args)
{
    using Result = decltype(function(std::forward<Args>(args)...));
    if (!function)
        return Result();
    return function(std::forward<Args>(args)...);
}

} // namespace

// The settings are held by reference and must outlive this object. The fetcher is its child, so Qt
// deletes it along with it.
HelpCenter::HelpCenter(platform::UserDefaults& ud, HelpServices services, HelpFetcher::Options fetch, QObject* parent)
    : QObject(parent), ud_(ud), services_(std::move(services)), fetcher_(new HelpFetcher(fetch, this))
{
}

HelpCenter::~HelpCenter() = default;

QUrl HelpCenter::address(const QString& text) const
{
    // The addresses are already escaped (urlSafe, or values encoded one by one).
    return QUrl::fromEncoded(text.toUtf8());
}

void HelpCenter::fetch(const QString& text, HelpFetcher::Carries carries, HelpFetcher::Done done)
{
    fetcher_->fetch(address(text), carries, std::move(done));
}

void HelpCenter::demoPrefs()
{
    setupMovie();
    setupFAQTopics();
    // Filled in just while empty, so an address the user has typed is kept.
    if (ud_.stringForKey(QStringLiteral("helpEmail")).isEmpty()) {
        const QString email = call(services_.whoAmI).value(QStringLiteral("email")).toString();
        ud_.setStringForKey(email, QStringLiteral("helpEmail"));
    }
    setupCredits();
}

void HelpCenter::setupMovie()
{
    const HelpAddresses addresses = HelpAddresses::fromSettings(ud_);
    fetch(addresses.screencastSource(), HelpFetcher::Carries::Nothing, [this](const HelpReply& reply) {
        const QString page = reply.ok() ? QString::fromUtf8(reply.body) : QString();
        if (Log::appLogLevel() > 0)
            Log::value(kClass, QStringLiteral("setupMovie"), QStringLiteral("ts"), page);
        // No value means that the page held no usable list, and the earlier screencasts then stay.
        // An empty list is a valid answer and clears them.
        const std::optional<QStringList> names = screencastNames(page);
        if (names) {
            screencasts_ = *names;
            currentScreencast_ = screencasts_.isEmpty() ? QString() : screencasts_.first();
            emit screencastsChanged();
        }
        // The first reply may pick the film by itself. Later replies refresh the names but leave
        // movie_ alone until a screencast is chosen.
        if (firstTimeVideo_ && !currentScreencast_.isEmpty())
            chooseScreencast();
        firstTimeVideo_ = false;
    });
}

void HelpCenter::setCurrentScreencast(const QString& name)
{
    currentScreencast_ = name;
    chooseScreencast();
}

void HelpCenter::chooseScreencast()
{
    // Without a name the address is empty, which playScreencast refuses to open. An unchanged
    // address emits nothing, so a film already shown is not loaded anew.
    const QUrl chosen = currentScreencast_.isEmpty()
        ? QUrl()
        : address(HelpAddresses::fromSettings(ud_).screencast(currentScreencast_));
    if (chosen == movie_)
        return;
    movie_ = chosen;
    emit movieChanged();
}

bool HelpCenter::playScreencast()
{
    if (movie_.isEmpty())
        return false;
    return call(services_.openUrl, movie_);
}

void HelpCenter::setupFAQTopics()
{
    // The number is captured by the callback. If setupFAQTopics runs again before the reply comes,
    // the numbers differ and the older reply is ignored.
    const int round = ++topicsRound_;
    fetch(HelpAddresses::fromSettings(ud_).faqTopicSource(), HelpFetcher::Carries::Nothing,
          [this, round](const HelpReply& reply) {
              if (round != topicsRound_)
                  return;
              faqTopics_ = reply.ok() ? faqTopics(QString::fromUtf8(reply.body)) : QStringList();
              emit faqTopicsChanged();
              if (faqTopics_.isEmpty()) {
                  currentFaqTopic_ = QStringLiteral("");
                  // Raising both counters disowns title lists and documents still under way; their
                  // replies would otherwise fill the fields cleared here.
                  ++faqsRound_;
                  ++documentRound_;
                  faqs_.clear();
                  faqFileNames_.clear();
                  currentFaq_ = QStringLiteral("");
                  emit faqsChanged();
                  return;
              }
              const QString first = faqTopics_.first();
              // setCurrentFaqTopic returns at once for an unchanged topic, so in that case the
              // titles are reloaded directly.
              if (first != currentFaqTopic_)
                  setCurrentFaqTopic(first);
              else
                  setupFAQs();
          });
}

void HelpCenter::setCurrentFaqTopic(const QString& topic)
{
    if (topic == currentFaqTopic_)
        return;
    currentFaqTopic_ = topic;
    setupFAQs();
}

void HelpCenter::setupFAQs()
{
    // Switching topics quickly starts several fetches; the count makes sure that the titles of the
    // last one are shown, whatever the order of the replies.
    const int round = ++faqsRound_;
    const QString topic = currentFaqTopic_;
    fetch(HelpAddresses::fromSettings(ud_).faqList(topic), HelpFetcher::Carries::Nothing,
          [this, round](const HelpReply& reply) {
              if (round != faqsRound_)
                  return;
              const FaqEntries entries = reply.ok() ? faqEntries(QString::fromUtf8(reply.body)) : FaqEntries{};
              faqs_ = entries.titles;
              faqFileNames_ = entries.fileNames;
              // The first title becomes the current one before the signal, so a listener that
              // reads it gets a title from the new list.
              currentFaq_ = faqs_.isEmpty() ? QStringLiteral("") : faqs_.first();
              emit faqsChanged();
              if (!faqs_.isEmpty())
                  chooseFAQ();
          });
}

void HelpCenter::chooseFAQ()
{
    if (currentFaq_.isEmpty())
        return;
    const QString file = faqFileForTitle(currentFaq_, faqFileNames_);
    const FaqKind kind = faqKindOf(file);
    if (file.isEmpty() || kind == FaqKind::None)
        return;
    const int round = ++documentRound_;
    // The kind is captured with the request, since currentFaq_ may have changed by the time the
    // reply comes. A failed fetch still emits documentReady, with empty contents.
    fetch(HelpAddresses::fromSettings(ud_).faqDocument(currentFaqTopic_, file), HelpFetcher::Carries::Nothing,
          [this, round, kind](const HelpReply& reply) {
              if (round != documentRound_)
                  return;
              const QByteArray body = reply.ok() ? reply.body : QByteArray();
              switch (kind) {
              // A PDF goes out as raw bytes, the other kinds as text in the third argument.
              case FaqKind::Pdf: emit documentReady(kind, body, {}); break;
              case FaqKind::Text: emit documentReady(kind, {}, QString::fromUtf8(body)); break;
              case FaqKind::Rtf: emit documentReady(kind, {}, body.isEmpty() ? QString() : htmlOfRtf(body)); break;
              case FaqKind::None: break;
              }
          });
}

void HelpCenter::setupCredits()
{
    fetch(HelpAddresses::fromSettings(ud_).credits(), HelpFetcher::Carries::Nothing, [this](const HelpReply& reply) {
        // A failed fetch emits an empty string.
        emit creditsChanged(reply.ok() ? htmlOfRtf(reply.body) : QString());
    });
}

void HelpCenter::sendHelpRequest()
{
    const QString query = queryText(helpParameters(ud_, call(services_.whoAmI)));
    const QString target = HelpAddresses::fromSettings(ud_).helpRequest(query);
    // Checked before anything is sent, because the query holds data about the user. The finished
    // signal is emitted on this path too, so that whoever waits for it is released.
    if (!HelpFetcher::mayCarryUserData(address(target))) {
        call(services_.requestAlert, QStringLiteral("Your request could not be sent."),
             QStringLiteral("The secure address of the Carvello server (carvelloSecureURL) is not an HTTPS address."));
        emit helpRequestFinished();
        return;
    }
    fetch(target, HelpFetcher::Carries::AboutUser, [this](const HelpReply& reply) {
        // The body decides, not the status: it must be exactly "Success", apart from white space
        // around it. The thanks promise an answer just when there is an address to send one to.
        if (reply.reached && QString::fromUtf8(reply.body).trimmed() == QLatin1String("Success")) {
            call(services_.requestAlert, QStringLiteral("Your request has been submitted."),
                 ud_.stringForKey(QStringLiteral("helpEmail")).isEmpty()
                     ? QStringLiteral("Thank-you for taking the time to help Carvello improve.")
                     : QStringLiteral("We will answer you as soon as possible."));
        } else if (!reply.reached) {
            call(services_.requestAlert, QStringLiteral("No internet connection found."), QStringLiteral("Please try later."));
            call(services_.testInternetConnection);
        } else if (Log::appLogLevel() > 0) {
            Log::value(kClass, QStringLiteral("sendHelpRequest:"), QStringLiteral("status"), reply.status);
        }
        emit helpRequestFinished();
    });
}

QString HelpCenter::logForMail(const QString& log)
{
    // A mail link is handed to the mail program as one argument, which the system caps at 128 KiB:
    // the end of a long log goes, from the start of a line.
    if (log.size() <= kMailedLogLength)
        return log;
    QString tail = log.right(kMailedLogLength);
    // The cut usually falls inside a line, so the rest of that line goes too. Were the limit 8,
    // "aaaa\nbbbb\ncccc\n" would be cut to "bb\ncccc\n" and then to "cccc\n", with 10 characters
    // reported as left out. If no text follows the first line break, the tail stays as cut.
    const qsizetype lineStart = tail.indexOf(QLatin1Char('\n'));
    if (lineStart >= 0 && lineStart + 1 < tail.size())
        tail = tail.mid(lineStart + 1);
    return QStringLiteral("[The log's first %1 characters are left out.]\n").arg(log.size() - tail.size()) + tail;
}

void HelpCenter::sendCarvelloLog()
{
    QFile file(call(services_.logFile));
    QString log;
    // A log that cannot be opened still leads to a mail, with nothing below the space for
    // comments.
    if (file.open(QIODevice::ReadOnly))
        log = logForMail(QString::fromUtf8(file.readAll()));
    call(services_.sendMail, call(services_.supportEmailAddress), QStringLiteral("A Carvello Log"),
         utilities::format("User Comments:\r\r\r\r%@", log));
}

void HelpCenter::viewCarvelloLog()
{
    const QString path = call(services_.logFile);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        call(services_.beep);
        call(services_.beep);
        return;
    }
    // openUrl also answers false when the service is unset.
    if (!call(services_.openUrl, QUrl::fromLocalFile(path)) && Log::appLogLevel() > 0)
        Log::value(kClass, QStringLiteral("viewCarvelloLog:"), QStringLiteral("open"),
                   QStringLiteral("no program took the log file"));
}

QString HelpCenter::installationIdentifier()
{
    const QString key = QStringLiteral("installationIdentifier");
    QString id = ud_.stringForKey(key);
    if (id.isEmpty()) {
        // Id128 gives 32 hexadecimal digits without braces or hyphens, of which the first 12 are
        // kept in capitals. The result is stored at once, so later calls answer the same
        // identifier.
        id = QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
        ud_.setStringForKey(id, key);
    }
    return id;
}

void HelpCenter::sendSampleToCarvello()
{
    const QString report = sampleReport(ud_, call(services_.originalData), call(services_.txtResults),
                                        call(services_.versionInfo), call(services_.countryLimits));
    const QString support = call(services_.supportEmailAddress);
    // With the setting off, the report goes into a mail. With it on, nothing is sent from here:
    // the report is put on the clipboard, and the alert names the address to send it to.
    if (!ud_.boolForKey(QStringLiteral("sendSampleViaWeb"))) {
        // The bound keeps the number between 0 and 1073741823, which fits an int.
        const int random = static_cast<int>(QRandomGenerator::global()->bounded(1 << 30));
        call(services_.sendMail, support, sampleSubject(installationIdentifier(), random), report);
        return;
    }
    call(services_.setClipboardText, report);
    if (ud_.boolForKey(QStringLiteral("sendSampleAlert")))
        call(services_.alert, QStringLiteral("An email has been placed on the clipbaord!"), QStringLiteral("Send to: ") + support);
}

void HelpCenter::collectInfo()
{
    // The answer is kept for honestFeedback, which does not test the connection again.
    canSendSurvey_ = call(services_.testInternetConnection);
    toggleChecks();
}

// The qualifier is needed: inside the class the plain name finds this method, which takes no
// argument, and not the free function.
SurveyState HelpCenter::toggleChecks() { return app::toggleChecks(ud_); }

void HelpCenter::honestFeedback()
{
    // Stops a second press from sending the answers twice while the first reply is awaited.
    if (removing_)
        return;
    removing_ = true;
    const QString target = HelpAddresses::fromSettings(ud_).survey(queryText(rmParameters(ud_)));
    if (!canSendSurvey_) {
        // Offline the answers stay here; the removal goes on.
        tooGrumpy();
        return;
    }
    // The reply is not looked at: the removal goes on even if the answers did not arrive.
    fetch(target, HelpFetcher::Carries::AboutUser, [this](const HelpReply&) { tooGrumpy(); });
}

void HelpCenter::tooGrumpy()
{
    // Reached from honestFeedback or called directly, even while a survey fetch is open; the flag
    // lets the removal run once. Setting removing_ as well keeps a later honestFeedback from
    // sending anything.
    if (removed_)
        return;
    removed_ = true;
    removing_ = true;
    // Emitted before the components are removed, so listeners can react while they are still in
    // place.
    emit surveyEnded();
    const QStringList failures = call(services_.removeComponents);
    emit removalFinished(failures);
}

void HelpCenter::sheetDidEndRemove(int returnCode)
{
    // Any other code leaves the application running.
    if (returnCode == 1)
        call(services_.terminate);
}

} // namespace carvello::app
