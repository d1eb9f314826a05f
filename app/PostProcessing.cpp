/*
 * Offers the scripts of one folder for choice and runs the chosen one with a contact's data.
 * buildScriptsMenu turns file names into the names offered; executeScript takes the name from the
 * contact, not from the settings, finds its file with scriptPathForName, flattens the contact with
 * postProcessRecord and hands both to the script host. The result is boiled down to one text:
 * empty means success, anything else is shown in an alert and returned.
 */
#include "app/PostProcessing.h"

#include "platform/AppleEventDescriptor.h"
#include "platform/ScriptHost.h"
#include "platform/UserDefaults.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/VoruDori.h"

#include <QDir>
#include <QFileInfo>

namespace carvello::app {

namespace {

// Compared with the case of the letters and without the dot, so a file ending in ".TXT" is not
// offered.
const QStringList kAcceptedExtensions = {QStringLiteral("app"), QStringLiteral("applescript"), QStringLiteral("scpt"),
                                         QStringLiteral("text"), QStringLiteral("txt")};
// The order decides between files that share a name: with both "Mail.app" and "Mail.scpt" in the
// folder, "Mail" means the scpt file.
const QStringList kTriedExtensions = {QStringLiteral("scpt"), QStringLiteral("app"), QStringLiteral("text"),
                                      QStringLiteral("applescript"), QStringLiteral("txt")};
const QString kWordMerge = QStringLiteral("Word_MergeScript.applescript");
const QString kPagesMerge = QStringLiteral("Pages_MergeScript.applescript");

const char* const kContactKeys[] = {"org", "job", "smsEmail", "mobilePhone", "workPhone", "workEmail",
    "workFaxPhone", "workURL", "workIM", "workIMType", "homePhone", "homeEmail", "homeFaxPhone", "homeURL",
    "homeIM", "homeIMType"};

} // namespace

PostProcessing::PostProcessing(platform::UserDefaults& ud, platform::ScriptHost& host, QString scriptFolder,
                               InstalledTest isInstalled)
    : ud_(ud), host_(host), folder_(std::move(scriptFolder)), isInstalled_(std::move(isInstalled))
{
}

void PostProcessing::buildScriptsMenu()
{
    const QDir dir(folder_);
    if (!dir.exists())
        return;
    // Folders are listed along with files because an application bundle (.app) is a folder.
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // This order is the one offered for choice, and its first name becomes the default below.
    // Ignoring case puts "archive" before "Backup" and "Backup" before "copy".
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList names;
    for (const QString& entry : entries) {
        if (entry.startsWith(u'.'))
            continue;
        // Only the text of the name is taken apart here, so the missing folder path does not
        // matter.
        const QFileInfo info(entry);
        if (!kAcceptedExtensions.contains(info.suffix()))
            continue;
        // A merge script is offered only when the test confirms its application; with no test
        // given it counts as not installed.
        if (entry == kWordMerge && !(isInstalled_ && isInstalled_(QStringLiteral("com.microsoft.word"))))
            continue;
        if (entry == kPagesMerge && !(isInstalled_ && isInstalled_(QStringLiteral("com.apple.iWork.pages"))))
            continue;
        names << info.completeBaseName();
    }
    setScriptNames(names);
    if (!names.isEmpty() && ud_.stringForKey(QStringLiteral("postProcessScriptName")).isEmpty())
        ud_.setStringForKey(names.first(), QStringLiteral("postProcessScriptName"));
}

QVariantMap PostProcessing::postProcessRecord(const QVariantMap& contact)
{
    QVariantMap record;
    // A missing dictionary converts to an empty map, so it adds nothing to the record. The same
    // holds for the addresses below.
    const QVariantMap name = contact.value(QStringLiteral("nameDict")).toMap();
    for (auto it = name.cbegin(); it != name.cend(); ++it) {
        if (it.key() == u"first")
            record.insert(QStringLiteral("firstname"), it.value());
        else if (it.key() == u"last")
            record.insert(QStringLiteral("lastname"), it.value());
        else
            record.insert(it.key().toLower(), it.value());
    }
    // The side goes before the lower-cased key: "City" in "workAddrDict" becomes "workcity", and
    // in "homeAddrDict" "homecity", so the two addresses cannot overwrite each other.
    for (const char* side : {"work", "home"}) {
        const QVariantMap address = contact.value(QString::fromLatin1(side) + QStringLiteral("AddrDict")).toMap();
        for (auto it = address.cbegin(); it != address.cend(); ++it)
            record.insert(QString::fromLatin1(side) + it.key().toLower(), it.value());
    }
    for (const char* key : kContactKeys) {
        const QString k = QString::fromLatin1(key);
        // The test is for the key, not its content: an empty value still reaches the script, under
        // a key such as "workimtype" for "workIMType".
        if (contact.contains(k))
            record.insert(k.toLower(), contact.value(k));
    }
    return record;
}

QString PostProcessing::scriptPathForName(const QString& name) const
{
    // A name that brings its extension is not looked up on disk; executeScript asks the host about
    // the path before running it.
    if (!QFileInfo(name).suffix().isEmpty())
        return folder_ + u'/' + name;
    QString path;
    for (const QString& extension : kTriedExtensions) {
        path = folder_ + u'/' + name + u'.' + extension;
        if (QFileInfo::exists(path))
            break;
    }
    return path;
}

QString PostProcessing::executeScript(const QVariantMap& contact)
{
    const QString name = contact.value(QStringLiteral("postProcessScriptName")).toString();
    const QString smallText = QStringLiteral("This error occurred while executing '%1'").arg(name);
    // The script's own name stays inside the scripts folder.
    const QString safeName = QFileInfo(name).fileName();
    const QString path = scriptPathForName(safeName);

    const platform::AppleEventDescriptor record = utilities::AppleScriptTool::descriptorWithDictionary(postProcessRecord(contact));
    // The record travels as the single parameter of the handler call.
    const platform::AppleEventDescriptor event
        = utilities::AppleScriptTool::callSubParams(QStringLiteral("runCarvelloScript"), {record});
    platform::ScriptRun run;
    // A name with a folder part is refused, not shortened: "../Mail" gives the file name "Mail",
    // which differs from the name asked for. Such a refusal becomes a failed run, so it is
    // reported the same way as a failure from the host.
    if (safeName.isEmpty() || safeName != name || !host_.canLoadScript(path))
        run = platform::ScriptRun::failure(QStringLiteral("The script \"%1\" cannot be loaded.").arg(name),
                                           platform::ScriptError::HandlerFailed);
    else
        run = host_.executeAppleEvent(path, event);

    QString outcome;
    const platform::FourCharCode type = run.result.descriptorType();
    // Errors are sorted out before the type is looked at. A valid result that comes with error
    // information counts as a failure too.
    if (!run.result.isValid() || !run.errorInfo.isEmpty()) {
        outcome = run.errorInfo.value(platform::kScriptErrorMessage).toString();
        // An empty outcome would read as success, so an error without a message gets a general
        // text.
        if (outcome.isEmpty())
            outcome = QStringLiteral("AppleScript Error");
    } else if (type == platform::DescType::Null) {
        outcome = QStringLiteral("Script return value is NULL!");
    } else if (type == platform::DescType::UnicodeText || type == platform::DescType::UTF8Text
               || type == platform::DescType::Text) {
        const QString answer = run.result.stringValue();
        // The match is exact: "success" in small letters is reported as "Script returned:
        // success".
        if (answer != QLatin1String("Success"))
            outcome = QStringLiteral("Script returned: %1").arg(answer);
    } else {
        outcome = QStringLiteral("Script returned an UNEXPECTED type!");
    }
    if (!outcome.isEmpty())
        utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(outcome, smallText,
                                                                                          QStringLiteral("OK"));
    return outcome;
}

} // namespace carvello::app
