#pragma once

#include "utilities/AlertPresenter.h"
#include "utilities/UrlOpener.h"
#include "utilities/WindowGeometry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::utilities {

// An error to report to the user and the log.
struct ErrorInfo {
    QString domain;
    qlonglong code = 0;
    QString localizedDescription;
    QString failureReason;
    QString recoverySuggestion;
    QVariantMap userInfo;
};

// A menu title with a small image before it, for the user interface to draw.
struct ImageTitle {
    QString text;             // the title text
    QString imagePath;        // the image file; null when there is no image
    int imagePosition = 1;    // the image stands before this position of the text
    int imageSize = 0;        // drawn as imageSize x imageSize points
    double baselineOffset = 0;
    QString fontFamily;       // null: the menu's own font
    double fontPointSize = 0; // 0: the menu's own size
};

// A window the sizing operations act on; the user interface adapts its windows to this.
class WindowTarget {
public:
    virtual ~WindowTarget() = default;
    // Frame and size limits in desktop coordinates (see WindowGeometry.h).
    virtual WindowGeometry windowGeometry() const = 0;
    // Sets the frame at once, without animation.
    virtual void setWindowFrame(const QRectF& frame) = 0;
};

// The comma-separated recipient check used when no other is installed: every part, trimmed, holds
// one "@" with text before it and a "." with text on both sides after it. false for absent or empty.
bool basicEmailListCheck(const QString& recipients);

// Interface and application helpers shared by every window and controller: alerts, new mail
// messages, window sizing, other applications' files and icons, and the lists behind some menus.
class VoruDori {
public:
    VoruDori() = delete;

    // Services the user interface installs (nullptr puts back the headless default, which logs).
    static void setAlertPresenter(AlertPresenter* presenter);
    static void setApplicationTerminator(ApplicationTerminator* terminator);
    static void setUrlOpener(UrlOpener* opener);
    // The recipient-list check of mail composition (an empty function puts back basicEmailListCheck).
    static void setEmailListCheck(std::function<bool(const QString&)> check);
    // The installed presenter and terminator, or the headless defaults (logging, event-loop quit).
    static AlertPresenter& alertPresenter();
    static ApplicationTerminator& applicationTerminator();

