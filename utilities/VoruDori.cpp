/*
 * Implements a set of static helpers that sit between controllers and the desktop: alerts, mail
 * composition, window sizing, application lookup, sound and time-zone lists, menu titles and
 * number conversion. Work with a visible effect goes through replaceable services, a presenter, a
 * terminator and a URL opener, each with a built-in default while none is installed. Those
 * services and the recipient check are the state kept here; they are plain globals without a lock,
 * so install them before other threads call in. The remaining helpers take what they need as
 * arguments or read it from the environment, the user defaults or the platform classes at each
 * call. Failure mostly comes back as an empty or null value, and callers must tell the two apart
 * where a method does.
 */
#include "utilities/VoruDori.h"

#include "platform/Bundle.h"
#include "platform/DesktopApplications.h"
#include "platform/FileComments.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "utilities/DecimalRounding.h"
#include "utilities/FontFamilies.h"
#include "utilities/Log.h"
#include "utilities/MailUrl.h"
#include "utilities/ProcessRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace carvello::utilities {

namespace {

const QString kClass = QStringLiteral("VoruDori");
// Upper bound for one run of gio in bindIconNamedOfTypeToFile, so a hanging tool cannot hold up
// the caller for longer than ten seconds.
constexpr int kMetadataToolTimeLimitMilliseconds = 10000;

// The defaults have static lifetime, so a reference to one handed out by alertPresenter() or
// applicationTerminator() stays valid while the program runs.
LoggingAlertPresenter g_loggingPresenter;
EventLoopTerminator g_eventLoopTerminator;
LoggingUrlOpener g_loggingOpener;
// Installed services are borrowed, never deleted here. Whoever installs one must keep it alive
// until it is replaced or reset with nullptr.
AlertPresenter* g_presenter = nullptr;
ApplicationTerminator* g_terminator = nullptr;
UrlOpener* g_opener = nullptr;
std::function<bool(const QString&)> g_emailListCheck;

// The choice between installed service and default is made on each call, so a newly set service
// takes effect with the next alert, quit or URL. A reference kept from an earlier call still
// points to the old one.
AlertPresenter& presenter() { return g_presenter ? *g_presenter : g_loggingPresenter; }
ApplicationTerminator& terminator() { return g_terminator ? *g_terminator : g_eventLoopTerminator; }
UrlOpener& opener() { return g_opener ? *g_opener : g_loggingOpener; }

bool emailListPasses(const QString& text)
{
    // Calling an empty std::function would throw, hence the test before the call.
    return g_emailListCheck ? g_emailListCheck(text) : basicEmailListCheck(text);
}

// A setting stored as empty text counts as not set and gives the fallback.
QString settingOr(const platform::UserDefaults& defaults, const QString& key, const QString& fallback)
{
    const QString value = defaults.stringForKey(key);
    return value.isEmpty() ? fallback : value;
}

// The user's own data folder comes first, then the system folders in their listed order.
// versionOfApplicationAtPath relies on this order to let the user's files win. An empty variable
// is treated like an unset one, and empty parts are skipped, so "/a::/b" gives two folders.
QStringList xdgDataFolders()
{
    QStringList folders;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (dataHome.isEmpty() ? QDir(platform::SupportPaths::homeFolder()).filePath(QStringLiteral(".local/share"))
                                   : dataHome);
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    folders << (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dataDirs)
                   .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders;
}

// The first <release version="..."> of an AppStream metadata file; null when there is none.
QString newestReleaseIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is read as a stream and reading stops at the first usable release. On malformed XML
    // atEnd() turns true, so the loop ends and the answer is null unless a version was found
    // before the error.
    QXmlStreamReader xml(&file);
    // Only release elements inside a releases block count; the flag keeps an element of the same
    // name elsewhere in the file from being taken for one.
    bool inReleases = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("releases"))
            inReleases = true;
        else if (xml.isEndElement() && xml.name() == QStringLiteral("releases"))
            inReleases = false;
        else if (inReleases && xml.isStartElement() && xml.name() == QStringLiteral("release")) {
            const QString version = xml.attributes().value(QStringLiteral("version")).toString().trimmed();
            // A release with a missing or blank version is passed over and the next one is tried.
            if (!version.isEmpty())
                return version;
        }
    }
    return {};
}

