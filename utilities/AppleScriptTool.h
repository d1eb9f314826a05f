#pragma once

#include "platform/AppleEventDescriptor.h"
#include "platform/ScriptHost.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::utilities {

using platform::AppleEventDescriptor;
using platform::FourCharCode;

// A location and a length (unsigned 32-bit each); converts to a 'rang' descriptor.
struct AppleScriptRange {
    quint32 location = 0;
    quint32 length = 0;
    friend bool operator==(const AppleScriptRange&, const AppleScriptRange&) = default;
};

// The value that stands for an AppleScript null (a QVariant holding nullptr), distinct from the
// absent value (an invalid QVariant).
QVariant nullMarker();
bool isNullMarker(const QVariant& value);

// A value as the content of an AppleScript string literal: each backslash and each double quote
// preceded by a backslash. An absent text gives "".
QString appleScriptStringContent(const QString& value);

// The system's one way of talking to other applications through AppleScript and Apple events:
// script runs, descriptor/value conversion, handler-call events and application control. Holds no
// state. Scripts run through the standard script host (platform::ScriptHost); every call is
// synchronous; no operation throws. Log lines are written only when appLogLevel is above 0, except
// where an operation says otherwise. On this system the host runs commands to Carvello and handler
// calls on script files; scripts composed for other applications (Finder, Safari, System Events)
// fail there like any failed run, so their operations answer their failure values.
//
// Values: texts are QString; numbers keep their kind in the QVariant (bool, qint16, qint32, qint64,
// quint32, float, double, long double ...); dates QDateTime; lists QVariantList; dictionaries
// QVariantMap; the null marker nullMarker(); raw bytes QByteArray; ranges AppleScriptRange; a
// descriptor may travel as a QVariant of AppleEventDescriptor. "No descriptor" (nil) is an invalid
// AppleEventDescriptor.
class AppleScriptTool {
public:
    // ---- Script runs: each compiles and runs one source text. A run fails when the host gives no
    // result or error information; then the failure lines are logged and the failure value given.

    // Runs the source; the result is discarded.
    static void executeAppleScript(const QString& source);
    // stringFromAppleEventDescriptor of the result; the null text on a failed run.
    static QString getStringFromAppleScript(const QString& source);
    // integerFromAppleEventDescriptor of the result; -1 on a failed run.
    static qint32 getIntegerFromAppleScript(const QString& source);
    // booleanFromAppleEventDescriptor of the result; false on a failed run.
    static bool getBooleanFromAppleScript(const QString& source);
    // arrayFromAppleEventDescriptor of the result; empty (nil) on a failed run.
    static std::optional<QVariantList> getArrayFromAppleScript(const QString& source);
    // arrayOfDictionariesFromAppleEventDescriptor of the result; empty (nil) on a failed run.
    static std::optional<QVariantList> getArrayOfDictionariesFromAppleScript(const QString& source);
    // dictionaryFromAppleEventDescriptor of the result, an empty map when that is nil; empty (nil)
    // on a failed run.
    static std::optional<QVariantMap> getDictionaryFromAppleScript(const QString& source);
    // dateFromAppleEventDescriptor of the result; an invalid date on a failed run.
    static QDateTime getDateFromAppleScript(const QString& source);
    // objectFromAppleEventDescriptor of the result; an invalid QVariant on a failed run.
    static QVariant getObjectFromAppleScript(const QString& source);

    // ---- Descriptor to value. Every read checks the data length first; data too short for its
    // type reads as nothing found (nil, -1, false, "").

