/*
 * Fills the shared CaptureState with a text's context (citation, source identifier, social links,
 * sender address) and then hands the text to preflightPanelString, which must come last because it
 * runs the rest of the capture within the call. Free functions turn rich text and service files
 * into plain values; the methods of CaptureSources choose the source and put the state in order.
 * Vacuum and auto-save modes travel through the user defaults, so they are set before a capture
 * and put back after it. Citations come from scripts run for the front application, and fetching
 * one also sets the sender address in the state.
 */
#include "capture/CaptureSources.h"

#include "capture/CaptureLog.h"
#include "capture/ContactRecord.h"
#include "capture/TextPreparation.h"
#include "engine/TokenRecognisers.h"
#include "engine/WebServiceLinks.h"
#include "platform/Bundle.h"
#include "platform/Clipboard.h"
#include "platform/FrontApplication.h"
#include "platform/ModifierKeys.h"
#include "platform/PropertyList.h"
#include "platform/SafeFile.h"
#include "platform/ScriptHost.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"
#include "utilities/VoruDori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace carvello::capture {

namespace {

using utilities::format;

const QString kServiceFieldSeparator = QStringLiteral("##$$##");
// Both the application's own citation script and the generic one are called through a handler of
// this name, with the bundle identifier as its one argument.
const QString kCitationHandler = QStringLiteral("getCurrentDocumentData");
const QString kGenericScriptName = QStringLiteral("GetGenericData");

// Tests the Caps Lock bit alone, so other modifier keys held at the same time make no difference.
bool capsLockHeld(const platform::ModifierKeySource& keys)
{
    return (keys.currentKeyModifiers() & platform::CapsLockKey) != 0;
}

// The fragments by which a link names a profile, in the order they are tried.
struct ProfileKind {
    // Also the key under which extractSocial files the address, so it must be spelled as in that
    // function's list of empty entries.
    const char* key;
    QString fragment;
};

// Order matters: extractSocial stops at the first fragment found in a link. An address holding
// both the flickr fragment and "://feeds." is filed under flickr, because flickr stands before
// RSS.
QList<ProfileKind> profileKinds(const platform::UserDefaults& ud)
{
    // A fragment set by the user wins; an empty setting falls back to the engine's default. RSS
    // and liveJournal have fixed fragments and read no setting.
    auto engineFragment = [&](const char* key) {
        const QString setting = ud.stringForKey(engine::serviceFragmentKey(QString::fromLatin1(key)));
        return setting.isEmpty() ? engine::defaultServiceFragment(QString::fromLatin1(key)) : setting;
    };
    return {
        {"amazonWishList", engineFragment("amazonWishList")},
        {"facebook", engineFragment("facebook")},
        {"flickr", engineFragment("flickr")},
        {"lastFM", engineFragment("lastFM")},
        {"linkedIn", engineFragment("linkedIn")},
        {"RSS", QStringLiteral("://feeds.")},
        {"twitter", engineFragment("twitter")},
        {"youTube", engineFragment("youTube")},
        {"liveJournal", QStringLiteral("livejournal.com")},
        {"mySpace", engineFragment("mySpace")},
    };
}

// Files handed to the capture are read only when regular and within this size.
constexpr qint64 kLargestCaptureFile = 16 * 1024 * 1024;

// A null result means the read failed, while an empty file gives an empty string that is not null.
// The caller relies on this difference to tell failure from a blank text.
QString readUtf8File(const QString& path)
{
    const platform::SafeFile::Result read =
        platform::SafeFile::readRegularFile(path, kLargestCaptureFile, platform::SafeFile::Links::Follow);
    if (!read.ok())
        return QString();
    // Appending an empty literal turns a null string into an empty, non-null one, which keeps null
    // free to mean failure.
    return QString::fromUtf8(read.data) + QStringLiteral("");
}

} // namespace

