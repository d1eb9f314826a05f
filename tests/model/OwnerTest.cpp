/*
 * Exercises how the owner record is created, loaded, formatted and stored, using a real store with
 * faked surroundings. The fixture feeds two inputs into the record: a contact card written to a
 * folder on disk, and a computer description held in a member that tests can change. Tests reach
 * the record through the shared lookup, which creates or loads it, through a direct fill of a
 * fresh record, or by inserting a bare record and calling its setters. Locale, shared address
 * book, alert presenter, terminator and phone formatter are process-wide, so set-up installs or
 * resets them and tear-down puts them back. Many checks separate a null string from an empty one,
 * because the record treats the two differently.
 */
#include "model/ComputerFacts.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "model/StoreFixture.h"
#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "platform/LocaleNames.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "support/MultiValues.h"
#include "support/RecordingAlerts.h"
#include "utilities/ComputerInfo.h"
#include "utilities/VoruDori.h"

#include <unicode/locid.h>

#include <functional>

namespace carvello::testing {
namespace {

using model::OmbrelOwner;
using model::OwnerSources;
using namespace platform;
using stores::CarvelloAddressBook;

// Fixed machine facts, so that expected texts don't depend on the host. The three processor fields
// are plain public members because tests change them between two fills; the other answers are
// constants.
struct FakeComputer final : model::ComputerFacts {
    bool bits64 = true;
    QString cpuType = "Intel";
    QString cpuSubType = "Intel Core 2";

    bool is64Bit() const override { return bits64; }
    QString CPUType() const override { return cpuType; }
    QString CPUSubType() const override { return cpuSubType; }
    QString macModel() const override { return "Workstation 9"; }
    qlonglong countProcessors() const override { return 8; }
    qlonglong processorClockSpeedInMHz() const override { return 2400; }
    QString shortUserName() const override { return "jdoe"; }
    QString fullUserName() const override { return "Jane Doe"; }
    QString operatingSystemVersionString() const override { return "Debian GNU/Linux 12 (bookworm)"; }
};

// A store, a German locale, a fake computer and an address-book folder whose "me" card the tests fill.
class OwnerTest : public StoreFixture {
protected:
    // The base set-up comes first because the later lines work with the fixture's settings and
    // home folder.
    void SetUp() override
    {
        StoreFixture::SetUp();
        UErrorCode status = U_ZERO_ERROR;
        // The ICU default locale is shared by the whole process, so the old one must be read
        // before the next line replaces it; TearDown restores it for the tests that follow. The
        // German locale is what makes the expected language "Deutsch" and the fallback country
        // "Deutschland".
        previousLocale_ = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale("de_DE"), status);
        defaults().setStringForKey(bookFolder(), AddressBook::kFolderSettingKey);
        // Drops any shared book from an earlier test, so that the next access opens the folder
        // just set.
        AddressBook::setSharedAddressBook(nullptr);
        utilities::VoruDori::setAlertPresenter(&alerts_);
        utilities::VoruDori::setApplicationTerminator(&alerts_);
    }

    // The presenter and terminator point at a member of this fixture, so both must be cleared
    // before the fixture is destroyed. The formatter is reset here too, so that a test which sets
    // one and ends early doesn't change phone numbers in later tests. The base tear-down runs
    // last, mirroring SetUp.
    void TearDown() override
    {
        utilities::VoruDori::setAlertPresenter(nullptr);
        utilities::VoruDori::setApplicationTerminator(nullptr);
        AddressBook::setSharedAddressBook(nullptr);
        CarvelloAddressBook::setPhoneFormatter({});
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
        StoreFixture::TearDown();
    }

    QString bookFolder() const { return home_.filePath("contacts"); }

    // Writes the folder's "me" card (made or changed by the block) and makes the shared book read it again.
    void writeMeCard(const std::function<void(ABPerson&)>& fill)
    {
        {
            // A separate book object works directly on the folder, and the inner block ends its
            // life before the shared book is dropped.
            AddressBook book(bookFolder());
            ABPersonPtr me = book.me();
            // The first call in a test creates the card and later calls change the same one, so
            // properties that the block doesn't set keep their earlier values.
            if (!me) {
                me = std::make_shared<ABPerson>();
                ASSERT_TRUE(book.addRecord(me));
                ASSERT_TRUE(book.setMe(me));
            }
            fill(*me);
            // The change has to be on disk before the shared book is dropped, since the next
            // shared book reads from the folder.
            ASSERT_TRUE(book.save());
        }
        AddressBook::setSharedAddressBook(nullptr);
    }

