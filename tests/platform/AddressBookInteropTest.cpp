// The folder layout is checked against real peers: python3-vobject (the library vdirsyncer and
// khard read cards with) and khard itself. Skipped where they are not installed.
#include "platform/AddressBook.h"

#include "support/MultiValues.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace carvello::platform;
using carvello::testing::multi;

namespace {

// CARVELLO_TEST_DATA_DIR has to be a string literal, since it is joined to the file name by
// literal concatenation. The tests call the script in three modes: "read" prints a folder's cards
// as JSON, "write" fills a folder with cards, and "yaml2json" converts its standard input.
const QString kPeerScript = QStringLiteral(CARVELLO_TEST_DATA_DIR "/vcard_peer.py");

// The defaults describe a program that could not be started. Check finished before exitCode, which
// says nothing about a program that did not end.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and blocks meanwhile, for at most 10 seconds to start and 60 to
// finish. A failed start returns the defaults instead of reporting a test failure, so the probe
// for Python can use it too.
ToolRun run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    ToolRun result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    // Closing the channel gives the program an end of file. Without it, a program that reads its
    // input to the end, as a converter does, would wait until the timeout.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A Python that has vobject: the system's first (the packages install there), else the one on PATH.
QString pythonWithVobject()
{
    // The static makes the probing happen once per test process. The result is kept even when it
    // is empty, so a missing vobject is not searched for again.
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
            // findExecutable gives an empty string when PATH has no python3.
            if (candidate.isEmpty() || !QFile::exists(candidate))
                continue;
            // Existing is not enough: an interpreter without the module ends this import with a
            // non-zero exit code, and the next candidate is tried.
            const ToolRun probe = run(candidate, {"-c", "import vobject"});
            if (probe.finished && probe.exitCode == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a failure
// the caller gets a document whose array() and object() are empty, so its own checks fail without
// a crash.
QJsonDocument json(const ToolRun& result)
{
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.constData();
    return document;
}

// Holds the characters that vCard text must escape: line break, comma, semicolon and backslash.
// The repeated part alone is 4 times 25, or 100 characters, beyond the 75 at which vCard lines are
// folded. It ends in a space, which has to survive as well.
const QString kNote = QStringLiteral("First line\nSecond, with a comma; a semicolon and a \\ backslash. ")
    + QStringLiteral("Long enough to be folded ").repeated(4);

// Ties one property to the two names under which the peers report it.
struct InstantCase {
    QString property;
    QString cardName;   // as vobject names the line
    QString khardName;  // as the khard configuration names it
};
// Shared by the sample book and both reading tests, so a row added here is written, looked up
// through vobject and entered in the khard configuration. In these rows the card name is the khard
// name in capitals after "X-", as in GTalk and X-GTALK.
const InstantCase kInstant[] = {
    {kABAIMInstantProperty, "X-AIM", "AIM"},       {kABJabberInstantProperty, "X-JABBER", "Jabber"},
    {kABICQInstantProperty, "X-ICQ", "ICQ"},       {kABMSNInstantProperty, "X-MSN", "MSN"},
    {kABYahooInstantProperty, "X-YAHOO", "Yahoo"}, {kABSkypeInstantProperty, "X-SKYPE", "Skype"},
    {kABQQInstantProperty, "X-QQ", "QQ"},          {kABGoogleTalkInstantProperty, "X-GTALK", "GTalk"},
};

class AddressBookInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can use
        // pythonWithVobject() without checking it. The khard test needs it too, to convert YAML.
        if (pythonWithVobject().isEmpty())
            GTEST_SKIP() << "python3-vobject is not installed";
    }

    // A subfolder of root, so that khard.conf can lie beside the cards and not among them.
    QString folder() const { return root.filePath("book"); }

    // Writes a person with every field, a company, a group and the me card.
    void writeSampleBook()
    {
        AddressBook book(folder());
        // Fixed identifiers let the tests find a card by its uid and foretell its file name, here
        // ada-uid.vcf.
        auto ada = std::make_shared<ABPerson>("ada-uid");
        // Several values contain a comma or semicolon, which separate parts in a vCard. "Engines,
        // Ltd." must come back as one organization name, and "Programmer; first" as one job title.
        const std::pair<QString, QString> texts[] = {
            {kABTitleProperty, "Countess"},      {kABFirstNameProperty, QString::fromUtf8("Ad\u00e4")},
            {kABMiddleNameProperty, "A."},        {kABLastNameProperty, "Lovelace"},
            {kABSuffixProperty, "FRS"},           {kABNicknameProperty, "Enchantress"},
            {kABOrganizationProperty, "Engines, Ltd."}, {kABDepartmentProperty, "Analysis"},
            {kABJobTitleProperty, "Programmer; first"}, {kABNoteProperty, kNote},
        };
        for (const auto& [property, value] : texts)
            ada->setValueForProperty(value, property);
        // The final 0 is the index of the primary entry. The mobile number therefore comes back as
        // CELL and PREF, the work number as WORK alone. "boat" is a label of the test's own and is
        // expected back as free text.
        ada->setValueForProperty(QVariant::fromValue(multi({{QString("+44 20 0000 0001"), kABPhoneMobileLabel},
                                                            {QString("+44 20 0000 0002"), kABPhoneWorkLabel},
                                                            {QString("+44 20 0000 0003"), kABPhoneHomeFAXLabel},
                                                            {QString("+44 20 0000 0004"), QString("boat")}}, 0)),
                                 kABPhoneProperty);
        ada->setValueForProperty(QVariant::fromValue(multi({{QString("ada@engines.example"), kABWorkLabel},
                                                            {QString("ada@home.example"), kABHomeLabel}}, 0)),
                                 kABEmailProperty);
        // No primary index is given here. One label is a predefined constant and the other free
        // text, because the two are stored differently: the first reads back as
        // "_$!<HomePage>!$_", the second unchanged.
        ada->setValueForProperty(QVariant::fromValue(multi({{QString("https://ada.example"), kABHomePageLabel},
                                                            {QString("https://engines.example"), QString("work website")}})),
                                 kABURLsProperty);
        // The street spans two lines, and the country code is kept apart from the country's name.
        // Vobject reports the code as "abadr", not as a part of the address proper.
        const QVariantMap work{{kABAddressStreetKey, QString("12 St James's Square\nFirst floor")},
                               {kABAddressCityKey, QString("London")},
                               {kABAddressStateKey, QString("Westminster")},
                               {kABAddressZIPKey, QString("SW1Y 4JH")},
                               {kABAddressCountryKey, QString("United Kingdom")},
                               {kABAddressCountryCodeKey, QString("gb")}};
        ada->setValueForProperty(QVariant::fromValue(multi({{work, kABWorkLabel}}, 0)), kABAddressProperty);
        // Each handle is built from the service's name, such as "AIM-handle", so a value stored
        // under the wrong service shows up. Without a primary index the expected types are WORK
        // and no PREF.
        for (const InstantCase& c : kInstant)
            ada->setValueForProperty(QVariant::fromValue(multi({{c.khardName + "-handle", kABWorkLabel}})), c.property);

        // Has no personal name, so the formatted name can come only from the organization.
        auto acme = std::make_shared<ABPerson>("acme-uid");
        acme->setValueForProperty(QString("Acme Widgets"), kABOrganizationProperty);
        acme->setValueForProperty(kABShowAsCompany, kABPersonFlags);

        auto friends = std::make_shared<ABGroup>("friends-uid");
        friends->setValueForProperty(QString("Friends"), kABGroupNameProperty);
        book.addRecord(ada);
        book.addRecord(acme);
        book.addRecord(friends);
        // The member is added after the group has joined the book but before the save, and must
        // still reach the group's card.
        friends->addMember(ada);
        book.setMe(ada);
        // A fatal failure leaves this helper only. The calling test goes on and then meets
        // whatever was written to the folder.
        ASSERT_TRUE(book.save());
    }

    // Finds a card by uid because the order of the cards is not part of what is checked. A missing
    // card is recorded as a failure and gives an empty object, on which later lookups yield empty
    // values.
    QJsonObject cardWithUid(const QJsonArray& cards, const QString& uid) const
    {
        for (const QJsonValue& value : cards) {
            if (value.toObject().value("uid").toString() == uid)
                return value.toObject();
        }
        ADD_FAILURE() << "no card " << uid.toStdString();
        return {};
    }

    // Reads the folder anew on each call, so it shows what has been saved and not what a book
    // holds in memory.
    QJsonArray readWithVobject() const
    {
        return json(run(pythonWithVobject(), {kPeerScript, "read", folder()})).array();
    }

    QTemporaryDir root;
};

// Looks an entry up by its value, which leaves the entries' order in the card open. As with a
// missing card, failure is recorded and the result is empty.
QJsonObject entry(const QJsonArray& entries, const QString& value)
{
    for (const QJsonValue& item : entries) {
        if (item.toObject().value("value").toString() == value)
            return item.toObject();
    }
    ADD_FAILURE() << "no entry " << value.toStdString();
    return {};
}

// Keeps the order of the array, so comparisons with the result are sensitive to order. The
// expected type lists are alphabetical. A value that is not an array gives an empty list.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

} // namespace