// Walks the runs character by character, gathering a link's visible text in anchor and its address
// in target. The substitution waits for the first unlinked character, so a link split over several
// runs is treated as one.
QString stringWithRTFData(const QString& plainText, const LinkedText& richText)
{
    QString output = plainText.isNull() ? QStringLiteral("") : plainText;
    QString anchor;
    QString target;
    QString link;
    for (const TextRun& run : richText) {
        for (const QChar character : run.text) {
            if (!run.link.isEmpty()) {
                link = QUrl::fromPercentEncoding(run.link.toUtf8());
                anchor += character;
                // The address is taken once, at the first character of the link; later characters
                // only lengthen the anchor.
                if (target.isEmpty()) {
                    // Seven is the length of "mailto:", so only what follows the colon is kept.
                    if (link.contains(QStringLiteral("mailto")))
                        target = link.mid(7);
                    else if (!link.contains(QStringLiteral("x-msg:")))
                        target = link;
                }
            } else if (!target.isEmpty()) {
                // Reached at the first unlinked character after a link. An address already in the
                // output is not inserted a second time.
                if (!output.contains(target) && anchor != target) {
                    // An anchor that is part of its address is simply widened to the whole
                    // address. Other wording, such as "here", gives way to the address set between
                    // spaces, so that it does not run into its neighbours; a one-character anchor
                    // is left alone, as it could match almost anywhere.
                    if (target.contains(anchor))
                        output = utilities::replaceFirstXWithYIgnoreCase(output, anchor, target, false);
                    else if (anchor.size() >= 2)
                        output = utilities::replaceFirstXWithYIgnoreCase(
                            output, anchor, QStringLiteral(" ") + target + QStringLiteral(" "), false);
                }
                // All three are emptied even when nothing was replaced, or the next link would
                // start with this one's text and address.
                anchor.clear();
                target.clear();
                link.clear();
            }
        }
    }
    // A link that reaches the end of the rich text is followed by no unlinked character, so the
    // loop never settles it and it is replaced here.
    if (!target.isEmpty() && !link.isEmpty())
        output = utilities::replaceAllLiteral(output, anchor, target, false);
    // Joins a label to the value on the next line: "Phone:\n555" becomes "Phone: 555".
    return utilities::replaceAllLiteral(output, QStringLiteral(":\n"), QStringLiteral(": "), false);
}

// Starts from a dictionary with all keys present, so readers find an empty string and not a
// missing entry where no profile was found.
QVariantMap extractSocial(const LinkedText& richText, const platform::UserDefaults& ud)
{
    // The dictionary of a text without links is the same every time: made once.
    static const QVariantMap noProfiles = [] {
        QVariantMap none;
        for (const char* key : {"amazonWishList", "facebook", "flickr", "lastFM", "linkedIn", "RSS", "twitter",
                                "youTube", "liveJournal", "mySpace", "extra"})
            none.insert(QString::fromLatin1(key), QStringLiteral(""));
        return none;
    }();
    const bool linked =
        std::any_of(richText.cbegin(), richText.cend(), [](const TextRun& run) { return !run.link.isEmpty(); });
    // Leaves before profileKinds, which reads a setting for most kinds, so a text without links
    // costs no look-ups.
    if (!linked)
        return noProfiles;
    const QList<ProfileKind> kinds = profileKinds(ud);
    QVariantMap social = noProfiles;
    QString extra = QStringLiteral("");
    for (const TextRun& run : richText) {
        if (run.link.isEmpty())
            continue;
        bool known = false;
        for (const ProfileKind& kind : kinds) {
            // Every string contains the empty string, so without the first test an empty fragment
            // would claim each link that reached it.
            if (!kind.fragment.isEmpty() && run.link.contains(kind.fragment, Qt::CaseInsensitive)) {
                social.insert(QString::fromLatin1(kind.key),
                              utilities::replaceAllLiteral(run.link, QStringLiteral("http://"), QString(), true));
                known = true;
                break;
            }
        }
        if (!known)
            extra += run.link + QLatin1Char('\r');
    }
    social.insert(QStringLiteral("extra"), extra);
    return social;
}