QString imageResource(const QString& imageName)
{
    if (imageName.isEmpty())
        return {};
    // The name is tried as given first, for callers that include the extension, then as png, then
    // as svg. The first match wins.
    for (const QString& type : {QString(), QStringLiteral("png"), QStringLiteral("svg")}) {
        const QString path = platform::Bundle::pathForResource(imageName, type);
        if (!path.isNull())
            return path;
    }
    return {};
}

} // namespace

bool basicEmailListCheck(const QString& recipients)
{
    if (recipients.trimmed().isEmpty())
        return false;
    for (const QString& raw : recipients.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        if (part.count(QLatin1Char('@')) != 1)
            return false;
        const qsizetype at = part.indexOf(QLatin1Char('@'));
        const QString domain = part.mid(at + 1);
        const qsizetype dot = domain.indexOf(QLatin1Char('.'));
        if (at == 0 || dot <= 0 || dot == domain.size() - 1)
            return false;
    }
    return true;
}

void VoruDori::setAlertPresenter(AlertPresenter* p) { g_presenter = p; }
void VoruDori::setApplicationTerminator(ApplicationTerminator* t) { g_terminator = t; }
void VoruDori::setUrlOpener(UrlOpener* o) { g_opener = o; }
void VoruDori::setEmailListCheck(std::function<bool(const QString&)> check) { g_emailListCheck = std::move(check); }
AlertPresenter& VoruDori::alertPresenter() { return presenter(); }
ApplicationTerminator& VoruDori::applicationTerminator() { return terminator(); }

int VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
    const QString& message, const QString& smallMessage, const QString& button1, const QString& button2,
    const QString& button3, bool shouldTerminate)
{
    // Logged before the alert is shown, so the message is on record even if the alert is never
    // answered.
    Log::logAlways(format("Alert: %@; Small: %@; Terminate: %i", message, smallMessage, shouldTerminate ? 1 : 0));

    AlertRequest request;
    request.message = message;
    // Null means no small text at all, and then the quit note is left out too, even when
    // terminating. An empty but non-null text still receives the note.
    if (!smallMessage.isNull()) {
        request.informativeText = smallMessage;
        if (shouldTerminate)
            request.informativeText += format("\nNOTE: The %@ application will now quit!", platform::Bundle::name());
    }
    request.buttons << (button1.isEmpty() ? QStringLiteral("OK") : button1);
    // Empty titles leave no gap in the list: with button2 empty and button3 given, button3 becomes
    // the second button, and the answer counts it as such.
    for (const QString& title : {button2, button3}) {
        if (!title.isEmpty())
            request.buttons << title;
    }
    request.critical = shouldTerminate;

    // The alert has to finish before the terminator is called, otherwise the user could not read
    // why the application quits. The code is kept in a variable because it is returned after the
    // quit request.
    const int code = presenter().runModal(request);
    if (shouldTerminate)
        terminator().terminate();
    return code;
}

void VoruDori::logError(const ErrorInfo& error)
{
    const QString op = QStringLiteral("logError:");
    Log::entry(kClass, op);
    Log::diagnostic("Error Domain: %@", error.domain);
    Log::diagnostic("Error Code: %i", error.code);
    Log::diagnostic("Error Description: %@", error.localizedDescription);
    Log::diagnostic("Error Reason: %@", error.failureReason);
    Log::diagnostic("Error Suggestion: %@", error.recoverySuggestion);
    Log::diagnostic("Error UserInfo: %@", error.userInfo);

    AlertRequest request;
    request.message = error.localizedDescription;
    // The suggestion is preferred because it tells the user what to do; the reason stands in when
    // there is none. With both empty the alert shows the description alone.
    request.informativeText = error.recoverySuggestion.isEmpty() ? error.failureReason : error.recoverySuggestion;
    request.buttons << QStringLiteral("OK");
    presenter().runModal(request);
}