TEST_F(AddressBookInteropTest, VobjectReadsEveryField)
{
    writeSampleBook();
    const QJsonArray cards = readWithVobject();
    // Ada, the company and the group make three. Setting the me card marks Ada and adds no card.
    ASSERT_EQ(cards.size(), 3);

    const QJsonObject ada = cardWithUid(cards, "ada-uid");
    EXPECT_EQ(ada.value("file").toString(), "ada-uid.vcf");
    // Two properties are easily confused here: kABTitleProperty is the name's prefix, "Countess",
    // while kABJobTitleProperty is the card's title, "Programmer; first".
    const QJsonObject n = ada.value("n").toObject();
    EXPECT_EQ(n.value("prefix").toString(), "Countess");
    EXPECT_EQ(n.value("given").toString(), QString::fromUtf8("Ad\u00e4"));
    EXPECT_EQ(n.value("additional").toString(), "A.");
    EXPECT_EQ(n.value("family").toString(), "Lovelace");
    EXPECT_EQ(n.value("suffix").toString(), "FRS");
    // The formatted name joins prefix, given, additional, family and suffix with spaces. The
    // nickname is left out.
    EXPECT_EQ(ada.value("fn").toString(), QString::fromUtf8("Countess Ad\u00e4 A. Lovelace FRS"));
    EXPECT_EQ(ada.value("nickname").toString(), "Enchantress");
    EXPECT_EQ(strings(ada.value("org")), (QStringList{"Engines, Ltd.", "Analysis"}));
    EXPECT_EQ(ada.value("title").toString(), "Programmer; first");
    EXPECT_EQ(ada.value("note").toString(), kNote);

    const QJsonArray tel = ada.value("tel").toArray();
    ASSERT_EQ(tel.size(), 4);
    EXPECT_EQ(strings(entry(tel, "+44 20 0000 0001").value("types")), (QStringList{"CELL", "PREF"}));
    EXPECT_EQ(strings(entry(tel, "+44 20 0000 0002").value("types")), QStringList{"WORK"});
    EXPECT_EQ(strings(entry(tel, "+44 20 0000 0003").value("types")), (QStringList{"FAX", "HOME"}));
    EXPECT_EQ(entry(tel, "+44 20 0000 0004").value("label").toString(), "boat");
    const QJsonArray email = ada.value("email").toArray();
    // INTERNET appears on both addresses although the sample sets only work and home labels.
    EXPECT_EQ(strings(entry(email, "ada@engines.example").value("types")), (QStringList{"INTERNET", "PREF", "WORK"}));
    EXPECT_EQ(strings(entry(email, "ada@home.example").value("types")), (QStringList{"HOME", "INTERNET"}));
    const QJsonArray url = ada.value("url").toArray();
    EXPECT_EQ(entry(url, "https://ada.example").value("label").toString(), "_$!<HomePage>!$_");
    EXPECT_EQ(entry(url, "https://engines.example").value("label").toString(), "work website");

    const QJsonArray adr = ada.value("adr").toArray();
    ASSERT_EQ(adr.size(), 1);
    const QJsonObject address = adr.first().toObject();
    EXPECT_EQ(address.value("street").toString(), "12 St James's Square\nFirst floor");
    EXPECT_EQ(address.value("city").toString(), "London");
    EXPECT_EQ(address.value("region").toString(), "Westminster");
    EXPECT_EQ(address.value("code").toString(), "SW1Y 4JH");
    EXPECT_EQ(address.value("country").toString(), "United Kingdom");
    EXPECT_EQ(address.value("abadr").toString(), "gb");
    EXPECT_EQ(strings(address.value("types")), (QStringList{"PREF", "WORK"}));

    const QJsonObject im = ada.value("im").toObject();
    for (const InstantCase& c : kInstant) {
        const QJsonArray handles = im.value(c.cardName).toArray();
        ASSERT_EQ(handles.size(), 1) << c.cardName.toStdString();
        EXPECT_EQ(handles.first().toObject().value("value").toString(), c.khardName + "-handle");
        EXPECT_EQ(strings(handles.first().toObject().value("types")), QStringList{"WORK"});
    }
    // The script lists here the properties it has no place for, as it does with BDAY in the last
    // test. An empty list shows that the sample produced no unexpected lines.
    EXPECT_TRUE(ada.value("other").toArray().isEmpty()) << QJsonDocument(ada.value("other").toArray()).toJson().constData();

    const QJsonObject acme = cardWithUid(cards, "acme-uid");
    EXPECT_EQ(acme.value("x-abshowas").toString(), "COMPANY");
    EXPECT_EQ(acme.value("fn").toString(), "Acme Widgets");

    const QJsonObject friends = cardWithUid(cards, "friends-uid");
    EXPECT_EQ(friends.value("fn").toString(), "Friends");
    EXPECT_EQ(friends.value("x-addressbookserver-kind").toString(), "group");
    // The group refers to its member by uid in the urn:uuid form, not by name or file.
    EXPECT_EQ(strings(friends.value("members")), QStringList{"urn:uuid:ada-uid"});
}