// The 8 covers the six letters of "sender" and two characters after it, usually a colon and a
// space. In "Sender: Ann" the word starts at 0, so the result begins at 8 and is "Ann".
QString senderAddressOfCitation(const QString& citation)
{
    const qsizetype word = citation.indexOf(QStringLiteral("sender"), 0, Qt::CaseInsensitive);
    // A citation that ends less than two characters after the word has nothing to give. One that
    // ends exactly there passes this test and yields an empty string from mid.
    if (word < 0 || word + 8 > citation.size())
        return QStringLiteral("");
    QString address = citation.mid(word + 8);
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (address.at(i) == u'\r' || address.at(i) == u'\n') {
            address.truncate(i);
            break;
        }
    }
    return address;
}

// Takes the first three fields by position and ignores further ones. "Ann##$$##Book" gives the
// text "Ann", the citation "Book" and an empty source identifier.
std::optional<ServiceFile> readServiceFile(const QString& path)
{
    const std::optional<QStringList> fields = readServiceFileFields(path);
    if (!fields)
        return std::nullopt;
    ServiceFile service;
    // value() gives a null string for a field that is not there; the appended empty literal makes
    // it empty but not null.
    service.text = fields->value(0) + QStringLiteral("");
    service.citation = fields->value(1) + QStringLiteral("");
    service.sourceBID = fields->value(2) + QStringLiteral("");
    // The suffix is joined straight to the path: for a service file named "clip" the companion is
    // "clipSocDict" in the same folder. A companion that does not hold a dictionary at its top
    // level leaves the profiles empty.
    const QVariant companion = platform::PropertyList::readFile(path + QStringLiteral("SocDict"));
    if (companion.typeId() == QMetaType::QVariantMap)
        service.socialDictionary = companion.toMap();
    return service;
}

// Returns nullopt for a path that is no file and for a failed read. An empty file succeeds,
// because splitting an empty text gives one empty field.
std::optional<QStringList> readServiceFileFields(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const platform::SafeFile::Result read =
        platform::SafeFile::readRegularFile(path, kLargestCaptureFile, platform::SafeFile::Links::Follow);
    if (!read.ok())
        return std::nullopt;
    const QByteArray& bytes = read.data;
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder(bytes);
        // A byte-order mark left in the decoded text would become the first character of the first
        // field.
        if (!text.isEmpty() && text.front() == QChar(0xFEFF))
            text.remove(0, 1);
    } else {
        text = QString::fromUtf8(bytes);
    }
    return text.split(kServiceFieldSeparator);
}

// The seams structure itself consists of references, so everything passed in here must outlive
// this object.
CaptureSources::CaptureSources(platform::UserDefaults& ud, ContactRecord& record, TextPreparation& preparation,
                               Seams seams, CaptureHooks& hooks)
    : ud_(ud), record_(record), preparation_(preparation), seams_(seams), hooks_(hooks)
{
}

void CaptureSources::carvelloContact()
{
    // With the panel open the clipboard capture returns before its own Caps Lock read, so this one
    // then decides the flag.
    record_.state().extractionDebugging = capsLockHeld(seams_.modifierKeys);
    carvelloFromClipboard();
}

// The Caps Lock flag is set here because the string path below does not read the key. An empty
// text makes that path set blankContact.
void CaptureSources::carvelloBlankContact()
{
    record_.state().extractionDebugging = capsLockHeld(seams_.modifierKeys);
    carvelloScriptFromStringVacuumAutoSave(QStringLiteral(""), false, false);
}

