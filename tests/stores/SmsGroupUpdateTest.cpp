/*
 * Runs the SMS address update over an address book, an Entourage script and a small store made for
 * the test, and checks what is filed, counted and told to the user. SmsComponent goes through the
 * recipients of a group, asks the lookup for the domain that belongs to a mobile number, and files
 * the resulting address if the contact lacks it. The address-book test uses a real shell script as
 * the lookup and khard as an independent reader of the cards. The other tests use
 * RecordingScriptHost, where queued answers have to stand in the order in which the run asks for
 * them.
 */
#include "stores/SmsComponent.h"
#include "stores/sms/SmsRecipientStores.h"

#include "platform/ABGlobals.h"
#include "platform/ABMultiValue.h"
#include "platform/AddressBook.h"
#include "platform/LinuxScriptHost.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"
#include "utilities/VoruDori.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace platform;
using stores::SmsGatewayLookup;
using stores::SmsRecipient;

// Handed to the component as the lookup replies to ignore. None of the lookup answers set up in
// these tests is one of them.
const QStringList kIgnored = {"No Results Found", "Invalid Mobile Number", "Unexpected"};

// Records the panel's calls as text and can run a test's own code in the middle of a run.
// onAdvance is called after the line is written and may stay empty.
struct Progress : stores::SmsProgress {
    void begin(int count) override { journal << QString("begin %1").arg(count); }
    void advance(int value, const QString& message) override
    {
        journal << QString("%1 %2").arg(value).arg(message);
        if (onAdvance)
            onAdvance(value);
    }
    void end() override { journal << "end"; }
    QStringList journal;
    std::function<void(int)> onAdvance;
};

