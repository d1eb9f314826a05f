#pragma once

#include "capture/CaptureSeams.h"
#include "capture/LinkedText.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace carvello::platform {
class ClipboardReader;
class FrontApplicationSource;
class ModifierKeySource;
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::capture {

class ContactRecord;
class TextPreparation;

// The plain text with the targets of the rich text's links made visible: a link's visible text
// is replaced (literally, first occurrence) by its address when the address holds it, else by a
// space, the address and a space; mail links give the address without "mailto:"; links whose
// address already stands in the text change nothing. Every ":\n" becomes ": ".
QString stringWithRTFData(const QString& plainText, const LinkedText& richText);

// The social profiles among the rich text's links: the eleven keys (amazonWishList, facebook,
// flickr, lastFM, linkedIn, RSS, twitter, youTube, liveJournal, mySpace, extra), "" where none
// was found; a known profile's address without "http://" (a later one replaces an earlier), other
// addresses appended to extra, each followed by a carriage return.
QVariantMap extractSocial(const LinkedText& richText, const platform::UserDefaults& ud);

// The e-mail address of a citation's sender line: from 8 characters after the start of the
// first "sender" (any case) up to the first line break; "" when there is no such word or the
// citation ends before.
QString senderAddressOfCitation(const QString& citation);

// The parts of a service file: the text to analyse, the citation and the source application's
// identifier, fields separated by "##$$##" (missing ones ""), and the social profiles of its
// "SocDict" companion (empty when there is none).
struct ServiceFile {
    QString text;
    QString citation;
    QString sourceBID;
    QVariantMap socialDictionary;
};
// Empty when there is no file at the path. The text's encoding is taken from its byte-order
// mark, else UTF-8.
std::optional<ServiceFile> readServiceFile(const QString& path);
// The fields of any relay's service file, read as above and split at "##$$##".
std::optional<QStringList> readServiceFileFields(const QString& path);

// Where a capture's text comes from: the clipboard, a text or a file, a blank contact, the relay's
// service file. Each entry operation gathers the text and its context into the capture state and
// hands the text to the text preparation, which runs the rest of the capture at once.
class CaptureSources {
public:
    struct Seams {
        platform::ClipboardReader& clipboard;
        platform::FrontApplicationSource& frontApplication;
        platform::ScriptHost& scriptHost;
        const platform::ModifierKeySource& modifierKeys;
        RecordDisplay& display;
    };

    CaptureSources(platform::UserDefaults& ud, ContactRecord& record, TextPreparation& preparation, Seams seams,
                   CaptureHooks& hooks);

    // The clipboard capture (a hot key, a menu item, the clipboard command after its delay).
    void carvelloFromClipboard();
    // The menu item: Caps Lock read now, then the clipboard capture.
    void carvelloContact();
    void carvelloBlankContact();
    // The clipboard command: the two modes hold for a clipboard capture a quarter second later,
    // then the modes in force before come back.
    void carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave);
    void doClipboardAndReset();
    // A file URL (by its contents) or the path of an existing file, read as UTF-8; anything
    // else does nothing.
    void carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave);
    // A capture of the text with the two modes, put back afterwards.
    void carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave);
    void carvelloFromString(const QString& text);
    // The relay's service file.
    void carvelloScriptFromServiceFile(const QString& path);

    // The citation of the document in front: the citation script named by the front
    // application's identifier, else the generic one.
    QString getCurrentDocData();
    QString getCurrentDocData(const QString& bundleIdentifier);
    QString getGenericCitation(const QString& bundleIdentifier);

    // Where citation scripts are looked for (the support folder's scripts/citation unless set).
    void setCitationFolder(const QString& folder) { citationFolder_ = folder; }
    // The generic citation script (the bundle's Scripts/GetGenericData.scpt unless set).
    void setGenericCitationScript(const QString& path) { genericScript_ = path; }
    // The delay of the clipboard command, in milliseconds.
    void setClipboardDelay(int milliseconds) { clipboardDelayMs_ = milliseconds; }

private:
    bool googleChosen() const;
    bool passesGoogleCheck();
    QString runCitationScript(const QString& path, const QString& bundleIdentifier, bool& ran);

    platform::UserDefaults& ud_;
    ContactRecord& record_;
    TextPreparation& preparation_;
    Seams seams_;
    CaptureHooks& hooks_;
    QString citationFolder_;
    QString genericScript_;
    int clipboardDelayMs_ = 250;
    QObject timerContext_;
};

} // namespace carvello::capture