// Picks one text among the tabular, rich and plain forms on the clipboard, collects its context
// and starts the capture. When there is no usable text, the ignoreEmptyClipboard setting decides
// what happens.
void CaptureSources::carvelloFromClipboard()
{
    CaptureState& state = record_.state();
    // An open panel is still showing a capture held in the shared state, so it is brought forward
    // and nothing is overwritten.
    if (state.contactPanelIsOpen) {
        seams_.display.bringToFront();
        return;
    }
    state.extractionDebugging = capsLockHeld(seams_.modifierKeys);
    const QString front = seams_.frontApplication.frontApplicationIdentifier();
    const CaptureLog log(ud_, state.extractionDebugging);
    if (state.extractionDebugging) {
        // No process here answers for the others' identifiers: the list is empty.
        utilities::Log::logAlways(QStringLiteral("** Caps Lock Down **"));
        utilities::Log::logAlways(utilities::describe(QVariantList()));
        utilities::Log::logAlways(format("Source Application: %@", front));
    }

    ud_.setStringForKey(front, QStringLiteral("restoreToApp"));
    ud_.setBoolForKey(false, QStringLiteral("manualCountryAssigned"));
    // The state outlives a single capture; these resets keep the previous one's profiles, sender
    // address and table flag out of this one.
    state.socialDictionary.clear();
    state.augmentedEmailAddress = QStringLiteral("");
    state.isTabData = false;

    const platform::ClipboardContents offered = seams_.clipboard.contents();
    const bool hasRichText = offered.offersHtml() || offered.offersRtf();
    QString chosen;
    if (!offered.offersPlainText() && !hasRichText && !offered.offersTabularText()) {
        log.trace(format("Clipboard types: %@", offered.formats));
    } else {
        // HTML is preferred when both rich forms are offered. With neither, the rich text stays
        // empty.
        const LinkedText richText = offered.offersHtml()  ? linkedTextFromHtml(offered.html)
                                    : offered.offersRtf() ? linkedTextFromRtf(offered.rtf)
                                                          : LinkedText();
        // Without rich text this still stores the full set of keys with empty values, not an empty
        // map.
        state.socialDictionary = extractSocial(hasRichText ? richText : LinkedText(), ud_);

        // An application may offer only rich text; its plain form is then derived from the runs,
        // so the choice below has both.
        const QString plain = offered.offersPlainText() ? offered.plainText
                              : hasRichText             ? plainTextOf(richText)
                                                        : QStringLiteral("");
        const QString rich = hasRichText ? stringWithRTFData(plain, richText) : QStringLiteral("");
        const QString tabular = offered.offersTabularText() ? offered.tabularText : QStringLiteral("");
        if (log.tracing()) {
            if (offered.offersPlainText())
                log.trace(format("String - Original: %@", plain));
            if (hasRichText)
                log.trace(format("RTF - Original: %@", rich));
            if (offered.offersTabularText())
                log.trace(format("TabData - Original: %@", tabular));
        }

        QString facebookHost = ud_.stringForKey(engine::facebookWebHostKey);
        if (facebookHost.isEmpty())
            facebookHost = engine::defaultFacebookWebHost;
        // Tabular text comes first, then rich text with its link addresses, then plain. The
        // exception is a Facebook host that appears only in the rich form, meaning that it came
        // from a link's address: there the plain text is used without the inserted addresses.
        if (!tabular.isEmpty())
            chosen = tabular;
        else if (rich.contains(facebookHost) && !plain.contains(facebookHost))
            chosen = plain;
        else if (!rich.isEmpty())
            chosen = rich;
        else
            chosen = plain;

        // The citation must be stored before the text is handed on, since the preparation uses up
        // the rest of the capture within its call. This look-up also sets augmentedEmailAddress,
        // so a reset placed after it would wipe the address.
        state.citationData = getCurrentDocData(front);
        state.sourceBID = front;
        if (!chosen.isEmpty()) {
            preparation_.preflightPanelString(chosen);
            return;
        }
    }

    // Reached when no usable type was offered or the chosen text was empty. The value 0 runs a
    // capture on the source text still held in the state, 1 beeps twice if a beep hook is set, and
    // other values do nothing.
    switch (ud_.integerForKey(QStringLiteral("ignoreEmptyClipboard"))) {
    case 0:
        preparation_.preflightPanelString(state.sourceData);
        break;
    case 1:
        if (hooks_.beep) {
            hooks_.beep();
            hooks_.beep();
        }
        break;
    default:
        break;
    }
}

