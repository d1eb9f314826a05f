/*
 * Runs one SMS update over a fake store of six recipients and stops it partway with the panel's
 * Stop button. The component files the recipients in the store one by one, and the store notes
 * what the panel shows at that moment. The click goes from the panel's callback to smsStop on the
 * component, after which the run returns a report marked as stopped.
 */
#include "stores/smspanel/SmsPanelWindow.h"

#include "platform/UserDefaults.h"
#include "stores/SmsComponent.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using stores::SmsRecipient;

struct Store : stores::SmsRecipientStore {
    QList<SmsRecipient> smsRecipients(const QString&) override
    {
        QList<SmsRecipient> list;
        for (const char* first : {"A", "B", "C", "D", "E", "F"})
            list.append({first, "Lee", first, {"617 555 1212"}});
        return list;
    }
    QStringList emailAddresses(const SmsRecipient&) override { return {}; }
    void fileSmsAddress(const SmsRecipient& recipient, const QString&, const QString&) override
    {
        filed << recipient.identifier;
        if (onFile)
            onFile(recipient);
        // Noted after onFile has run and before control returns to the component, so an entry
        // shows the panel as it stands for this recipient.
        if (panel)
            seen << QString("%1/%2 %3 %4")
                        .arg(panel->progressBar()->value())
                        .arg(panel->progressBar()->maximum())
                        .arg(panel->isVisible() ? "shown" : "hidden", panel->messageLine()->text());
    }
    QStringList filed;
    QStringList seen;
    stores::SmsPanelWindow* panel = nullptr;
    std::function<void(const SmsRecipient&)> onFile;
};

// A click on Stop while a recipient is processed ends the update before the next one.
TEST(SmsPanelWindowTest, StopButtonEndsTheRunningUpdate)
{
    TempHome home;
    platform::UserDefaults ud(home.filePath("prefs.plist"));
    RecordingScriptHost host;
    host.loadable << "/lookup";
    ud.setStringForKey("/lookup", stores::SmsGatewayLookup::kProgramKey);
    for (int i = 0; i < 6; ++i)
        host.answer(platform::AppleEventDescriptor::descriptorWithString("@txt.example.net"));

    // The component is built with the panel, yet the panel's callback needs the component. The
    // pointer closes that circle and must be set before the run starts.
    stores::SmsComponent* running = nullptr;
    stores::SmsPanelWindow panel([&] { running->smsStop(); });
    stores::SmsComponent sms(ud, host, stores::SmsGatewayLookup::kIgnoredResponses, panel, {});
    running = &sms;
    Store store;
    store.panel = &panel;
    store.onFile = [&](const SmsRecipient& recipient) {
        // The click is queued, so it is not handled inside this call: C is still filed before the
        // run ends.
        if (recipient.identifier == "B")
            QMetaObject::invokeMethod(panel.stopButton(), "click", Qt::QueuedConnection);
    };

    const stores::SmsRunReport report = sms.smsEntourage(store, "All Contacts");
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(store.filed, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(store.seen.first(), "1/6 shown Checking mobile phone numbers for: A Lee");
    EXPECT_EQ(store.seen.last(), "3/6 shown Checking mobile phone numbers for: C Lee");
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace carvello::testing