// Writes an executable shell script that reads the mobile number from standard input into $number
// before the given body runs. A second call with the same home replaces the first script.
QString writeProgram(const TempHome& home, const QString& body)
{
    const QString path = home.filePath("lookup.sh");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(("#!/bin/sh\nnumber=$(cat)\n" + body + "\n").toUtf8());
    // Closed before it is used, because Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// home comes before ud because the settings file lies in it. The alert presenter is a static
// pointer to alerts, so the destructor resets it while alerts still exists.
class SmsGroupUpdateTest : public ::testing::Test {
protected:
    SmsGroupUpdateTest() : ud(home.filePath("prefs.plist")) { utilities::VoruDori::setAlertPresenter(&alerts); }
    ~SmsGroupUpdateTest() override { utilities::VoruDori::setAlertPresenter(nullptr); }

    TempHome home;
    UserDefaults ud;
    RecordingAlerts alerts;
    Progress progress;
    int beeps = 0;
};

// A run over an address-book group: each new address goes into the person's card under the SMS
// label, replacing an older one of the same number; a card that holds the address is left alone;
// the failed lookups are told once, at the end; khard reads the result.
TEST_F(SmsGroupUpdateTest, AddressBookGroupFilesIntoTheCards)
{
    const QString folder = home.filePath("book");
    {
        AddressBook book(folder);
        // The group is shared with the book, so members added by the lambda after addRecord are
        // still part of what save() writes.
        auto team = std::make_shared<ABGroup>("team-uid");
        team->setValueForProperty(QString("Team"), kABGroupNameProperty);
        book.addRecord(team);
        const auto person = [&](const QString& uid, const QString& first, const QString& mobile, const QStringList& emails) {
            auto p = std::make_shared<ABPerson>(uid);
            p->setValueForProperty(first, kABFirstNameProperty);
            p->setValueForProperty(QString("Lee"), kABLastNameProperty);
            ABMultiValue phones;
            phones.addValueWithLabel(mobile, kABPhoneMobileLabel);
            p->setValueForProperty(QVariant::fromValue(phones), kABPhoneProperty);
            if (!emails.isEmpty()) {
                ABMultiValue addresses;
                for (const QString& email : emails)
                    addresses.addValueWithLabel(email, kABWorkLabel);
                p->setValueForProperty(QVariant::fromValue(addresses), kABEmailProperty);
            }
            book.addRecord(p);
            team->addMember(p);
        };
        // Each person stands for one outcome. Ann holds an older address of the same number, with
        // the country code in front. Bob holds the very address the lookup leads to. Cy's number
        // has seven digits, which is too few. Dee's and Eve's numbers contain 99, on which the
        // script fails.
        person("ann", "Ann", "+1 (617) 555-1212", {"16175551212@old.example", "ann@x.org"});
        person("bob", "Bob", "617 555 0000", {"6175550000@txt.example.net"});
        person("cy", "Cy", "555 1212", {});
        person("dee", "Dee", "617 555 9999", {});
        person("eve", "Eve", "617 555 9998", {});
        // The book is saved and closed at the end of this block. The run opens the folder anew, so
        // it works from what is on disk.
        ASSERT_TRUE(book.save());
    }
    ud.setStringForKey("sms", "smsLabel");
    // smsAddressBook is called without a group name below, so the stored choice decides whom it
    // reaches.
    ud.setStringForKey("Team", "currentSMSGroupName");
    // Numbers with 99 in them write to standard error and exit with 1; the rest get a domain. Cy's
    // number would get one too, so a filed count of 1 shows that his number did not lead to an
    // address.
    ud.setStringForKey(writeProgram(home, "case \"$number\" in *99*) echo 'gateway down' >&2; exit 1;; esac\n"
                                          "echo '@txt.example.net'"),
                       SmsGatewayLookup::kProgramKey);
    LinuxScriptHost host;
    stores::SmsComponent sms(ud, host, kIgnored, progress, [this] { ++beeps; });

    AddressBook book(folder);
    const stores::SmsRunReport report = sms.smsAddressBook(book);
    // The five are one filed, one who holds the address, one number that is too short and two
    // failed lookups.
    EXPECT_EQ(report.checked, 5);
    EXPECT_EQ(report.filed, 1);
    EXPECT_EQ(report.failures, 2);
    EXPECT_EQ(progress.journal.first(), "begin 5");
    EXPECT_TRUE(progress.journal.contains("1 Checking mobile phone numbers for: Ann Lee"));
    EXPECT_EQ(progress.journal.last(), "end");
    // Two failures make one alert, and what the script wrote to standard error becomes its detail
    // text.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].message, "The SMS lookup failed for 2 mobile numbers.");
    EXPECT_EQ(alerts.shown[0].informativeText, "gateway down");
    EXPECT_EQ(beeps, 0);

    // khard is optional. The checks above have already run when the test is skipped here.
    const QString khard = QStandardPaths::findExecutable("khard");
    if (khard.isEmpty())
        GTEST_SKIP() << "khard is not installed";
    const QString config = home.filePath("khard.conf");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[addressbooks]\n[[carvello]]\npath = " + folder + "\n\n[general]\neditor = /bin/true\n"
                "merge_editor = /bin/true\n")
                   .toUtf8());
    file.close();
    QProcess process;
    process.start(khard, {"-c", config, "email", "--parsable", "--remove-first-line"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted so that the comparison does not depend on the order in which khard lists the cards.
    lines.sort();
    // Ann's old.example address is gone and her private one is untouched. Bob's keeps its WORK
    // label, which shows that his card was left as it was.
    EXPECT_EQ(lines.join('\n').toStdString(), QStringList({"6175550000@txt.example.net\tBob Lee\tINTERNET, WORK",
                                  "6175551212@txt.example.net\tAnn Lee\tsms, INTERNET",
                                  "ann@x.org\tAnn Lee\tINTERNET, WORK"}).join('\n').toStdString());
}

TEST_F(SmsGroupUpdateTest, StopBeforeTheNextRecipient)
{
    // Supplies eight recipients with the identifiers 1 to 8 and the numbers 617 555 0001 to 617
    // 555 0008. It reports no addresses held, so each successful lookup leads to a filing that can
    // be counted.
    struct Store : stores::SmsRecipientStore {
        QList<SmsRecipient> smsRecipients(const QString&) override
        {
            QList<SmsRecipient> list;
            for (int i = 1; i <= 8; ++i)
                list.append({QString("P%1").arg(i), "", QString::number(i), {QString("617 555 000%1").arg(i)}});
            return list;
        }
        QStringList emailAddresses(const SmsRecipient&) override { return {}; }
        void fileSmsAddress(const SmsRecipient& r, const QString&, const QString& address) override
        {
            filed << r.identifier + " " + address;
        }
        void finishSmsRun() override { finished = true; }
        QStringList filed;
        bool finished = false;
    } store;
    RecordingScriptHost host;
    host.loadable << "/lookup";
    ud.setStringForKey("/lookup", SmsGatewayLookup::kProgramKey);
    // The first run takes five of these answers. The second run is therefore judged by its checked
    // count and its stopped flag, not by what it files.
    for (int i = 0; i < 8; ++i)
        host.answer(AppleEventDescriptor::descriptorWithString("@gw.example"));
    stores::SmsComponent sms(ud, host, kIgnored, progress, {});
    // Stops the run from inside it, as a user at the panel would. The request comes while the
    // fifth recipient is in progress; that one is still completed and the sixth is not begun.
    progress.onAdvance = [&](int value) {
        if (value == 5)
            sms.smsStop();
    };
    const stores::SmsRunReport report = sms.smsEntourage(store, "Clients");
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.checked, 5);
    EXPECT_EQ(store.filed.size(), 5);
    EXPECT_EQ(store.filed.last(), "5 6175550005@gw.example");
    // A stopped run must still finish the store, so that a store which collects its changes gets
    // the chance to write them.
    EXPECT_TRUE(store.finished);
    EXPECT_EQ(host.handlerCalls.size(), 5u);

    // The next run starts afresh.
    progress.onAdvance = {};
    // The hook is removed first, or it would stop this run at 5 as well. Reaching 8 shows that the
    // stop request does not outlast its run.
    const stores::SmsRunReport again = sms.smsEntourage(store, "Clients");
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(again.checked, 8);
}