    // Stores the address as the single, home-labelled entry of a multi-value. The whole property
    // is replaced, so keys from an earlier address don't linger: after a card with the city Köln,
    // one with just a street yields an empty city.
    static void setAddress(ABPerson& person, const QVariantMap& address)
    {
        person.setValueForProperty(QVariant::fromValue(multi({{address, kABHomeLabel}})), kABAddressProperty);
    }

    // The computer is handed over as a pointer to the fixture's member, so a field changed in a
    // test shows up in the next fill.
    OwnerSources sources()
    {
        OwnerSources made(CarvelloAddressBook::meCardReader(), defaults());
        made.computer = &computer_;
        return made;
    }

    // Creates and fills a record if the context has none, and returns the existing one if there is
    // exactly one. With two it reports a fatal error and returns null.
    OmbrelOwner* sharedOwner() { return OmbrelOwner::sharedOwnerInContext(context(), sources()); }

    // A fresh record filled from the current card.
    OmbrelOwner* populatedOwner()
    {
        // Inserts without counting existing records, so a test may call this repeatedly. Each call
        // leaves another record in the context, which makes a later sharedOwner() in the same test
        // fail once there are two.
        return OmbrelOwner::populateOwner(context()->insertNewObject<OmbrelOwner>(), sources());
    }

    // Every stored value of the record by key.
    static QVariantMap storedValues(const OmbrelOwner* owner)
    {
        // Walking the entity's slots means that an attribute added to the model is compared as
        // well, without a change here.
        QVariantMap values;
        for (int slot = 0; slot < owner->entity().slotCount(); ++slot)
            values.insert(owner->entity().slot(slot).name, owner->value(owner->entity().slot(slot).name));
        return values;
    }