// The modes in force are parked in the two reset settings rather than in locals, because this
// method returns before the capture runs. doClipboardAndReset reads them back from there.
void CaptureSources::carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave)
{
    ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("vacuumMode")), QStringLiteral("resetVacuumMode"));
    ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("autoSaveMode")), QStringLiteral("resetAutoSaveMode"));
    ud_.setBoolForKey(vacuum, QStringLiteral("vacuumMode"));
    ud_.setBoolForKey(autoSave, QStringLiteral("autoSaveMode"));
    // The timer is bound to timerContext_, a member, so destroying this object cancels the pending
    // call and the lambda never runs with a dangling pointer.
    QTimer::singleShot(clipboardDelayMs_, &timerContext_, [this] { doClipboardAndReset(); });
}

// The modes can be put back right after the capture call because the capture is run synchronously.
// Called without the parking step before it, this would bring back whatever the reset settings
// last held.
void CaptureSources::doClipboardAndReset()
{
    carvelloFromClipboard();
    ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("resetVacuumMode")), QStringLiteral("vacuumMode"));
    ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("resetAutoSaveMode")), QStringLiteral("autoSaveMode"));
}

// A URL that is not a local file, or a variant of another type, ends the call before any setting
// is changed.
void CaptureSources::carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave)
{
    QString path;
    if (file.typeId() == QMetaType::QUrl) {
        const QUrl url = file.toUrl();
        if (!url.isLocalFile())
            return;
        path = url.toLocalFile();
    } else if (file.typeId() == QMetaType::QString) {
        path = file.toString();
    } else {
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString text = readUtf8File(path);
    // Only a failed read stops here. An empty file goes on and is captured as a blank contact.
    if (text.isNull())
        return;
    carvelloScriptFromStringVacuumAutoSave(text, vacuum, autoSave);
}

// Here the capture finishes inside the call, so locals are enough to hold the old modes, unlike in
// the delayed clipboard command. blankContact is written for this text and keeps its value
// afterwards.
void CaptureSources::carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave)
{
    const bool keptVacuum = ud_.boolForKey(QStringLiteral("vacuumMode"));
    const bool keptAutoSave = ud_.boolForKey(QStringLiteral("autoSaveMode"));
    ud_.setBoolForKey(vacuum, QStringLiteral("vacuumMode"));
    ud_.setBoolForKey(autoSave, QStringLiteral("autoSaveMode"));
    ud_.setBoolForKey(text.isEmpty(), QStringLiteral("blankContact"));
    carvelloFromString(text);
    ud_.setBoolForKey(keptVacuum, QStringLiteral("vacuumMode"));
    ud_.setBoolForKey(keptAutoSave, QStringLiteral("autoSaveMode"));
}

// A plain text brings no context, so the citation, source, sender address and profiles are emptied
// before it is handed on.
void CaptureSources::carvelloFromString(const QString& text)
{
    if (hooks_.setIsMultiDatabase)
        hooks_.setIsMultiDatabase(false);
    // Checked before the state is touched, so a failed check leaves the earlier capture's context
    // as it was.
    if (googleChosen() && !passesGoogleCheck())
        return;
    CaptureState& state = record_.state();
    state.augmentedEmailAddress = QStringLiteral("");
    state.citationData = QStringLiteral("");
    state.sourceBID = QStringLiteral("");
    state.socialDictionary.clear();
    // The word "blankCV" stands for an empty text and is matched exactly, including case.
    const QString given = text == QStringLiteral("blankCV") ? QStringLiteral("") : text;
    preparation_.preflightPanelString(utilities::cvClean(given.isNull() ? QStringLiteral("") : given));
}