void VoruDori::sendMailToCcBccSubjectBody(const QString& to, const QString& cc, const QString& bcc,
                                          const QString& subject, const QString& body,
                                          const platform::UserDefaults& defaults)
{
    const QString op = QStringLiteral("sendMailTo:cc:bcc:subject:body:");
    const QString fallbackText = QStringLiteral("A Message from Ombrel");
    MailParts parts;
    parts.subject = subject.isEmpty() ? fallbackText : subject;
    parts.body = body.isEmpty() ? fallbackText : body;
    // The stored recipient replaces an empty To before the check below, so it must pass the same
    // check as a typed one.
    parts.to = to.isEmpty() ? defaults.stringForKey(QStringLiteral("mailDefaultRecipient")) : to;

    const auto handler = platform::DesktopApplications::defaultApplicationForScheme(QStringLiteral("mailto"));
    // Web mail is chosen when no program handles mailto, or when the handler's desktop file path
    // or command line contains "google" in any case. The space between the two strings keeps the
    // end of one and the start of the other from forming a match together.
    const bool webMail = !handler
        || (handler->filePath + QLatin1Char(' ') + handler->exec).contains(QStringLiteral("google"), Qt::CaseInsensitive);

    if (!emailListPasses(parts.to)) {
        Log::note(kClass, op, QStringLiteral("invalid data to send message"));
        return;
    }
    // A copy list that fails the check is dropped; a failing BCC also drops the CC beside it.
    if (!cc.isEmpty()) {
        // When both lists are given they are used together or not at all: a valid CC with an
        // invalid BCC leaves both out, and so does an invalid CC with a valid BCC. CC alone goes
        // in when it passes.
        if (emailListPasses(cc)) {
            if (bcc.isEmpty()) {
                parts.cc = cc;
            } else if (emailListPasses(bcc)) {
                parts.cc = cc;
                parts.bcc = bcc;
            }
        }
    } else if (!bcc.isEmpty() && emailListPasses(bcc)) {
        // Without a CC the BCC is judged on its own.
        parts.bcc = bcc;
    }

    const QString url = webMail
        ? webMailUrl(settingOr(defaults, QStringLiteral("webMailComposeAddress"), QStringLiteral("https://mail.google.com")), parts)
        : mailtoUrl(parts);
    // The builders must deliver text that is already percent-encoded: toLatin1 would turn
    // characters outside Latin-1 into "?", and strict mode makes a malformed URL invalid instead
    // of repairing it.
    opener().openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode));
}

bool VoruDori::openURL(const QUrl& url)
{
    return opener().openUrl(url);
}

// A shorter path than the full mail method: no list check, no defaults and no choice of web mail,
// just the escaped address handed to the opener.
void VoruDori::sendSimpleMessage(const QString& address)
{
    if (address.isEmpty())
        return;
    opener().openUrl(QUrl::fromEncoded((QStringLiteral("mailto:") + mailtoEscaped(address) + QLatin1Char('?')).toLatin1(),
                                       QUrl::StrictMode));
}

void VoruDori::growWindowByHeightIncrementUpdateFrame(WindowTarget& window, double increment, bool updateFrame,
                                                      const QList<ScreenGeometry>& screens)
{
    const auto frame = frameGrownByHeight(window.windowGeometry(), increment, screens);
    // No value means no new frame could be worked out, for instance without screens, and the
    // window then stays as it is.
    if (frame && updateFrame)
        window.setWindowFrame(*frame);
}

void VoruDori::growWindowByWidthIncrementUpdateFrame(WindowTarget& window, double increment, bool updateFrame,
                                                     const QList<ScreenGeometry>& screens)
{
    const auto frame = frameGrownByWidth(window.windowGeometry(), increment, screens);
    if (frame && updateFrame)
        window.setWindowFrame(*frame);
}

// Width goes first, and the height step reads the window's geometry again, so it builds on the
// widened frame. This needs setWindowFrame to take effect at once; a delayed change would let the
// second step put the old width back.
void VoruDori::expandWindowByHeightIncrementByWidthIncrementUpdateFrame(WindowTarget& window, double heightIncrement,
                                                                        double widthIncrement, bool updateFrame,
                                                                        const QList<ScreenGeometry>& screens)
{
    growWindowByWidthIncrementUpdateFrame(window, widthIncrement, updateFrame, screens);
    growWindowByHeightIncrementUpdateFrame(window, heightIncrement, updateFrame, screens);
}

void VoruDori::centerWindow(WindowTarget& window, const QList<ScreenGeometry>& screens)
{
    if (const auto frame = frameCentered(window.windowGeometry().frame, screens))
        window.setWindowFrame(*frame);
}

