#pragma once

#include "capture/CaptureSeams.h"

#include <QString>
#include <QVariantMap>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

class ContactRecord;

// A phone value of the result as the record keeps it: the engine's number laid out by the stored
// formats (when asked), unless the number was typed with "+" or the formats give nothing new, when
// it stays as found (cleaned). An extension ("x", "ext", "ext." or "extension" after the digits,
// any case, followed by digits) stays after the laid-out number and a space.
QString phoneValueForRecord(const QString& value, bool useABPhoneFormats, const PhoneFormatter& format);

// Where a real extension mark of a phone text starts; -1 when it has none ("fax" and "Box" are
// no marks).
qsizetype extensionMarkPosition(const QString& phone);

// The result's keys set into the record key path by key path: streets into two lines, web
// addresses with "////" made "//", phones laid out. True when the result carried an e-mail key.
bool applyResultKeys(const QVariantMap& result, QVariantMap& record, bool useABPhoneFormats,
                     const PhoneFormatter& format);

// The opportunity-name placeholders ("%*First", "%*Last", "%*Org") filled from the result,
// apostrophes removed.
void fillOpportunityName(QVariantMap& record, const QVariantMap& result);

// Organisation and job split at " at " when one of them is empty.
void splitOrganizationAndJob(QVariantMap& record);

// Applies extraction results to contact records: the single contact in place, tab-data rows into
// one record each (deep copies of the template).
class ResultApplication {
public:
    ResultApplication(platform::UserDefaults& ud, ContactRecord& record, ContactAnalyzer& analyzer,
                      PhoneFormatter format, SmsLookup& sms);

    void processSingleContact();
    void processRowStrings();
    // The rows when the capture is tab data, else the single contact.
    void processExpressString();

    // The finishing steps on one record after its keys were applied: organisation and job, the
    // notes, the e-mail fallbacks, the SMS address and the nickname.
    void finishRecord(QVariantMap& record, bool hadEmail);

private:
    platform::UserDefaults& ud_;
    ContactRecord& record_;
    ContactAnalyzer& analyzer_;
    PhoneFormatter format_;
    SmsLookup& sms_;
};

} // namespace carvello::capture