    FakeComputer computer_;
    RecordingAlerts alerts_;
    icu::Locale previousLocale_;
};

// Covers the whole life of the record: fill, save, change both sources, reopen, load. The changed
// sources are what prove that loading doesn't fill the record again.
TEST_F(OwnerTest, FirstStartFillsTheRecordFromTheMeCardAndTheNextStartLoadsItUnchanged)
{
    writeMeCard([](ABPerson& me) {
        me.setValueForProperty("Dr.", kABTitleProperty);
        me.setValueForProperty("Jane", kABFirstNameProperty);
        me.setValueForProperty("Doe", kABLastNameProperty);
        me.setValueForProperty("PhD", kABSuffixProperty);
        me.setValueForProperty("Acme GmbH", kABOrganizationProperty);
        me.setValueForProperty("Engineer", kABJobTitleProperty);
        me.setValueForProperty(QVariant::fromValue(multi({{"old@acme.example", kABWorkLabel},
                                                          {"jane@acme.example", kABHomeLabel}}, 1)),
                               kABEmailProperty);
        me.setValueForProperty(QVariant::fromValue(multi({{"030 111", kABPhoneWorkLabel},
                                                          {"030 222", kABPhoneHomeLabel},
                                                          {"0170 333", kABPhoneMobileLabel}})),
                               kABPhoneProperty);
        me.setValueForProperty(QVariant::fromValue(multi({{"https://jane.example", kABHomePageLabel}})),
                               kABURLsProperty);
        // Three street lines meet two address fields: the first two go to address and address2,
        // while "3. Stock" is dropped and address3 stays null.
        setAddress(me, {{kABAddressStreetKey, "Hauptstr. 1\nHinterhaus\n3. Stock"},
                        {kABAddressCityKey, "Berlin"},
                        {kABAddressZIPKey, "10115"}});
    });
    // Read through the shared book after the write, so this is the identifier of the saved card
    // that the record should carry.
    const QString cardId = AddressBook::sharedAddressBook(defaults())->me()->uniqueId();

    OmbrelOwner* created = sharedOwner();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->nameShort(), "jdoe");
    EXPECT_EQ(created->nameLong(), "Jane Doe");
    EXPECT_EQ(created->computerName(), "");
    // A null QString compares equal to "", so the line above can't tell them apart; this check
    // pins the value as present but empty.
    EXPECT_FALSE(created->computerName().isNull());
    EXPECT_EQ(created->computerProcessorType(), "64bit  Intel Intel Core 2");
    EXPECT_EQ(created->computerMachineType(), "Workstation 9");
    EXPECT_EQ(created->computerNumberOfProcessors(), 8);
    EXPECT_EQ(created->computerSpeed(), 2400);
    EXPECT_EQ(created->computerOriginalOS(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(created->language(), "Deutsch");
    EXPECT_EQ(created->abID(), cardId);
    EXPECT_EQ(created->namePrefix(), "Dr.");
    EXPECT_EQ(created->nameFirst(), "Jane");
    EXPECT_EQ(created->nameLast(), "Doe");
    EXPECT_EQ(created->nameSuffix(), "PhD");
    EXPECT_EQ(created->organizationName(), "Acme GmbH");
    EXPECT_EQ(created->jobTitle(), "Engineer");
    EXPECT_EQ(created->email(), "jane@acme.example");
    EXPECT_EQ(created->phoneWork(), "030 111");
    EXPECT_EQ(created->phoneHome(), "030 222");
    EXPECT_EQ(created->phoneMobile(), "0170 333");
    EXPECT_EQ(created->url(), "https://jane.example");
    EXPECT_EQ(created->address(), "Hauptstr. 1");
    EXPECT_EQ(created->address2(), "Hinterhaus");
    EXPECT_TRUE(created->address3().isNull());
    EXPECT_EQ(created->city(), "Berlin");
    EXPECT_EQ(created->state(), "");
    EXPECT_EQ(created->postalCode(), "10115");
    EXPECT_EQ(created->country(), "Deutschland"); // the card names none
    EXPECT_TRUE(created->dateCreated().isValid());
    // Both dates of a new record must be the same moment; two separate clock readings could differ
    // and fail here.
    EXPECT_EQ(created->dateCreated(), created->dateLastModified());
    EXPECT_TRUE(created->menuPrefs().isEmpty());
    // Attributes that the fill doesn't touch stay without a value, which is different from zero or
    // an empty string.
    EXPECT_FALSE(created->value("count").isValid());
    EXPECT_FALSE(created->value("xtraString1").isValid());
    // Values and key are copied out before the store is reopened, because they are the reference
    // for the record loaded afterwards.
    const QVariantMap createdValues = storedValues(created);
    const qint64 key = created->primaryKey();
    save();

    // The card changes before the next start; the record does not follow it.
    writeMeCard([](ABPerson& me) {
        me.setValueForProperty("Janet", kABFirstNameProperty);
        me.setValueForProperty("Other Corp", kABOrganizationProperty);
    });
    // A second fill would now produce a processor type ending in "Intel Core", so the comparison
    // below would catch it even if the card were ignored.
    computer_.cpuSubType = "Intel Core";
    reopen();
    OmbrelOwner* loaded = sharedOwner();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->primaryKey(), key);
    EXPECT_EQ(storedValues(loaded), createdValues);
    EXPECT_EQ(OmbrelOwner::allInContext(context()).size(), 1);
    EXPECT_TRUE(alerts_.shown.isEmpty());
}

// The first call finds an empty context and creates; the second finds that record and loads it, so
// one test sees both messages. At level 1 the same load must log nothing about the shared record.
TEST_F(OwnerTest, CreationAndLoadingAreTracedAtLogLevelTwo)
{
    defaults().setIntegerForKey(2, "appLogLevel");
    const std::string createLog = capturedLog([&] { ASSERT_NE(sharedOwner(), nullptr); });
    EXPECT_NE(createLog.find("Shared Owner Record - Created"), std::string::npos) << createLog;
    const std::string loadLog = capturedLog([&] { ASSERT_NE(sharedOwner(), nullptr); });
    EXPECT_NE(loadLog.find("Shared Owner Record - Loaded"), std::string::npos) << loadLog;

    defaults().setIntegerForKey(1, "appLogLevel");
    EXPECT_EQ(capturedLog([&] { sharedOwner(); }).find("Shared Owner Record"), std::string::npos);
}

// The trace depends on two settings: with bootDebug on, level 0 still prints nothing and level 1
// prints the card as vCard text followed by the new record.
TEST_F(OwnerTest, StartUpTracingShowsTheCardAndTheNewRecord)
{
    writeMeCard([](ABPerson& me) { me.setValueForProperty("Jane", kABFirstNameProperty); });
    defaults().setBoolForKey(true, "bootDebug");
    defaults().setIntegerForKey(0, "appLogLevel");
    EXPECT_EQ(capturedLog([&] { populatedOwner(); }).find("populateOwner"), std::string::npos);

    defaults().setIntegerForKey(1, "appLogLevel");
    const std::string log = capturedLog([&] { populatedOwner(); });
    EXPECT_NE(log.find("[OmbrelOwner populateOwner] ABPerson_thisUser: BEGIN:VCARD"), std::string::npos) << log;
    EXPECT_NE(log.find("[OmbrelOwner populateOwner] newOwner = carvello://"), std::string::npos) << log;
    EXPECT_NE(log.find("nameFirst = Jane"), std::string::npos) << log;
}

TEST_F(OwnerTest, ProcessorTypeJoinsItsThreePartsWithBlanks)
{
    struct Case {
        bool bits64;
        QString type, subType, expected;
    };
    // The type is the 64-bit mark, a blank, the CPU type, a blank and the subtype. The mark "64bit
    // " brings its own blank, hence two blanks in the first case. Without the mark the separator
    // remains, so the other cases start with a blank.
    const Case cases[] = {
        {true, "Intel", "Intel Core 2", "64bit  Intel Intel Core 2"},
        {false, "Intel", "Intel Core", " Intel Intel Core"},
        {false, "Unknown", "Other", " Unknown Other"},
    };
    for (const Case& c : cases) {
        computer_.bits64 = c.bits64;
        computer_.cpuType = c.type;
        computer_.cpuSubType = c.subType;
        EXPECT_EQ(populatedOwner()->computerProcessorType(), c.expected) << c.expected.toStdString();
    }
}

TEST_F(OwnerTest, WithoutComputerFactsTheRunningMachineIsDescribed)
{
    // The computer pointer is left unset here, which makes the fill describe the real machine. The
    // expected values are therefore computed from ComputerInfo on the spot instead of being
    // written down.
    OwnerSources running(CarvelloAddressBook::meCardReader(), defaults());
    OmbrelOwner* owner = OmbrelOwner::populateOwner(context()->insertNewObject<OmbrelOwner>(), running);
    const utilities::ComputerInfo info;
    EXPECT_EQ(owner->computerProcessorType(), QString(info.is64Bit() ? "64bit " : "") + " " + info.CPUType() + " "
                                                  + info.CPUSubType());
    EXPECT_EQ(owner->nameShort(), info.shortUserName());
    EXPECT_EQ(owner->computerNumberOfProcessors(), qlonglong(info.countProcessors()));
    // The text differs from host to host, so the check is just that there is one.
    EXPECT_FALSE(owner->computerOriginalOS().isEmpty());
}

// No card is written, so the fill runs without a "me" person. The identifier is then null, whereas
// the texts are set to empty strings.
TEST_F(OwnerTest, WithoutAMeCardTheTextsAreEmptyAndTheCountryComesFromTheLocale)
{
    OmbrelOwner* owner = populatedOwner();
    EXPECT_TRUE(owner->abID().isNull());
    for (const QString& text : {owner->namePrefix(), owner->nameFirst(), owner->nameLast(), owner->nameSuffix(),
                                owner->organizationName(), owner->jobTitle(), owner->email(), owner->phoneHome(),
                                owner->phoneMobile(), owner->phoneWork(), owner->url(), owner->address(),
                                owner->address2(), owner->city(), owner->state(), owner->postalCode()}) {
        EXPECT_EQ(text, "");
        EXPECT_FALSE(text.isNull());
    }
    EXPECT_EQ(owner->country(), "Deutschland");
    // First and last name are both present but empty, so they are joined with a blank: "" + " " +
    // "" gives " ". With null names the result would be null, as the name table further down
    // shows.
    EXPECT_EQ(owner->nameFull(), " ");
}

TEST_F(OwnerTest, TheStreetGivesTwoLinesAndTheAddressItsCountry)
{
    struct Case {
        const char* name;
        QVariantMap address;
        QString address1, address2, city, country;
    };
    // A country on the card is taken as written, even in another language, as "Germany" shows; the
    // locale's name steps in when the card has none. A missing second line gives an empty
    // address2, and a third line is dropped.
    const Case cases[] = {
        {"one line", {{kABAddressStreetKey, "Hauptstr. 1"}, {kABAddressCountryKey, "Frankreich"}},
         "Hauptstr. 1", "", "", "Frankreich"},
        {"two lines", {{kABAddressStreetKey, "a\nb"}, {kABAddressCityKey, "Köln"}}, "a", "b", QString::fromUtf8("Köln"),
         "Deutschland"},
        {"three lines", {{kABAddressStreetKey, "a\nb\nc"}}, "a", "b", "", "Deutschland"},
        {"no street", {{kABAddressCityKey, "Bonn"}, {kABAddressCountryKey, "Germany"}}, "", "", "Bonn", "Germany"},
    };
    for (const Case& c : cases) {
        // All cases rewrite the same card, while each pass fills a new record from it.
        writeMeCard([&](ABPerson& me) { setAddress(me, c.address); });
        OmbrelOwner* owner = populatedOwner();
        EXPECT_EQ(owner->address(), c.address1) << c.name;
        EXPECT_EQ(owner->address2(), c.address2) << c.name;
        EXPECT_TRUE(owner->address3().isNull()) << c.name;
        EXPECT_EQ(owner->city(), c.city) << c.name;
        EXPECT_EQ(owner->state(), "") << c.name;
        EXPECT_EQ(owner->country(), c.country) << c.name;
    }
}

// The formatter acts while the record is filled and leaves the card alone. For "5551234", mid(3)
// is "1234", which gives "555-1234"; once the formatter is removed, a new fill from the same card
// yields the raw number again.
TEST_F(OwnerTest, PhonesAreStoredAsTheFormatterOfThatMomentAnswers)
{
    writeMeCard([](ABPerson& me) {
        me.setValueForProperty(QVariant::fromValue(multi({{"5551234", kABPhoneHomeLabel}})), kABPhoneProperty);
    });
    CarvelloAddressBook::setPhoneFormatter([](const QString& phone) { return "555-" + phone.mid(3); });
    EXPECT_EQ(populatedOwner()->phoneHome(), "555-1234");
    CarvelloAddressBook::setPhoneFormatter({});
    EXPECT_EQ(populatedOwner()->phoneHome(), "5551234");
}

// Two records make the choice of owner ambiguous, so the lookup logs, shows one critical alert
// with code 1103, asks for termination and returns null. The recorder stands in for the real
// terminator and counts the request, which lets the test carry on and inspect the outcome.
TEST_F(OwnerTest, TwoOwnerRecordsAreFatal)
{
    context()->insertNewObject<OmbrelOwner>();
    context()->insertNewObject<OmbrelOwner>();
    OmbrelOwner* owner = nullptr;
    const std::string log = capturedLog([&] { owner = sharedOwner(); });
    EXPECT_EQ(owner, nullptr);
    EXPECT_NE(log.find("ERROR - Multiple Owner records found"), std::string::npos) << log;
    ASSERT_EQ(alerts_.shown.size(), 1);
    EXPECT_EQ(alerts_.shown.first().message, "This application has encountered fatal error: 1103.");
    EXPECT_TRUE(alerts_.shown.first().informativeText.startsWith("Please contact customer support."));
    EXPECT_EQ(alerts_.shown.first().buttons, QStringList{"OK"});
    EXPECT_TRUE(alerts_.shown.first().critical);
    EXPECT_EQ(alerts_.terminations, 1);
    EXPECT_EQ(OmbrelOwner::allInContext(context()).size(), 2); // nothing is added or removed
}

// Loading by itself doesn't create anything: an empty context gives null and a log entry, and one
// bare record is returned even though no field is filled. The shared lookup answers null when it
// has no context.
TEST_F(OwnerTest, LoadingAnswersOnlyASingleRecord)
{
    std::string log = capturedLog([&] { EXPECT_EQ(OmbrelOwner::loadOwnerInContext(context()), nullptr); });
    EXPECT_NE(log.find("ERROR - No Owner record found"), std::string::npos) << log;
    auto* only = context()->insertNewObject<OmbrelOwner>();
    EXPECT_EQ(OmbrelOwner::loadOwnerInContext(context()), only);
    EXPECT_EQ(OmbrelOwner::sharedOwnerInContext(nullptr, sources()), nullptr);
}

TEST_F(OwnerTest, FullAndCompleteNamesFollowWhichPartsArePresent)
{
    // A null string stands for a part that has no value, as opposed to the present but empty ""
    // used in one of the cases.
    const QString absent;
    struct Case {
        QString prefix, first, last, suffix;
        QString full, complete;
    };
    // The full name puts a blank between first and last only if both are non-null; a single part
    // stands alone, and none gives null. In the complete name the prefix brings a blank after it
    // and the suffix one before it, even around a missing name: "Dr. " + "" + " PhD" is "Dr.  PhD"
    // with two blanks.
    const Case cases[] = {
        {absent, "Jane", "Doe", absent, "Jane Doe", "Jane Doe"},
        {absent, "Jane", absent, absent, "Jane", "Jane"},
        {absent, absent, "Doe", absent, "Doe", "Doe"},
        {absent, absent, absent, absent, absent, absent},
        {absent, "", "", absent, " ", " "},
        {"Dr.", "Jane", "Doe", "PhD", "Jane Doe", "Dr. Jane Doe, PhD"},
        {"Dr.", "Jane", "Doe", absent, "Jane Doe", "Dr. Jane Doe"},
        {absent, "Jane", "Doe", "Jr.", "Jane Doe", "Jane Doe Jr."},
        {"Dr.", absent, absent, absent, absent, "Dr. "},
        {"Dr.", absent, absent, "PhD", absent, "Dr.  PhD"},
        {absent, absent, absent, "PhD", absent, " PhD"},
    };
    for (const Case& c : cases) {
        auto* owner = context()->insertNewObject<OmbrelOwner>();
        owner->setNamePrefix(c.prefix);
        owner->setNameFirst(c.first);
        owner->setNameLast(c.last);
        owner->setNameSuffix(c.suffix);
        const std::string name = (c.prefix + "|" + c.first + "|" + c.last + "|" + c.suffix).toStdString();
        EXPECT_EQ(owner->nameFull(), c.full) << name;
        // Needed because null and "" compare equal; without it, a name that turned from null to
        // empty would go unnoticed.
        EXPECT_EQ(owner->nameFull().isNull(), c.full.isNull()) << name;
        EXPECT_EQ(owner->nameComplete(), c.complete) << name;
        EXPECT_EQ(owner->nameComplete().isNull(), c.complete.isNull()) << name;
    }
}

TEST_F(OwnerTest, CityStateAndPostalCodeShareOneLine)
{
    const QString absent;
    struct Case {
        QString city, state, code, expected;
    };
    // A comma and two blanks follow the city once a state or code comes after it, and two blanks
    // separate state and code. A state without city and code keeps its trailing blanks, "TX  ",
    // while "Austin,  TX" has none. If everything is absent the result is empty but not null.
    const Case cases[] = {
        {"Austin", "TX", "78701", "Austin,  TX  78701"},
        {"Austin", absent, "78701", "Austin,  78701"},
        {"Austin", "TX", absent, "Austin,  TX"},
        {"Austin", absent, absent, "Austin"},
        {absent, "TX", "78701", "TX  78701"},
        {absent, "TX", absent, "TX  "},
        {absent, absent, "78701", "78701"},
        {absent, absent, absent, ""},
    };
    for (const Case& c : cases) {
        auto* owner = context()->insertNewObject<OmbrelOwner>();
        owner->setCity(c.city);
        owner->setState(c.state);
        owner->setPostalCode(c.code);
        EXPECT_EQ(owner->csz(), c.expected) << c.expected.toStdString();
        EXPECT_FALSE(owner->csz().isNull());
    }
}

// The organisation decides whether there is a footer at all: with every other part filled in but
// no organisation, the text is empty and not null.
TEST_F(OwnerTest, TheFooterNeedsAnOrganisationAndLeavesOutAbsentParts)
{
    auto* owner = context()->insertNewObject<OmbrelOwner>();
    owner->setAddress("1 Main St");
    owner->setCity("Austin");
    owner->setState("TX");
    owner->setPostalCode("78701");
    owner->setCountry("USA");
    owner->setPhoneWork("555 1");
    owner->setPhoneHome("555 2");
    owner->setEmail("j@acme.example");
    owner->setUrl("https://acme.example");
    EXPECT_EQ(owner->footerString(), "");
    EXPECT_FALSE(owner->footerString().isNull());

    owner->setOrganizationName("Acme");
    // Parts are joined by " - ", except that the country follows the city line after a single
    // blank.
    EXPECT_EQ(owner->footerString(), "Acme - 1 Main St - Austin,  TX  78701 USA - (w)555 1 - (h)555 2 - j@acme.example"
                                     " - https://acme.example");

    // Setting an invalid QVariant by key takes the value away again. The separator after the
    // organisation doesn't depend on what follows, so "Acme - " is what remains.
    for (const char* key : {"address", "country", "phoneWork", "phoneHome", "email", "url", "city", "state",
                            "postalCode"})
        owner->setValue(key, QVariant());
    EXPECT_EQ(owner->footerString(), "Acme - ");
}

// Names, city line and footer are computed from other attributes whenever they are read, whether
// by getter or by key. Writing to them changes nothing and leaves a log entry at level 1, but not
// at level 0.
TEST_F(OwnerTest, DerivedAttributesAreReadByKeyAndNeverStored)
{
    auto* owner = context()->insertNewObject<OmbrelOwner>();
    owner->setNameFirst("Jane");
    owner->setNameLast("Doe");
    owner->setCity("Austin");
    EXPECT_EQ(owner->value("nameFull"), QVariant("Jane Doe"));
    EXPECT_EQ(owner->value("nameComplete"), QVariant("Jane Doe"));
    EXPECT_EQ(owner->value("csz"), QVariant("Austin"));
    EXPECT_EQ(owner->value("footerString"), QVariant(""));

    defaults().setIntegerForKey(1, "appLogLevel");
    const std::string log = capturedLog([&] {
        // The key is known, so the call reports success although the value is discarded; an
        // unknown key, as in the last check of this test, reports false.
        EXPECT_TRUE(owner->setValue("nameFull", "Someone Else"));
        owner->setNameComplete("x");
        owner->setCsz("x");
        owner->setFooterString("x");
    });
    EXPECT_EQ(owner->nameFull(), "Jane Doe");
    EXPECT_EQ(owner->csz(), "Austin");
    // The messages are matched literally, including the character before the attribute name, which
    // is = for nameComplete and - for the others. Code that rewords them has to change this list
    // too.
    for (const char* line : {"[OmbrelOwner setNameFull] - Attempt to change Seller - transient attribute -nameFull",
                             "[OmbrelOwner setNameComplete] - Attempt to change Seller - transient attribute =nameComplete",
                             "[OmbrelOwner setCsz] - Attempt to change Seller - transient attribute -csz",
                             "[OmbrelOwner setFooterString] - Attempt to change Seller - transient attribute -footerString"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    defaults().setIntegerForKey(0, "appLogLevel");
    EXPECT_EQ(capturedLog([&] { owner->setCsz("x"); }), "");
    EXPECT_FALSE(owner->setValue("noSuchKey", 1));
}

TEST_F(OwnerTest, MenuRegionsAndSpareValuesReachTheStore)
{
    OmbrelOwner* owner = sharedOwner();
    ASSERT_NE(owner, nullptr);
    auto* europe = context()->insertNewObject<model::Region>();
    europe->setName("Western Europe");
    auto* america = context()->insertNewObject<model::Region>();
    america->setName("North America");
    owner->addMenuPrefsObject(europe);
    owner->addMenuPrefsObject(america);
    // Adding a region that is already there must not create a second entry. With America removed
    // again, exactly one region is left after reopening.
    owner->addMenuPrefsObject(europe);
    owner->removeMenuPrefsObject(america);
    owner->setXtraDecimal1(12.345);
    // The length is given explicitly because the bytes contain a zero in the middle, where a plain
    // C string would end. It counts one leading byte, "PNG", the zero and "data": 1 + 3 + 1 + 4 =
    // 9.
    owner->setLogo(QByteArray("\x89PNG\0data", 9));
    // An empty string must come back from the store as an empty string, in contrast to
    // xtraDecimal2, which is not set and has to stay without a value.
    owner->setXtraString2("");
    save();

    reopen();
    owner = sharedOwner();
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(owner->menuPrefs().size(), 1);
    EXPECT_EQ(owner->menuPrefs().first()->name(), "Western Europe");
    // The relation is checked from the region's side as well, so both directions have to survive
    // the reopening.
    EXPECT_EQ(owner->menuPrefs().first()->preferInMenu(), QList<model::CarvelloManagedObject*>{owner});
    EXPECT_DOUBLE_EQ(owner->xtraDecimal1(), 12.345);
    EXPECT_EQ(owner->logo(), QByteArray("\x89PNG\0data", 9));
    EXPECT_EQ(owner->value("xtraString2"), QVariant(""));
    EXPECT_FALSE(owner->value("xtraDecimal2").isValid());
    EXPECT_FALSE(owner->value("logo").isNull());
}

} // namespace
} // namespace carvello::testing