std::optional<qsizetype> VoruDori::currentScreenForWindow(const WindowTarget& window,
                                                          const QList<ScreenGeometry>& screens)
{
    return currentScreenIndex(window.windowGeometry().frame, screens);
}

double VoruDori::bottomAvailableForWindow(const WindowTarget& window, const QList<ScreenGeometry>& screens)
{
    // The namespace prefix is required: inside the class the plain name finds this method and
    // hides the free function that takes a frame.
    return utilities::bottomAvailableForWindow(window.windowGeometry().frame, screens);
}

// Without the prefix these two would call themselves without end, since the free functions share
// their names and parameters.
double VoruDori::maxMonitorHeight(const QList<ScreenGeometry>& screens) { return utilities::maxMonitorHeight(screens); }
double VoruDori::maxMonitorWidth(const QList<ScreenGeometry>& screens) { return utilities::maxMonitorWidth(screens); }

QString VoruDori::pathToApplication(const QString& bundleIdentifier)
{
    return platform::Workspace::sharedWorkspace().absolutePathForAppBundleWithIdentifier(bundleIdentifier);
}

// Null and the generic icon mean different things: null says the application is not installed, the
// generic name says it is but its desktop file gave no icon or could not be read.
QString VoruDori::iconForApplication(const QString& bundleIdentifier)
{
    const QString path = pathToApplication(bundleIdentifier);
    if (path.isNull())
        return {};
    const auto entry = platform::DesktopApplications::readDesktopFile(path);
    const QString icon = entry ? entry->icon : QString();
    return icon.isEmpty() ? QStringLiteral("application-x-executable") : icon;
}

QString VoruDori::versionOfApplication(const QString& applicationName)
{
    const auto entry = platform::DesktopApplications::entryForName(applicationName);
    return entry ? versionOfApplicationAtPath(entry->filePath) : QStringLiteral("");
}

QString VoruDori::versionOfApplicationAtPath(const QString& path)
{
    // Folders and missing paths end here with an empty, non-null string, as do the other failures
    // of this method.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("");
    // The desktop file's own version key first, then the AppStream metadata of the application.
    if (const auto entry = platform::DesktopApplications::readDesktopFile(path); entry && !entry->version.isEmpty())
        return entry->version;
    // The component id comes from the file name: "org.example.App.desktop" becomes
    // "org.example.App", and a name without that ending is used unchanged.
    QString component = QFileInfo(path).fileName();
    if (component.endsWith(QStringLiteral(".desktop")))
        component.chop(QStringLiteral(".desktop").size());
    // AppStream files are named by the component id, with or without the ".desktop" of older ones.
    const QStringList names {component + QStringLiteral(".metainfo.xml"), component + QStringLiteral(".appdata.xml"),
                             component + QStringLiteral(".desktop.metainfo.xml"),
                             component + QStringLiteral(".desktop.appdata.xml")};
    // The first version found wins and versions are not compared, so the loop order is the
    // priority: data folder, then metainfo before appdata, then the order of names. With neither
    // XDG variable set that is at most 3 x 2 x 4 = 24 files to try; one that cannot be opened just
    // counts as having no version.
    for (const QString& folder : xdgDataFolders()) {
        for (const QString& sub : {QStringLiteral("metainfo"), QStringLiteral("appdata")}) {
            for (const QString& name : names) {
                const QString version = newestReleaseIn(QDir(folder).filePath(sub + QLatin1Char('/') + name));
                if (!version.isEmpty())
                    return version;
            }
        }
    }
    return QStringLiteral("");
}

