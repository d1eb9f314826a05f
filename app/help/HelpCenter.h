#pragma once

#include "app/help/HelpFetcher.h"
#include "app/help/HelpPages.h"
#include "app/help/HelpQueries.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// What the help feature reaches of the rest of the program; each may be empty (then it does
// nothing or answers the neutral value).
struct HelpServices {
    std::function<QVariantMap()> whoAmI;
    // Re-tests the network (setHasInternetConnection:); true when connected.
    std::function<bool()> testInternetConnection;
    // The request alert and the start-up alert (message, small text).
    std::function<void(const QString&, const QString&)> requestAlert;
    std::function<void(const QString&, const QString&)> alert;
    std::function<QString()> supportEmailAddress;
    std::function<QString()> versionInfo;
    std::function<void()> beep;
    // Hands a web page, a movie or a file to the desktop; false when nothing took it.
    std::function<bool(const QUrl&)> openUrl;
    // Opens a new mail in the user's mail program.
    std::function<void(const QString& to, const QString& subject, const QString& body)> sendMail;
    std::function<void(const QString&)> setClipboardText;
    // The capture the sample report describes: the captured text, the last result's text and the
    // current country's limits.
    std::function<QString()> originalData;
    std::function<QString()> txtResults;
    std::function<CountryLimits()> countryLimits;
    // The uninstall: removes every component (answers the failures), then ends the program.
    std::function<QStringList()> removeComponents;
    std::function<void()> terminate;
    // The log file's path.
    std::function<QString()> logFile;
};

// Help, feedback and the uninstall survey: the screencast and FAQ lists read from the maker's
// pages, the documents, the credits, help requests, the log, sample reports and the survey. The
// pages arrive asynchronously; the pane follows the signals. Everything runs on the main thread.
class HelpCenter : public QObject {
    Q_OBJECT
public:
    HelpCenter(platform::UserDefaults& ud, HelpServices services, HelpFetcher::Options fetch = {},
               QObject* parent = nullptr);
    ~HelpCenter() override;

    HelpServices& services() { return services_; }

    // demoPrefs: the screencast list, the FAQ topics (with the first topic's list and document),
    // the reply address from the "me" card when empty, the credits.
    void demoPrefs();

    // Screencasts.
    void setupMovie();
    QStringList screencastsArray() const { return screencasts_; }
    QString currentScreencast() const { return currentScreencast_; }
    void setCurrentScreencast(const QString& name);
    // chooseScreencast: the chosen movie's address becomes the one the pane offers to play.
    void chooseScreencast();
    QUrl movieAddress() const { return movie_; }
    // Hands the chosen movie to the desktop's player.
    bool playScreencast();
    // The next showing chooses the current screencast (set at start and when the window closes).
    void setFirstTimeVideo(bool first) { firstTimeVideo_ = first; }
    bool firstTimeVideo() const { return firstTimeVideo_; }

    // FAQ topics, lists and documents.
    void setupFAQTopics();
    void setupFAQs();
    QStringList faqTopicsArray() const { return faqTopics_; }
    QString currentFaqTopic() const { return currentFaqTopic_; }
    // Reloads the topic's list when the topic changes (chooseFAQTopic:).
    void setCurrentFaqTopic(const QString& topic);
    QStringList faqsArray() const { return faqs_; }
    QStringList faqFileNamesArray() const { return faqFileNames_; }
    QString currentFaq() const { return currentFaq_; }
    void setCurrentFaq(const QString& title) { currentFaq_ = title; }
    // chooseFAQ: fetches the current FAQ's document; documentReady tells its kind and content.
    void chooseFAQ();

    void setupCredits();

    // sendHelpRequest: sends helpEmail and helpRequest (the pane has ended editing) with the
    // user's name and stores over HTTPS; "Success" is thanked, no reply reports no connection.
    void sendHelpRequest();
    // The log: mailed to the maker with room for comments; shown by the desktop (two beeps when
    // there is no log).
    void sendCarvelloLog();
    // The log as the mail holds it: whole, or its last lines within kMailedLogLength characters
    // after a line that says how much was left out.
    static constexpr qsizetype kMailedLogLength = 24 * 1024;
    static QString logForMail(const QString& log);
    void viewCarvelloLog();
    // The sample report of the current capture: mailed, or put on the clipboard (sendSampleViaWeb).
    void sendSampleToCarvello();

    // The uninstall survey. collectInfo re-tests the network; the survey is always offered, and
    // canSendSurvey says whether its answers can go (offline they are skipped, the removal goes on).
    void collectInfo();
    bool canSendSurvey() const { return canSendSurvey_; }
    SurveyState toggleChecks();
    // honestFeedback: sends the answers (any reply or none is ignored), then tooGrumpy.
    void honestFeedback();
    // tooGrumpy: removes every component; removalFinished follows.
    void tooGrumpy();
    // sheetDidEndRemove: the end of the uninstall (return code 1) ends the program.
    void sheetDidEndRemove(int returnCode);

    // An identifier of this installation for the sample subject (made once, kept in the settings).
    QString installationIdentifier();

signals:
    void screencastsChanged();
    void movieChanged();
    void faqTopicsChanged();
    void faqsChanged();
    // A FAQ document arrived: PDF bytes, or the plain text (Text) or rich text (Rtf) to show; empty
    // when it could not be fetched.
    void documentReady(carvello::app::FaqKind kind, const QByteArray& pdf, const QString& text);
    // The credits as rich text; empty when they could not be fetched.
    void creditsChanged(const QString& html);
    void helpRequestFinished();
    // The survey's answers are on their way (or skipped); the sheet closes.
    void surveyEnded();
    // The components are removed; the failures, one line each.
    void removalFinished(const QStringList& failures);

private:
    QUrl address(const QString& text) const;
    void fetch(const QString& address, HelpFetcher::Carries carries, HelpFetcher::Done done);

    platform::UserDefaults& ud_;
    HelpServices services_;
    HelpFetcher* fetcher_;
    QStringList screencasts_;
    QString currentScreencast_;
    QUrl movie_;
    bool firstTimeVideo_ = true;
    QStringList faqTopics_;
    QString currentFaqTopic_;
    QStringList faqs_;
    QStringList faqFileNames_;
    QString currentFaq_;
    // Each list's replies count only when no newer request of its kind went out.
    int topicsRound_ = 0;
    int faqsRound_ = 0;
    int documentRound_ = 0;
    bool canSendSurvey_ = false;
    bool removing_ = false;
    bool removed_ = false;
};

} // namespace carvello::app