// Follows the order of the string capture, but fills the context from the service file instead of
// emptying it. The text is handed on only after the state is complete.
void CaptureSources::carvelloScriptFromServiceFile(const QString& path)
{
    const QString operation = QStringLiteral("carvelloScriptFromServiceFile:");
    CaptureState& state = record_.state();
    {
        // The path is logged before the Caps Lock flag is read, so this log is built without it.
        // The block ends its scope, and the later log can take the same name with the real flag.
        const CaptureLog log(ud_, false);
        log.value(operation, QStringLiteral("fileName"), path);
    }
    state.extractionDebugging = capsLockHeld(seams_.modifierKeys);
    if (hooks_.setIsMultiDatabase)
        hooks_.setIsMultiDatabase(false);
    if (googleChosen() && !passesGoogleCheck())
        return;
    const CaptureLog log(ud_, state.extractionDebugging);
    // An unreadable service file stops the capture before the profiles, citation and source
    // identifier are replaced.
    const std::optional<ServiceFile> service = readServiceFile(path);
    if (!service) {
        if (log.diagnostics())
            utilities::Log::logAlways(format("[%@ %@] - %@", QStringLiteral("CarvelloAppDelegate"), operation,
                                             QStringLiteral("no file found")));
        return;
    }
    log.value(operation, QStringLiteral("tA"), QVariantList{service->text, service->citation, service->sourceBID});
    state.socialDictionary = service->socialDictionary;
    log.value(operation, QStringLiteral("[self socialDictionary]"), state.socialDictionary);
    log.value(operation, QStringLiteral("citationText"), service->citation);
    state.citationData = service->citation;
    state.augmentedEmailAddress = QStringLiteral("");
    state.sourceBID = service->sourceBID;
    if (service->citation.contains(QStringLiteral("sender"), Qt::CaseInsensitive))
        state.augmentedEmailAddress = senderAddressOfCitation(service->citation);
    preparation_.preflightPanelString(service->text);
    log.value(operation, QStringLiteral("parentFolder"), QFileInfo(path).absolutePath());
}

bool CaptureSources::googleChosen() const
{
    return ud_.boolForKey(QStringLiteral("useGoogleContacts")) || ud_.integerForKey(QStringLiteral("storageType")) == 3;
}

// With no hook installed the check counts as passed.
bool CaptureSources::passesGoogleCheck()
{
    return !hooks_.googleCheck || hooks_.googleCheck();
}

QString CaptureSources::getCurrentDocData()
{
    return getCurrentDocData(seams_.frontApplication.frontApplicationIdentifier());
}

// Looks for a script file whose name contains the identifier. The generic script is used when none
// matches or when the script's answer carries an error mark.
QString CaptureSources::getCurrentDocData(const QString& bundleIdentifier)
{
    CaptureState& state = record_.state();
    state.augmentedEmailAddress = QStringLiteral("");
    // An empty identifier would be part of every name: it names no script.
    QString script;
    if (!bundleIdentifier.isEmpty()) {
        const QString folder = citationFolder_.isEmpty() ? platform::SupportPaths::citationFolder() : citationFolder_;
        // Sorting by name makes the choice repeatable when several names match. For
        // "com.example.app", the file "com.example.app.scpt" sorts before "com.example.app2.scpt"
        // and is taken.
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            if (entry.contains(bundleIdentifier)) {
                script = QDir(folder).filePath(entry);
                break;
            }
        }
    }
    if (script.isEmpty()) {
        state.augmentedEmailAddress = QStringLiteral("");
        return getGenericCitation(bundleIdentifier);
    }

    bool ran = false;
    const QString result = runCitationScript(script, bundleIdentifier, ran);
    // A failed run and an empty answer look alike here: both skip this block, and the empty string
    // is returned without trying the generic script.
    if (!result.isEmpty()) {
        // The script reports its own failure as text in its answer. The sender address was emptied
        // at the start, so it stays empty when the generic citation takes over.
        if (result.contains(QStringLiteral("Error#: ")))
            return getGenericCitation(bundleIdentifier);
        state.augmentedEmailAddress = result.contains(QStringLiteral("sender"), Qt::CaseInsensitive)
                                          ? senderAddressOfCitation(result)
                                          : QStringLiteral("");
        return result;
    }
    const CaptureLog log(ud_, false);
    if (log.diagnostics()) {
        utilities::Log::logAlways(format("[%@ %@] - %@", QStringLiteral("CarvelloAppDelegate"),
                                         QStringLiteral("getCurrentDocData"), QStringLiteral("no citation text rececived")));
        log.value(QStringLiteral("getCurrentDocData"), QStringLiteral("scriptContents"), script);
    }
    return result;
}