void VoruDori::bindIconNamedOfTypeToFile(const QString& name, const QString& type, const QString& path)
{
    const QString op = QStringLiteral("bindIconNamed:ofType:toFile:");
    Log::logAlways(format("Binding icon = %@ of type = %@ to file = %@", name, type, path));
    const QString icon = platform::Bundle::pathForResource(name, type);
    // The resource and the target are checked before the tool runs, so a missing icon or file is
    // logged under its own message and no process is started.
    if (icon.isNull() || path.isEmpty() || !QFileInfo::exists(path)) {
        Log::value(kClass, op, QStringLiteral("error"), QStringLiteral("no such icon resource or file"));
        return;
    }
    // File URIs, so no path can be read as an option of the tool.
    const ProcessResult result = runProcess(
        QStringLiteral("gio"),
        {QStringLiteral("set"), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded),
         QStringLiteral("metadata::custom-icon"), QUrl::fromLocalFile(icon).toString(QUrl::FullyEncoded)},
        kMetadataToolTimeLimitMilliseconds);
    if (!result.succeeded()) {
        // If gio never started there is no error output to show, so a fixed text takes its place.
        const QString message = result.started ? QString::fromUtf8(result.standardError).trimmed()
                                               : QStringLiteral("gio could not be started");
        Log::value(kClass, op, QStringLiteral("NSAppleScriptErrorMessage"), message);
        Log::value(kClass, op, QStringLiteral("errorDict"),
                   QVariantMap {{QStringLiteral("NSAppleScriptErrorMessage"), message},
                                {QStringLiteral("NSAppleScriptErrorNumber"), result.exitCode}});
    }
}

QStringList VoruDori::soundFolders()
{
    QStringList folders;
    for (const QString& folder : xdgDataFolders())
        folders << QDir(folder).filePath(QStringLiteral("sounds"));
    // XDG_DATA_DIRS may repeat a folder or name the user's own one. The first occurrence stays, so
    // the search order holds and no folder is walked twice.
    folders.removeDuplicates();
    return folders;
}

QStringList VoruDori::alertSounds()
{
    return alertSoundsInFolders(soundFolders());
}

