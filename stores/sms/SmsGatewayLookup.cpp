/*
 * Turns a phone number into a gateway text by running the user's program through the script host
 * and sorting its result into an answer or a failure. lookup does the work and reports failures
 * only in its Reply, which lets a caller with many numbers gather them. smsValueForPhone wraps it
 * for a single number and shows the alert itself.
 */
#include "stores/sms/SmsGatewayLookup.h"

#include "platform/AppleEventDescriptor.h"
#include "platform/ScriptHost.h"
#include "platform/UserDefaults.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::stores {

namespace {

using platform::AppleEventDescriptor;
namespace DescType = platform::DescType;

// The kind is tested as well as the type, so a descriptor that is not plain is refused even when
// its type code is one of the text types.
bool isText(const AppleEventDescriptor& result)
{
    const platform::FourCharCode type = result.descriptorType();
    return result.kind() == AppleEventDescriptor::Kind::Plain
           && (type == DescType::UnicodeText || type == DescType::UTF8Text || type == DescType::Text);
}

} // namespace

SmsGatewayLookup::SmsGatewayLookup(const platform::UserDefaults& ud, platform::ScriptHost& host,
                                   QStringList ignoredResponses)
    : ud_(ud), host_(host), ignored_(std::move(ignoredResponses))
{
}

// The setting is trimmed, so one that holds only spaces counts as no program.
bool SmsGatewayLookup::hasLookup() const { return !ud_.stringForKey(kProgramKey).trimmed().isEmpty(); }

SmsGatewayLookup::Reply SmsGatewayLookup::lookup(const QString& phone)
{
    // failed() tests failure for null, not for empty, so failure must stay a null string until
    // something goes wrong. Gateway and detail start as empty strings.
    Reply reply{QStringLiteral(""), {}, QStringLiteral("")};
    // The digits are checked before the program: a number that yields none gives an empty reply
    // that is not a failure, even when no program is set.
    const QString digits = capture::smsLookupDigits(phone);
    if (digits.isEmpty())
        return reply;
    const QString program = ud_.stringForKey(kProgramKey).trimmed();
    if (program.isEmpty()) {
        reply.failure = QStringLiteral("There is no SMS lookup.");
        return reply;
    }
    if (!host_.canLoadScript(program)) {
        reply.failure = QStringLiteral("The SMS lookup program \"%1\" cannot be run.").arg(program);
        return reply;
    }
    const platform::ScriptRun run = host_.executeAppleEvent(
        program, utilities::AppleScriptTool::callSubParams(kHandler, {AppleEventDescriptor::descriptorWithString(digits)}));
    if (!run.errorInfo.isEmpty() || !run.result.isValid()) {
        // The fallback text is needed because an error without a message would leave failure null,
        // and failed() would then answer false.
        const QString message = run.errorInfo.value(platform::kScriptErrorMessage).toString();
        reply.failure = message.isEmpty() ? QStringLiteral("The SMS lookup failed.") : message;
    } else if (run.result.descriptorType() == DescType::Null) {
        reply.failure = QStringLiteral("Script return value is NULL!");
    } else if (isText(run.result)) {
        // The text is passed on as it came. Replies listed in ignored_ are not filtered here;
        // callers compare against ignoredSMSResponses.
        reply.gateway = run.result.stringValue();
    } else {
        reply.failure = QStringLiteral("Script returned an UNEXPECTED type!");
        reply.detail = utilities::format("Script:'%@' -> Type: %@ (%@)", kScriptName,
                                         platform::fourCharCodeText(run.result.descriptorType()),
                                         utilities::AppleScriptTool::objectFromAppleEventDescriptor(run.result).toString());
    }
    return reply;
}

QString SmsGatewayLookup::smsValueForPhone(const QString& phone)
{
    if (!hasLookup()) {
        if (!toldNoLookup_)
            utilities::Log::logAlways(QStringLiteral("No SMS lookup program is set: no SMS e-mail addresses are made."));
        // The flag is not reset, so the log line appears once per object, even if a program is set
        // and removed later.
        toldNoLookup_ = true;
        return QStringLiteral("");
    }
    const Reply reply = lookup(phone);
    if (reply.failed())
        utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(reply.failure, reply.detail,
                                                                                          QStringLiteral("OK"));
    return reply.gateway;
}

void SmsGatewayLookup::showNoLookupAlert()
{
    utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
        QStringLiteral("There is no SMS lookup."),
        QStringLiteral("Name the program that answers a mobile number's carrier gateway in the setting \"%1\".")
            .arg(kProgramKey),
        QStringLiteral("OK"));
}

} // namespace carvello::stores