TEST_F(SmsGroupUpdateTest, NoRecipientsOrNoLookup)
{
    RecordingScriptHost host;
    host.loadable << "/lookup";
    // Built before the lookup program is set. The second call below uses the same component, so
    // the setting has to be read at each run.
    stores::SmsComponent sms(ud, host, kIgnored, progress, [this] { ++beeps; });
    AddressBook book(home.filePath("book"));

    // No lookup program: the user is told, nothing else.
    EXPECT_EQ(sms.smsAddressBook(book, "All Contacts").recipients, 0);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].message, "There is no SMS lookup.");
    EXPECT_EQ(beeps, 0);

    // Nobody with a mobile number: a beep and no panel.
    ud.setStringForKey("/lookup", SmsGatewayLookup::kProgramKey);
    // The book is empty, so the run ends before begin(): the journal stays empty and the one alert
    // is still that of the first call.
    sms.smsAddressBook(book, "All Contacts");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(progress.journal.isEmpty());
    EXPECT_EQ(alerts.shown.size(), 1);
}

// Entourage's recipients come from the handlers of its compiled script; an address the contact
// holds already is not sent again.
TEST_F(SmsGroupUpdateTest, EntourageCategory)
{
    RecordingScriptHost host;
    host.loadable << "/lookup" << "/entourageScripts";
    ud.setStringForKey("/lookup", SmsGatewayLookup::kProgramKey);
    const auto text = [](const QString& value) { return AppleEventDescriptor::descriptorWithString(value); };
    const auto list = [&](const QStringList& values) {
        AppleEventDescriptor descriptor = AppleEventDescriptor::listDescriptor();
        // Apple event lists count from 1, hence i + 1.
        for (qsizetype i = 0; i < values.size(); ++i)
            descriptor.insertDescriptorAtIndex(text(values[i]), i + 1);
        return descriptor;
    };
    // The answers are taken in turn, so this order is the order of calls: the recipients, then for
    // a contact the lookup, the addresses held and, if one is missing, the adding. The fields are
    // first name, last name, number and id, parted by ":#:". "broken line" lacks them and is
    // dropped, which leaves 2 recipients.
    host.answer(list({"Ann:#:Lee:#:+1 617 555 1212:#:G\"1", "broken line", "Bob:#:Ray:#:617 555 0000:#:G2"}));
    host.answer(text("@txt.example.net")); // Ann's lookup
    host.answer(list({"ann@x.org"}));
    host.answer(AppleEventDescriptor::nullDescriptor()); // the added address
    host.answer(text("@txt.example.net")); // Bob's lookup
    host.answer(list({"6175550000@txt.example.net"}));

    stores::EntourageSmsRecipients entourage(platform::CompiledScript::load("/entourageScripts"));
    stores::SmsComponent sms(ud, host, kIgnored, progress, {});
    const stores::SmsRunReport report = sms.smsEntourage(entourage, "No Assigned Category");
    EXPECT_EQ(report.recipients, 2);
    EXPECT_EQ(report.filed, 1);
    EXPECT_EQ(host.handlerCalls.front().second.paramDescriptorForKeyword(AECode::DirectObject).descriptorAtIndex(1).stringValue(),
              "-1");
    // One script was run, for Ann; Bob holds his address. The quote in her id G"1 has to be
    // escaped, or it would end the AppleScript string early.
    EXPECT_EQ(host.sources,
              QStringList{"tell application \"Microsoft Entourage\" to make new email address at (first contact whose "
                          "GUID is \"G\\\"1\") with properties {label:other, contents:\"6175551212@txt.example.net\"}"});

    // The two fixed entries of the list become the numbers that the script expects, and another
    // name is passed on unchanged.
    const struct {
        const char* entry;
        const char* argument;
    } arguments[] = {{"All Contacts", "0"}, {"No Assigned Category", "-1"}, {"Clients", "Clients"}};
    for (const auto& a : arguments)
        EXPECT_EQ(stores::EntourageSmsRecipients::categoryArgument(a.entry), a.argument);
}

} // namespace
} // namespace carvello::testing