    // Always logs "Alert: %@; Small: %@; Terminate: %i", then shows a modal alert with the message,
    // the small text (absent: none) and the buttons b1, then b2 and b3 when given, and answers 1000,
    // 1001 or 1002 by the button chosen. With terminate the alert is critical, the small text gets
    // "\nNOTE: The Carvello application will now quit!" and the application is told to quit after
    // the alert (the code is still answered, for the caller to return at once).
    static int showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
        const QString& message, const QString& smallMessage, const QString& button1,
        const QString& button2 = {}, const QString& button3 = {}, bool shouldTerminate = false);

    // Logs the error's parts (appLogLevel above 0) and shows it in an alert.
    static void logError(const ErrorInfo& error);

    // Opens a new message in the user's mail program ("mailto:") or, when that is a web mail or there
    // is none, in the web-mail compose page (setting webMailComposeAddress). An empty subject or body
    // becomes "A Message from Ombrel", an empty To the setting mailDefaultRecipient. An invalid To list
    // opens nothing and logs "invalid data to send message"; copies follow the CC/BCC rules.
    static void sendMailToCcBccSubjectBody(const QString& to, const QString& cc, const QString& bcc,
                                           const QString& subject, const QString& body,
                                           const platform::UserDefaults& defaults);
    // Hands the URL (a web page, a movie, a file) to the installed opener; true when it took it.
    static bool openURL(const QUrl& url);
    // Opens "mailto:ADDRESS?"; nothing for an absent or empty address.
    static void sendSimpleMessage(const QString& address);

    // Window sizing within the screens' visible areas (see WindowGeometry.h); with updateFrame the
    // new frame is applied, without it nothing changes. No screens: nothing changes.
    static void growWindowByHeightIncrementUpdateFrame(WindowTarget& window, double increment, bool updateFrame,
                                                       const QList<ScreenGeometry>& screens);
    static void growWindowByWidthIncrementUpdateFrame(WindowTarget& window, double increment, bool updateFrame,
                                                      const QList<ScreenGeometry>& screens);
    static void expandWindowByHeightIncrementByWidthIncrementUpdateFrame(WindowTarget& window, double heightIncrement,
                                                                         double widthIncrement, bool updateFrame,
                                                                         const QList<ScreenGeometry>& screens);
    static void centerWindow(WindowTarget& window, const QList<ScreenGeometry>& screens);
    // Index into screens of the window's screen; nullopt when none holds it.
    static std::optional<qsizetype> currentScreenForWindow(const WindowTarget& window,
                                                           const QList<ScreenGeometry>& screens);
    static double bottomAvailableForWindow(const WindowTarget& window, const QList<ScreenGeometry>& screens);
    static double maxMonitorHeight(const QList<ScreenGeometry>& screens);
    static double maxMonitorWidth(const QList<ScreenGeometry>& screens);

    // The desktop file of the application with that identifier (desktop id); null when not installed.
    static QString pathToApplication(const QString& bundleIdentifier);
    // The application's icon (theme icon name or image path; a generic application icon when its
    // desktop file names none); null when the application is not installed.
    static QString iconForApplication(const QString& bundleIdentifier);
    // versionOfApplicationAtPath of the application with that name; "" when not found.
    static QString versionOfApplication(const QString& applicationName);
    // The version key of the application's desktop file, else the newest release in its AppStream
    // metadata; "" when neither says.
    static QString versionOfApplicationAtPath(const QString& path);
    // Always logs "Binding icon = %@ of type = %@ to file = %@", then sets the application's image
    // resource as the file's custom icon in the desktop's file metadata.
    static void bindIconNamedOfTypeToFile(const QString& name, const QString& type, const QString& path);

    // Names (without extension) of the sound files of the XDG sound folders, sorted, each once.
    static QStringList alertSounds();
    static QStringList alertSoundsInFolders(const QStringList& folders);
    // $XDG_DATA_HOME/sounds, then each $XDG_DATA_DIRS/sounds.
    static QStringList soundFolders();
    // One {"name": family} per installed font family, sorted.
    static QVariantList fontFamilies();
    // One {"name": zone} per time-zone id that can be made into a time zone.
    static QVariantList timeZoneNames();

    // "  TITLE" (an absent title counts as "") in Lucida Grande 12 with the offset; the named image
    // resource, when it exists, at position 1 in size x size.
    static ImageTitle nameWithImageForTitleImageNameUseSizeOffset(const QString& title, const QString& imageName,
                                                                  int size, double offset);
    // The name with baseline offset 10 and, when an image is given and the name is not empty, the
    // image at position 1 in size x size.
    static ImageTitle attributedNameForImageWithNameForSize(const QString& imagePath, const QString& name, int size);

    // The setting defaultCountry when present (also when empty), else the locale's country name.
    static QString defaultCountry(const platform::UserDefaults& defaults);
    // Logs the text (appLogLevel above 0) and stores it under the setting statusMessage.
    static void broadcastMessage(const QString& text, platform::UserDefaults& defaults);
    // The file's comment (extended attribute user.xdg.comment); "" for an absent path, a missing
    // file or one without comment.
    static QString finderCommentsForFilePath(const QString& path);
    // The zodiac sign of a day; null unless 1 <= month <= 12 and 1 <= day <= 31.
    static QString astrologicalSignFromMonthDay(int month, int day);

    static float doubleToFloat(double value);
    static double floatToDouble(float value);
    // The number's shortest text form.
    static QString doubleToString(double value);
    // Decimals are texts ("12.345"); these round to 2 places with banker's rounding (null/NaN when the
    // input is not a number or overflows).
    static QString decimalToString(const QString& decimal);
    static QString floatToDecimal(float value);
    static float decimalToFloat(const QString& decimal);
};

} // namespace carvello::utilities