// Walks each folder with its subfolders and reduces files to names. "bell.oga" and "bell.wav" give
// a single "bell", whichever folder they are in; "a.b.ogg" gives "a.b" because only the last
// extension is cut. A name says nothing of which file it came from.
QStringList VoruDori::alertSoundsInFolders(const QStringList& folders)
{
    static const QStringList soundFiles {QStringLiteral("*.oga"), QStringLiteral("*.ogg"), QStringLiteral("*.wav"),
                                         QStringLiteral("*.flac"), QStringLiteral("*.mp3"), QStringLiteral("*.opus"),
                                         QStringLiteral("*.aiff"), QStringLiteral("*.aif")};
    QSet<QString> seen;
    QStringList names;
    for (const QString& folder : folders) {
        QDirIterator it(folder, soundFiles, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).completeBaseName();
            // The comparison is case-sensitive while the final sort is not, so "Bell" and "bell"
            // both stay and end up next to each other.
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QVariantList VoruDori::fontFamilies()
{
    QVariantList families;
    for (const QString& family : FontFamilies::familiesInFolders(FontFamilies::fontFolders()))
        families << QVariantMap {{QStringLiteral("name"), family}};
    return families;
}

QVariantList VoruDori::timeZoneNames()
{
    QVariantList zones;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        // Building the zone is the test itself: an id the system lists but cannot load is left
        // out, so a name picked from this list can be turned into a zone.
        if (QTimeZone(id).isValid())
            zones << QVariantMap {{QStringLiteral("name"), QString::fromUtf8(id)}};
    }
    return zones;
}

ImageTitle VoruDori::nameWithImageForTitleImageNameUseSizeOffset(const QString& title, const QString& imageName,
                                                                 int size, double offset)
{
    ImageTitle result;
    // The two leading spaces mean that image position 1 exists even when the title is empty, so
    // this method needs no check of the text length.
    result.text = QStringLiteral("  ") + (title.isNull() ? QStringLiteral("") : title);
    result.fontFamily = QStringLiteral("Lucida Grande");
    result.fontPointSize = 12;
    result.baselineOffset = offset;
    result.imagePath = imageResource(imageName);
    // An image that was not found gets size 0, so the requested size is not passed on for a
    // picture that is absent.
    result.imageSize = result.imagePath.isNull() ? 0 : size;
    return result;
}

// Takes a path, not a resource name, and stores it without looking for the file. The font fields
// keep their defaults, which leaves the menu's own font in place.
ImageTitle VoruDori::attributedNameForImageWithNameForSize(const QString& imagePath, const QString& name, int size)
{
    ImageTitle result;
    result.text = name.isNull() ? QStringLiteral("") : name;
    result.baselineOffset = 10;
    // An empty name has no position 1 to hold the image, so it stays a plain empty title.
    if (!imagePath.isEmpty() && !result.text.isEmpty()) {
        result.imagePath = imagePath;
        result.imageSize = size;
    }
    return result;
}

QString VoruDori::defaultCountry(const platform::UserDefaults& defaults)
{
    const QVariant stored = defaults.objectForKey(QStringLiteral("defaultCountry"));
    // Validity tells a missing key from a stored empty text: the empty text is returned as the
    // user's choice and does not lead to the locale's country.
    if (stored.isValid())
        return stored.toString();
    using namespace platform::LocaleNames;
    const QString name = displayNameForCountryCode(currentCountryCode(), currentLocaleID());
    return name.isNull() ? QStringLiteral("") : name;
}

void VoruDori::broadcastMessage(const QString& text, platform::UserDefaults& defaults)
{
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    Log::diagnostic("%@", text);
    defaults.setStringForKey(text, QStringLiteral("statusMessage"));
}

QString VoruDori::finderCommentsForFilePath(const QString& path)
{
    const QString comment = platform::FileComments::comment(path);
    return comment.isNull() ? QStringLiteral("") : comment;
}

QString VoruDori::astrologicalSignFromMonthDay(int month, int day)
{
    // One row per month: limit is the last day of the first sign, and later days belong to the
    // second. March is {20, Pisces, Aries}, so March 20 gives Pisces and March 21 gives Aries.
    // Each row's second sign is the next row's first, and December leads back to January; keep
    // that chain when changing a row.
    struct Month {
        int limit;
        const char* first;
        const char* second;
    };
    static const std::array<Month, 12> months {{
        {20, "Capricorn", "Aquarius"}, {19, "Aquarius", "Pisces"}, {20, "Pisces", "Aries"},
        {20, "Aries", "Taurus"},       {21, "Taurus", "Gemini"},   {21, "Gemini", "Cancer"},
        {22, "Cancer", "Leo"},         {21, "Leo", "Virgo"},       {23, "Virgo", "Libra"},
        {23, "Libra", "Scorpio"},      {22, "Scorpio", "Sagittarius"}, {22, "Sagittarius", "Capricorn"},
    }};
    // Must come before the table access, as month - 1 is the index. The day is checked against 31
    // for any month, so February 30 is accepted and gives Pisces.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    const Month& m = months[static_cast<size_t>(month - 1)];
    return QString::fromLatin1(day <= m.limit ? m.first : m.second);
}

// Narrowing rounds to a nearby float, while widening is exact and so keeps that rounding: 0.1 sent
// through both comes back as about 0.10000000149.
float VoruDori::doubleToFloat(double value) { return static_cast<float>(value); }
double VoruDori::floatToDouble(float value) { return static_cast<double>(value); }

QString VoruDori::doubleToString(double value)
{
    // Shortest here means the fewest digits that read back as the same double, so 0.1 gives "0.1"
    // rather than a long expansion.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString VoruDori::decimalToString(const QString& decimal)
{
    // Rounding works on the decimal text, so ties are true ties: "2.345" goes to 2.34 and "2.355"
    // to 2.36, each to the even last digit.
    return roundDecimalText(decimal, 2);
}

QString VoruDori::floatToDecimal(float value)
{
    // NaN and infinity have no decimal form; they are answered with null before to_chars could
    // write them as words.
    if (!std::isfinite(value))
        return {};
    // The float's own shortest text, so 0.1f reads as 0.1 and not as its binary expansion.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    // to_chars writes no terminating zero, so the length comes from the end pointer. Rounding the
    // short text also decides ties: 2.675f is stored slightly below 2.675, yet its text is
    // "2.675", which rounds to 2.68.
    return roundDecimalText(QString::fromLatin1(buffer, end - buffer), 2);
}

float VoruDori::decimalToFloat(const QString& decimal)
{
    const QString rounded = roundDecimalText(decimal, 2);
    // A float has no null, so NaN carries the failure, and callers must test with isnan because
    // NaN compares unequal even to itself. Valid input is rounded before conversion: "12.345"
    // becomes 12.34 and then the nearest float.
    if (rounded.isNull())
        return std::numeric_limits<float>::quiet_NaN();
    return rounded.toFloat();
}

} // namespace carvello::utilities