TEST_F(AddressBookInteropTest, KhardReadsEveryField)
{
    const QString khard = QStandardPaths::findExecutable("khard");
    if (khard.isEmpty())
        GTEST_SKIP() << "khard is not installed";
    carvello::testing::TempHome home;
    writeSampleBook();
    const QString config = root.filePath("khard.conf");
    {
        // The block closes the file, and so flushes it, before khard is started.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // khard handles private X- fields by the names its configuration lists. The "Private"
        // section checked below depends on this.
        QStringList privateObjects;
        for (const InstantCase& c : kInstant)
            privateObjects << c.khardName;
        file.write(("[addressbooks]\n[[carvello]]\npath = " + folder() + "\n\n"
                    "[general]\neditor = /bin/true\nmerge_editor = /bin/true\n\n"
                    "[vcard]\nprivate_objects = " + privateObjects.join(", ") + "\n")
                       .toUtf8());
    }

    const ToolRun list = run(khard, {"-c", config, "list", "--parsable"});
    ASSERT_TRUE(list.finished);
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const QString listed = QString::fromUtf8(list.out);
    // The tab after the uid makes the whole column match, so a longer uid that merely begins the
    // same way does not count.
    for (const char* uid : {"ada-uid", "acme-uid", "friends-uid"})
        EXPECT_TRUE(listed.contains(QString(uid) + '\t')) << listed.toStdString();

    const ToolRun show = run(khard, {"-c", config, "show", "--format", "yaml", "-u", "ada-uid"});
    ASSERT_TRUE(show.finished);
    ASSERT_EQ(show.exitCode, 0) << show.err.constData();
    // Qt has no YAML reader, so khard's output goes through the script's standard input and comes
    // back as JSON.
    const QJsonObject ada = json(run(pythonWithVobject(), {kPeerScript, "yaml2json"}, show.out)).object();
    const std::pair<const char*, QString> texts[] = {
        {"Formatted name", QString::fromUtf8("Countess Ad\u00e4 A. Lovelace FRS")},
        {"Prefix", "Countess"}, {"First name", QString::fromUtf8("Ad\u00e4")}, {"Additional", "A."},
        {"Last name", "Lovelace"}, {"Suffix", "FRS"}, {"Nickname", "Enchantress"},
        {"Title", "Programmer; first"}, {"Note", kNote},
    };
    for (const auto& [key, value] : texts)
        EXPECT_EQ(ada.value(key).toString(), value) << key;
    // Organization and department form one inner list. Comparing the compact JSON shows that the
    // comma in "Engines, Ltd." did not split the name into two parts.
    EXPECT_EQ(QJsonDocument(ada.value("Organisation").toArray()).toJson(QJsonDocument::Compact),
              QByteArray(R"([["Engines, Ltd.","Analysis"]])"));

    // khard groups the numbers under their types, so looking up a key also checks the types. The
    // primary number has "pref" added at the end: CELL and PREF become "CELL, pref".
    const QJsonObject phone = ada.value("Phone").toObject();
    EXPECT_EQ(phone.value("CELL, pref").toString(), "+44 20 0000 0001") << QJsonDocument(phone).toJson().constData();
    EXPECT_EQ(phone.value("WORK").toString(), "+44 20 0000 0002");
    EXPECT_EQ(phone.value("HOME, FAX").toString(), "+44 20 0000 0003");
    EXPECT_EQ(phone.value("boat").toString(), "+44 20 0000 0004");
    const QJsonObject email = ada.value("Email").toObject();
    EXPECT_EQ(email.value("INTERNET, WORK, pref").toString(), "ada@engines.example") << QJsonDocument(email).toJson().constData();
    EXPECT_EQ(email.value("INTERNET, HOME").toString(), "ada@home.example");

    const QJsonObject address = ada.value("Address").toObject().value("WORK, pref").toObject();
    EXPECT_EQ(address.value("Street").toString(), "12 St James's Square\nFirst floor")
        << QJsonDocument(ada.value("Address").toObject()).toJson().constData();
    EXPECT_EQ(address.value("City").toString(), "London");
    EXPECT_EQ(address.value("Region").toString(), "Westminster");
    EXPECT_EQ(address.value("Code").toString(), "SW1Y 4JH");
    EXPECT_EQ(address.value("Country").toString(), "United Kingdom");

    // Searched as text, so the order of the pages does not matter. The predefined label appears in
    // its raw stored form here too.
    const QString pages = QString::fromUtf8(QJsonDocument(ada.value("Webpage").toArray()).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(pages.contains(R"({"_$!<HomePage>!$_":"https://ada.example"})")) << pages.toStdString();
    EXPECT_TRUE(pages.contains(R"({"work website":"https://engines.example"})")) << pages.toStdString();

    const QJsonObject privateObjects = ada.value("Private").toObject();
    for (const InstantCase& c : kInstant)
        EXPECT_EQ(privateObjects.value(c.khardName).toString(), c.khardName + "-handle") << c.khardName.toStdString();

    const ToolRun company = run(khard, {"-c", config, "show", "--format", "yaml", "-u", "acme-uid"});
    const QJsonObject acme = json(run(pythonWithVobject(), {kPeerScript, "yaml2json"}, company.out)).object();
    EXPECT_EQ(acme.value("Formatted name").toString(), "Acme Widgets");
}

// Goes the other way: vobject writes the cards, AddressBook reads them, one name is changed and
// saved, and vobject reads the result. This shows that a save keeps what it was not asked to
// change.
TEST_F(AddressBookInteropTest, CardsWrittenByVobjectAreReadAndKeptWhole)
{
    const ToolRun written = run(pythonWithVobject(), {kPeerScript, "write", folder()});
    ASSERT_TRUE(written.finished);
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    QStringList messages;
    {
        // Collects what the book reports while it opens the folder; a clean load reports nothing.
        // The list is declared outside the block so that it outlives the book whose callback
        // refers to it.
        AddressBook book(folder(), [&messages](const QString& message) { messages << message; });
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        // Groups are counted apart from people, so the third record is not included.
        ASSERT_EQ(book.people().size(), 2);
        const ABPersonPtr anna = book.personForUniqueId("vobject-person-1");
        // Fatal, because the pointer is dereferenced below.
        ASSERT_TRUE(anna);
        const std::pair<QString, QString> texts[] = {
            {kABTitleProperty, "Prof."}, {kABFirstNameProperty, "Anna"}, {kABMiddleNameProperty, "B."},
            {kABLastNameProperty, QString::fromUtf8("M\u00fcller")}, {kABSuffixProperty, "PhD"},
            {kABNicknameProperty, "Anni"}, {kABOrganizationProperty, QString::fromUtf8("Gro\u00dfe Firma, GmbH")},
            {kABDepartmentProperty, "Forschung"}, {kABJobTitleProperty, "Leiterin; Labor"},
        };
        for (const auto& [property, value] : texts)
            EXPECT_EQ(anna->stringForProperty(property), value) << property.toStdString();
        // The beginning checks that the escapes are undone, the end that unfolding long lines
        // keeps the last space.
        EXPECT_TRUE(anna->stringForProperty(kABNoteProperty).startsWith("Erste Zeile\nZweite, mit Komma; Semikolon und \\ Backslash. Lang Lang"));
        EXPECT_TRUE(anna->stringForProperty(kABNoteProperty).endsWith("Lang Lang "));

        const ABMultiValue phones = anna->multiValueForProperty(kABPhoneProperty);
        ASSERT_EQ(phones.count(), 4);
        EXPECT_EQ(phones.labelAtIndex(0), kABPhoneMobileLabel);
        EXPECT_EQ(phones.primaryIdentifier(), phones.identifierAtIndex(0));
        EXPECT_EQ(phones.labelAtIndex(1), kABWorkLabel);
        EXPECT_EQ(phones.labelAtIndex(2), kABPhoneHomeFAXLabel);
        EXPECT_EQ(phones.labelAtIndex(3), "Boot");
        const ABMultiValue emails = anna->multiValueForProperty(kABEmailProperty);
        // Goes from the primary identifier to its index, so the check holds wherever the primary
        // address stands in the list.
        EXPECT_EQ(emails.valueAtIndex(emails.indexForIdentifier(emails.primaryIdentifier())), "anna@firma.example");
        EXPECT_EQ(emails.labelAtIndex(1), kABHomeLabel);
        const ABMultiValue urls = anna->multiValueForProperty(kABURLsProperty);
        EXPECT_EQ(urls.labelAtIndex(0), kABWorkLabel);
        EXPECT_EQ(urls.labelAtIndex(1), kABHomePageLabel);
        const ABMultiValue addresses = anna->multiValueForProperty(kABAddressProperty);
        const QVariantMap address = addresses.valueAtIndex(0).toMap();
        EXPECT_EQ(address.value(kABAddressStreetKey), QString::fromUtf8("Hauptstra\u00dfe 1\nHinterhaus"));
        EXPECT_EQ(address.value(kABAddressCityKey), "Berlin");
        EXPECT_EQ(address.value(kABAddressStateKey), "BE");
        EXPECT_EQ(address.value(kABAddressZIPKey), "10115");
        EXPECT_EQ(address.value(kABAddressCountryKey), "Deutschland");
        EXPECT_EQ(address.value(kABAddressCountryCodeKey), "de");
        EXPECT_EQ(addresses.labelAtIndex(0), kABWorkLabel);
        EXPECT_EQ(addresses.primaryIdentifier(), addresses.identifierAtIndex(0));
        EXPECT_EQ(anna->multiValueForProperty(kABJabberInstantProperty).valueAtIndex(0), "anna@jabber.example");
        EXPECT_EQ(anna->multiValueForProperty(kABSkypeInstantProperty).labelAtIndex(0), kABHomeLabel);

        const ABPersonPtr acme = book.personForUniqueId("vobject-company-1");
        ASSERT_TRUE(acme);
        // The flags can carry other settings as well, so the mask picks out the bits for showing
        // as a company.
        EXPECT_EQ(acme->integerForProperty(kABPersonFlags) & kABShowAsMask, kABShowAsCompany);
        EXPECT_EQ(acme->multiValueForProperty(kABPhoneProperty).labelAtIndex(0), kABPhoneMainLabel);
        EXPECT_EQ(acme->multiValueForProperty(kABAIMInstantProperty).valueAtIndex(0), "acmewidgets");

        ASSERT_EQ(book.groups().size(), 1);
        const ABGroupPtr group = book.groups().first();
        EXPECT_EQ(group->stringForProperty(kABGroupNameProperty), "Kollegen");
        // Compares shared pointers: the group must return the very objects that personForUniqueId
        // gave, in the order of its member list.
        EXPECT_EQ(group->members(), (QList<ABPersonPtr>{anna, acme}));

        // One small change makes the book rewrite a card that another program created.
        anna->setValueForProperty(QString("Annette"), kABFirstNameProperty);
        ASSERT_TRUE(book.save());
    }
    // vobject still reads the rewritten card, with what the layer has no property for.
    const QJsonObject anna = cardWithUid(readWithVobject(), "vobject-person-1");
    EXPECT_EQ(anna.value("n").toObject().value("given").toString(), "Annette");
    // The birthday is the only line expected here, so the rewrite has neither dropped it nor added
    // lines the script does not know.
    EXPECT_EQ(strings(anna.value("other")), QStringList{"BDAY"});
    EXPECT_EQ(anna.value("adr").toArray().first().toObject().value("abadr").toString(), "de");
    // The free label must survive the rewrite attached to its own number.
    EXPECT_EQ(entry(anna.value("tel").toArray(), "+49 30 2222222").value("label").toString(), "Boot");
}