    // The value of a descriptor by its type: texts, booleans, the integer and real kinds, 'ldt '
    // dates, lists, records (user fields), 'enum' and 'type' codes (quint32), 'null' as the null
    // marker, any other type as its raw bytes; nil for no descriptor.
    static QVariant objectFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // Items 1 to count converted in order, nil items left out; no items give an empty list.
    static QVariantList arrayFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // The same walk with each item read as a dictionary; nil results left out.
    static QVariantList arrayOfDictionariesFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // The user fields of a record (item 1, labels and values alternating): nil when the descriptor
    // has no items, an empty map when item 1 holds none; a label without a value is left out.
    static std::optional<QVariantMap> dictionaryFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // The text of the six text types; "" (and a log line) for any other type.
    static QString stringFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // 'long', 'comp', 'magn', 'shor' as a signed 32-bit integer (low 32 bits); -1 otherwise.
    static qint32 integerFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // 'fals' false, 'true' true, 'bool' its value; false otherwise.
    static bool booleanFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);
    // The date of an 'ldt '; invalid when it cannot be converted or for another type.
    static QDateTime dateFromAppleEventDescriptor(const AppleEventDescriptor& descriptor);

    // ---- Value to descriptor. Nil (an invalid descriptor) where no descriptor can be made.

    // An empty record whose 'usrf' field holds userRecordDescriptorWithDictionary; an empty
    // dictionary gives a record with no fields.
    static AppleEventDescriptor descriptorWithDictionary(const QVariantMap& dictionary);
    // Nil or the null marker: 'null'; a number: descriptorWithNumber; a range: descriptorWithValue;
    // a text: 'utxt'; a list: descriptorWithArray; a dictionary: descriptorWithDictionary; a
    // descriptor: itself; anything else (dates, bytes ...): nil.
    static AppleEventDescriptor descriptorWithObject(const QVariant& value);
    // Nil for an empty list; else a list of descriptorWithObject of the elements in order (an
    // element without a descriptor becomes an empty list when it is one, else 'null').
    static AppleEventDescriptor descriptorWithArray(const QVariantList& array);
    // The number's native bytes under the type its kind gives: float 'sing' 4, double 'doub' 8,
    // long double 'ldbl', unsigned 8/16/32-bit 'magn' 4, signed 16-bit 'shor' 2, signed 32-bit
    // 'long' 4, 64-bit 'comp' 8, boolean or signed 8-bit 'bool' 1; nil for anything else.
    static AppleEventDescriptor descriptorWithNumber(const QVariant& number);
    // A range as 'rang' with start and stop (location + length) as unsigned 32-bit; nil for any
    // other value and for a range whose stop passes 32 bits.
    static AppleEventDescriptor descriptorWithValue(const QVariant& value);
    // A record with one field per four-character key holding descriptorWithObject of its value.
    static AppleEventDescriptor recordDescriptorWithDictionary(const QMap<FourCharCode, QVariant>& dictionary);
    // Nil for an empty dictionary; else a list alternating each key's text and descriptorWithObject
    // of its value (key at 1, value at 2 ...).
    static AppleEventDescriptor userRecordDescriptorWithDictionary(const QVariantMap& dictionary);

    // ---- Handler calls and compiled scripts.

    // The handler-call event ('ascr'/'psbr', null target, return id -1, transaction 0) with the
    // handler name in lower case under 'snam' and a list of the parameters, up to the first nil,
    // under '----' (no parameters: an empty list). The event is not sent.
    static AppleEventDescriptor callSubParams(const QString& handlerName, const QList<AppleEventDescriptor>& parameters);
    // The same event with the given descriptor as its direct parameter.
    static AppleEventDescriptor makeAppleEventParams(const QString& handlerName, const AppleEventDescriptor& parameterList);
    // The compiled script "ASCore" (resource folder "Scripts", type "scpt") loaded anew; empty
    // (nil) when it cannot be loaded.
    static std::optional<platform::CompiledScript> utilityEngine();
    static std::optional<platform::CompiledScript> iPhotoEngine();
    static std::optional<platform::CompiledScript> iTunesEngine();

    // ---- Application control. An application is found by its bundle identifier as the id of a
    // desktop file (platform::Workspace); values placed into script text are escaped.

    // Runs `tell application "<name>" to activate`; result and errors ignored, nothing logged.
    static void appToFront(const QString& applicationName);
    // When the application is installed, runs the script that activates it by identifier.
    static void appToFrontByIdent(const QString& bundleIdentifier);
    // True when a desktop file has the identifier and its program is an executable file; no
    // script runs. False for an absent or empty identifier.
    static bool isApplicationInstalled(const QString& bundleIdentifier);
    // True when installed and running (a bus name equal to the identifier, or a process of its
    // program); letter case aside, never a partial identifier.
    static bool isApplicationRunning(const QString& bundleIdentifier);
    // "False" when not installed, "True" when already running (not launched again), else "True"
    // when the program was started and "False" when it could not be.
    static QString launchApplication(const QString& bundleIdentifier);
    // getBooleanFromAppleScript of the script that quits the application by identifier.
    static bool quitApplication(const QString& bundleIdentifier);
    // The version the application's desktop file gives; "" when there is no such application or
    // version.
    static QString versionOfBundleIdentifier(const QString& bundleIdentifier);
    // Writes "is<Name>Installed", "is<Name>Running" (booleans) and "version<Name>" (text) with the
    // display name without blanks, and logs one line at every level.
    static void recordApplicationDefaults(const QString& bundleIdentifier, const QString& displayName,
                                          platform::UserDefaults& defaults);
    // Sets the file's comment (its "user.xdg.comment" attribute); on failure logs the message at
    // every level and answers false.
    static bool setFinderCommentsForFilePath(const QString& path, const QString& comments);
    // Sends the core event ('aevt' class) with the identifier to the system process without
    // waiting for a reply; the platform status, 0 on success.
    qint32 sendAppleEventToSystemProcess(quint32 eventID) const;
    // True when a Safari tab shows the contacts page (googleContactDomain, googleContactURLTag).
    static bool isGoogleContactsOpen(const platform::UserDefaults& defaults);
    // Opens or brings forward the contacts page in Safari as the settings useSafari,
    // launchSafari, isSafariRunning and newSafariTab ask; nothing when useSafari is off.
    static void manageSafari(const platform::UserDefaults& defaults);

private:
    enum class FailureLines { ErrorSource, ScriptSource, ScriptOnly, MessageOnly };
    static platform::ScriptRun runScript(const QString& source, const char* operation, FailureLines lines);
    static std::optional<platform::CompiledScript> loadASCore();
};

} // namespace carvello::utilities

Q_DECLARE_METATYPE(carvello::utilities::AppleScriptRange)
