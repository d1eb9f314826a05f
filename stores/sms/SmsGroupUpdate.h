#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace carvello::stores {

class SmsGatewayLookup;

// One contact of a group update, as its store names it.
struct SmsRecipient {
    QString firstName;
    QString lastName;
    QString identifier;       // the store's own name for the contact
    QStringList mobilePhones; // as the store holds them
};

// A store whose contacts get SMS e-mail addresses.
class SmsRecipientStore {
public:
    virtual ~SmsRecipientStore() = default;
    // The contacts with a mobile number of a recipient-list entry (a group, a category or one of
    // the pseudo names), in the store's order.
    virtual QList<SmsRecipient> smsRecipients(const QString& groupName) = 0;
    // The contact's e-mail addresses now.
    virtual QStringList emailAddresses(const SmsRecipient& recipient) = 0;
    // Files the address of one of its numbers under the store's SMS label.
    virtual void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) = 0;
    // After the last recipient (the address book is saved once).
    virtual void finishSmsRun() {}
    // The message line while the recipient is looked at.
    virtual QString progressMessage(const SmsRecipient& recipient) const;
    // The message line before the first recipient; "" leaves it empty.
    virtual QString startMessage() const { return {}; }
};

// The SMS progress panel as a group update drives it.
class SmsProgress {
public:
    virtual ~SmsProgress() = default;
    // Carvello to the front, the bar from 0 to count at 0, the panel in front.
    virtual void begin(int count) = 0;
    // The bar at value and the message line, both redrawn at once; a stop asked for meanwhile
    // reaches the update through smsStop.
    virtual void advance(int value, const QString& message) = 0;
    // The panel ordered out.
    virtual void end() = 0;
};

// No panel to show: the update runs unseen.
class NoSmsPanel final : public SmsProgress {
public:
    void begin(int) override {}
    void advance(int, const QString&) override {}
    void end() override {}
};

// What one group update did.
struct SmsRunReport {
    int recipients = 0; // contacts the store gave
    int checked = 0;    // contacts looked at before the end or the stop
    int filed = 0;      // addresses filed
    int failures = 0;   // numbers whose lookup failed
    bool stopped = false;
};

// The frame every group update shares: the recipients of the chosen entry, one by one with the
// progress panel, each mobile number looked up and its SMS address filed when the contact does not
// hold it yet. A stop takes effect before the next recipient. Failed lookups do not stop the run:
// they are counted and told in one alert at the end.
class SmsGroupUpdate {
public:
    SmsGroupUpdate(SmsGatewayLookup& lookup, SmsProgress& progress, std::function<void()> beep);

    // Without a lookup program: the alert that says so. Without recipients: a beep.
    SmsRunReport run(SmsRecipientStore& store, const QString& groupName);

    // The stop button: 1 asks a running update to stop.
    void smsStop() { smsBreak_ = 1; }
    int smsBreak() const { return smsBreak_; }
    void setSmsBreak(int value) { smsBreak_ = value; }
    bool isRunning() const { return running_; }

private:
    SmsGatewayLookup& lookup_;
    SmsProgress& progress_;
    std::function<void()> beep_;
    int smsBreak_ = 0;
    bool running_ = false;
};

} // namespace carvello::stores
