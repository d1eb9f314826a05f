#pragma once

#include "capture/CaptureSeams.h"

#include <QString>
#include <QStringList>

namespace carvello::platform {
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {

// The carrier gateway of a mobile number, answered by a program the user names in the setting
// "smsLookupProgram" (none by default: then there is no lookup). The program runs as a handler
// call through the script host: no shell, the handler name "smslookup" as its argument, the ten
// digits as a JSON array on standard input, the gateway text (such as "@txt.example.net") or one
// of the ignored replies on standard output, within the host's time limit.
class SmsGatewayLookup final : public capture::SmsLookup {
public:
    static inline const QString kProgramKey = QStringLiteral("smsLookupProgram");
    static inline const QString kHandler = QStringLiteral("smsLookup");
    // The name the lookup's alerts give it.
    static inline const QString kScriptName = QStringLiteral("smsForMobile");
    // Replies of a lookup that are not gateway texts.
    static inline const QStringList kIgnoredResponses = {QStringLiteral("No Results Found"),
                                                         QStringLiteral("Invalid Mobile Number"),
                                                         QStringLiteral("Unexpected")};
    // How long one lookup may take before it is ended, in the program's own host.
    static constexpr int kTimeLimitMs = 15000;

    // What one lookup gave.
    struct Reply {
        QString gateway; // the text answered; "" when there is none
        QString failure; // null when the lookup ran well, else the alert's message
        QString detail;  // the alert's smaller text
        bool failed() const { return !failure.isNull(); }
    };

    SmsGatewayLookup(const platform::UserDefaults& ud, platform::ScriptHost& host, QStringList ignoredResponses);

    // True when the setting names a program.
    bool hasLookup() const;
    // Runs the lookup for the ten digits of the number and shows no alert. A number without ten
    // digits asks nothing and answers "".
    Reply lookup(const QString& phone);

    // The gateway text for the number, or ""; a failed lookup shows its modal alert. Without a
    // lookup program nothing runs and the log says so once.
    QString smsValueForPhone(const QString& phone) override;
    QStringList ignoredSMSResponses() const override { return ignored_; }

    // The alert that says there is no lookup program.
    static void showNoLookupAlert();

private:
    const platform::UserDefaults& ud_;
    platform::ScriptHost& host_;
    QStringList ignored_;
    bool toldNoLookup_ = false;
};

} // namespace carvello::stores