// Failure is given back as a null string and ran set to false; no alert is shown here, in contrast
// to the generic script.
QString CaptureSources::runCitationScript(const QString& path, const QString& bundleIdentifier, bool& ran)
{
    const platform::AppleEventDescriptor event = utilities::AppleScriptTool::callSubParams(
        kCitationHandler, {platform::AppleEventDescriptor::descriptorWithString(bundleIdentifier)});
    const platform::ScriptRun run = seams_.scriptHost.executeAppleEvent(path, event);
    ran = run.succeeded();
    if (!ran)
        return QString();
    return utilities::AppleScriptTool::stringFromAppleEventDescriptor(run.result);
}

// Failures and non-text answers are shown to the user in an alert and give an empty string, so a
// capture that asked for the citation goes on without one.
QString CaptureSources::getGenericCitation(const QString& bundleIdentifier)
{
    // The bundle is searched only while no path is known; a path found here or set through
    // setGenericCitationScript is kept for later calls.
    if (genericScript_.isEmpty())
        genericScript_ = platform::Bundle::pathForResource(kGenericScriptName, QStringLiteral("scpt"),
                                                           QStringLiteral("Scripts"));
    const QString& path = genericScript_;
    const platform::AppleEventDescriptor event = utilities::AppleScriptTool::callSubParams(
        kCitationHandler, {platform::AppleEventDescriptor::descriptorWithString(bundleIdentifier)});
    const platform::ScriptRun run = seams_.scriptHost.executeAppleEvent(path, event);
    auto alert = [](const QString& message, const QString& small) {
        utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(message, small,
                                                                                           QStringLiteral("OK"));
    };
    // Tested before the type is read, since an invalid result has no descriptor type worth
    // examining.
    if (!run.errorInfo.isEmpty() || !run.result.isValid()) {
        alert(run.errorInfo.value(platform::kScriptErrorMessage).toString(), QString());
        return QStringLiteral("");
    }
    const platform::FourCharCode type = run.result.descriptorType();
    namespace DescType = platform::DescType;
    if (type == DescType::Null) {
        alert(QStringLiteral("Script return value is NULL!"), QString());
        return QStringLiteral("");
    }
    // Any of the three text encodings counts as a citation, and it is returned unchanged even when
    // empty.
    if (type == DescType::UnicodeText || type == DescType::UTF8Text || type == DescType::Text)
        return run.result.stringValue();
    const QString typeText = platform::fourCharCodeText(type);
    // The value is turned into a general object and described, so that the alert and the log can
    // show a list, number or record that has no text form of its own.
    const QString resultText = utilities::describe(utilities::AppleScriptTool::objectFromAppleEventDescriptor(run.result));
    alert(QStringLiteral("Script returned an UNEXPECTED type!"),
          format("Script:'%@' -> Type: %@ (%@)", kGenericScriptName, typeText, resultText));
    const CaptureLog log(ud_, false);
    log.labelled(QStringLiteral("getGenericCitation:"), QStringLiteral("ERROR: descriptorType"), qlonglong(type));
    log.labelled(QStringLiteral("getGenericCitation:"), QStringLiteral("ERROR: stringValue"), resultText);
    return QStringLiteral("");
}

} // namespace carvello::capture
