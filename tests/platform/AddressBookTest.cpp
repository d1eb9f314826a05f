/*
 * Runs the address book against real folders of vCard files and checks both what it answers in
 * memory and what reaches the disk. A typical test opens a book, changes records, saves, and then
 * opens a second book on the same folder to see what a fresh reader gets. Other programs are
 * played by writing, linking or deleting files while a book is open, or before it opens. The
 * fixture gives each test its own temporary folder and gathers the messages of the books it opens
 * in one list. Tests outside the fixture cover the folder setting, the shared book, multi-values,
 * property types and label names.
 */
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"

#include "support/MultiValues.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/VCard.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace carvello::platform;
using carvello::testing::multi;

namespace {

// Without a uid the record is constructed with a null one. Tests that leave it out read the
// identifier back through uniqueId() instead of assuming a value.
ABPersonPtr makePerson(const QString& first, const QString& last, const QString& uid = {})
{
    auto person = std::make_shared<ABPerson>(uid);
    person->setValueForProperty(first, kABFirstNameProperty);
    person->setValueForProperty(last, kABLastNameProperty);
    return person;
}

ABGroupPtr makeGroup(const QString& name)
{
    auto group = std::make_shared<ABGroup>();
    group->setValueForProperty(name, kABGroupNameProperty);
    return group;
}

// One card is exactly six CRLF lines, which the line numbers expected in messages depend on. The
// whole of fn goes into the family name part of N, so card("edited", "Before Edit") gives a person
// whose last name is "Before Edit" and whose first name is empty.
QByteArray card(const QString& uid, const QString& fn)
{
    return ("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + fn + "\r\nN:" + fn + ";;;;\r\nEND:VCARD\r\n").toUtf8();
}

class AddressBookTest : public ::testing::Test {
protected:
    // The book lives one level below the temporary root, so a test can list the root and notice
    // anything written beside the book. The folder does not exist until writeFile(), a test or the
    // book itself makes it.
    QString folder() const { return root.filePath("book"); }
    QString path(const QString& name) const { return folder() + '/' + name; }

    // Each call builds an independent book that reads the folder afresh. The message callback
    // captures the fixture, so a book must not outlive the test. Messages from several books in
    // one test pile up in the same list, so a check that it is empty covers all the books opened
    // so far.
    std::unique_ptr<AddressBook> open()
    {
        return std::make_unique<AddressBook>(folder(), [this](const QString& message) { messages << message; });
    }

    // Replaces whatever the file held, since WriteOnly truncates. The return type has to be void
    // because ASSERT_TRUE returns from the function it stands in; a failure here ends this helper
    // but not the calling test.
    void writeFile(const QString& name, const QByteArray& contents) const
    {
        QDir().mkpath(folder());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so a check that
    // some text is absent also passes when the file is gone.
    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QDir::System makes the listing include entries such as FIFOs and dangling links. Names
    // starting with a dot stay out, so ".me" does not count as a card. The result is sorted by
    // name and can be compared with a fixed list.
    QStringList cardFiles() const { return QDir(folder()).entryList({"*.vcf"}, QDir::Files | QDir::System, QDir::Name); }

    bool messagesMention(const QString& text) const
    {
        for (const QString& message : messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }

    // Removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir root;
    QStringList messages;
};

} // namespace

TEST_F(AddressBookTest, SavedPeopleComeBackFromTheirOwnFiles)
{
    auto book = open();
    EXPECT_TRUE(book->people().isEmpty());
    EXPECT_FALSE(book->hasUnsavedChanges());
    ABPersonPtr person = makePerson("Ada", "Lovelace");
    person->setValueForProperty(QString("Analytical Engines"), kABOrganizationProperty);
    person->setValueForProperty(QVariant::fromValue(multi({{QString("ada@engines.example"), kABWorkLabel}}, 0)),
                                kABEmailProperty);
    ASSERT_TRUE(book->addRecord(person));
    EXPECT_EQ(person->addressBook(), book.get());
    EXPECT_TRUE(book->hasUnsavedChanges());
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(book->hasUnsavedChanges());
    EXPECT_EQ(cardFiles(), QStringList{person->uniqueId() + ".vcf"});

    // The second book reads the folder while the first is still open, so whatever it knows came
    // from the files and not from shared objects.
    auto again = open();
    ASSERT_EQ(again->people().size(), 1);
    const ABPersonPtr back = again->people().first();
    EXPECT_EQ(back->uniqueId(), person->uniqueId());
    EXPECT_EQ(back->stringForProperty(kABFirstNameProperty), "Ada");
    EXPECT_EQ(back->stringForProperty(kABOrganizationProperty), "Analytical Engines");
    EXPECT_EQ(back->multiValueForProperty(kABEmailProperty), person->multiValueForProperty(kABEmailProperty));
    EXPECT_FALSE(again->hasUnsavedChanges());
    // This compares pointers: the lookup must hand out the very object that people() lists, not an
    // equal copy.
    EXPECT_EQ(again->recordForUniqueId(person->uniqueId()), back);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(AddressBookTest, OnlyChangedRecordsAreWritten)
{
    {
        // The inner scope destroys the first book before the file is rewritten, so the second book
        // starts from the other program's version of "two".
        auto book = open();
        book->addRecord(makePerson("A", "One", "one"));
        book->addRecord(makePerson("B", "Two", "two"));
        ASSERT_TRUE(book->save());
    }
    // Another program rewrites one file in its own way; an untouched record must not undo that.
    const QByteArray theirs = card("two", "Two B") + "\r\n";
    writeFile("two.vcf", theirs);
    auto book = open();
    book->personForUniqueId("one")->setValueForProperty(QString("Alpha"), kABFirstNameProperty);
    ASSERT_TRUE(book->save());
    EXPECT_EQ(readFile("two.vcf"), theirs);
    // N puts the family name before the given name, so "One" stays first and the changed first
    // name follows it.
    EXPECT_TRUE(readFile("one.vcf").contains("N:One;Alpha;;;"));
}

TEST_F(AddressBookTest, AddingIsRefusedForNullDuplicatesAndRecordsOfAnotherBook)
{
    auto book = open();
    AddressBook other(root.filePath("other"));
    // The order of the checks separates the reasons for refusal. When "held" is refused, this book
    // has no record called "same" yet, so the cause is that it belongs to the other book. A new
    // person with the same identifier is then accepted, which shows that identifiers need to be
    // unique only within one book, and the next one is refused as a duplicate.
    const ABPersonPtr held = makePerson("X", "Y", "same");
    ASSERT_TRUE(other.addRecord(held));
    EXPECT_FALSE(book->addRecord(nullptr));
    EXPECT_FALSE(book->addRecord(held));
    EXPECT_TRUE(book->addRecord(makePerson("P", "Q", "same")));
    EXPECT_FALSE(book->addRecord(makePerson("R", "S", "same")));
    // By now this book does hold a record with the identifier "same", yet removal is refused,
    // because a record is matched as an object of this book and not by identifier alone.
    EXPECT_FALSE(book->removeRecord(held));
}

// Follows one person through three states: saved with a membership and the "me" choice, removed in
// memory, and absent after a reopen. The file checks come after save(), which is what carries the
// removal to disk.
TEST_F(AddressBookTest, RemovalTakesTheFileTheMembershipsAndTheMeChoice)
{
    {
        auto book = open();
        const ABPersonPtr person = makePerson("Gone", "Soon", "gone");
        const ABGroupPtr group = makeGroup("Friends");
        book->addRecord(person);
        book->addRecord(group);
        group->addMember(person);
        book->setMe(person);
        ASSERT_TRUE(book->save());
        // The "me" choice is stored as the bare identifier followed by a newline, in a file of its
        // own beside the cards.
        EXPECT_EQ(readFile(".me"), "gone\n");
    }
    auto book = open();
    const ABPersonPtr person = book->personForUniqueId("gone");
    ASSERT_TRUE(person);
    EXPECT_EQ(book->me(), person);
    ASSERT_EQ(book->groups().size(), 1);
    EXPECT_EQ(book->groups().first()->members(), QList<ABPersonPtr>{person});
    // The book has a single group and the person is in it, so the parents of the person and the
    // groups of the book must be the same list.
    EXPECT_EQ(person->parentGroups(), book->groups());

    ASSERT_TRUE(book->removeRecord(person));
    EXPECT_EQ(person->addressBook(), nullptr);
    EXPECT_EQ(book->me(), nullptr);
    // The membership goes in memory at once, before any save. The identifier itself must
    // disappear, not just the resolved person, because a group may keep identifiers that match
    // nobody.
    EXPECT_TRUE(book->groups().first()->memberIdentifiers().isEmpty());
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(QFileInfo::exists(path("gone.vcf")));
    EXPECT_FALSE(QFileInfo::exists(path(".me")));

    auto again = open();
    EXPECT_TRUE(again->people().isEmpty());
    EXPECT_TRUE(again->groups().first()->memberIdentifiers().isEmpty());
}

TEST_F(AddressBookTest, MeCard)
{
    auto book = open();
    const ABPersonPtr mine = makePerson("Me", "Myself", "me-uid");
    EXPECT_FALSE(book->setMe(mine)) << "not in the book yet";
    book->addRecord(mine);
    // The refused setMe() above must leave nothing behind: adding the person afterwards does not
    // make the earlier choice take effect.
    EXPECT_EQ(book->me(), nullptr);
    ASSERT_TRUE(book->setMe(mine));
    ASSERT_TRUE(book->save());
    EXPECT_EQ(open()->me()->uniqueId(), "me-uid");

    // An identifier that matches no person in the folder gives no "me" at all, instead of some
    // other person.
    writeFile(".me", "nobody-here\n");
    EXPECT_EQ(open()->me(), nullptr);
}

TEST_F(AddressBookTest, GroupsHoldPeopleSubgroupsAndUnknownMembers)
{
    {
        auto book = open();
        const ABPersonPtr person = makePerson("Ann", "Member", "ann");
        const ABGroupPtr outer = makeGroup("Outer");
        const ABGroupPtr inner = makeGroup("Inner");
        for (const ABRecordPtr& record : QList<ABRecordPtr>{person, outer, inner})
            book->addRecord(record);
        EXPECT_TRUE(inner->addMember(person));
        EXPECT_FALSE(inner->addMember(person)) << "already a member";
        EXPECT_TRUE(outer->addSubgroup(inner));
        // Inner is already inside Outer, so taking Outer into Inner would close a loop. The next
        // line tries the shortest loop, a group within itself.
        EXPECT_FALSE(inner->addSubgroup(outer)) << "a cycle";
        EXPECT_FALSE(inner->addSubgroup(inner));
        // A group may name members the book does not know. The identifier is kept and saved, while
        // members() lists just those it can resolve; after the reopen that gives two identifiers
        // but one member.
        inner->setMemberIdentifiers(inner->memberIdentifiers() << "not-in-this-book");
        EXPECT_EQ(inner->members(), QList<ABPersonPtr>{person});
        EXPECT_EQ(outer->subgroups(), QList<ABGroupPtr>{inner});
        EXPECT_EQ(inner->parentGroups(), QList<ABGroupPtr>{outer});
        ASSERT_TRUE(book->save());
    }
    auto book = open();
    ASSERT_EQ(book->groups().size(), 2);
    // The groups were made without chosen identifiers, so the test finds Inner by its name and
    // does not rely on the order in which the reopened book lists them.
    const ABGroupPtr inner = book->groups().at(0)->stringForProperty(kABGroupNameProperty) == "Inner"
        ? book->groups().at(0) : book->groups().at(1);
    EXPECT_EQ(inner->memberIdentifiers(), (QStringList{"ann", "not-in-this-book"}));
    EXPECT_EQ(inner->members().size(), 1);
    EXPECT_EQ(inner->parentGroups().size(), 1);
    // The unknown member must not turn into a person of its own.
    EXPECT_EQ(book->people().size(), 1);
    EXPECT_TRUE(inner->removeMember(book->personForUniqueId("ann")));
    EXPECT_FALSE(inner->removeMember(book->personForUniqueId("ann")));
}

TEST_F(AddressBookTest, SearchesByNameOrganisationPhoneAndEmail)
{
    auto book = open();
    const ABPersonPtr jane = makePerson("Jane", "Doe", "jane");
    jane->setValueForProperty(QString("Acme"), kABOrganizationProperty);
    jane->setValueForProperty(QVariant::fromValue(multi({{QString("555-0100"), kABPhoneMobileLabel}})), kABPhoneProperty);
    jane->setValueForProperty(QVariant::fromValue(multi({{QString("jane@acme.example"), kABWorkLabel}})), kABEmailProperty);
    const QVariantMap address{{kABAddressCityKey, QString("Springfield")}};
    jane->setValueForProperty(QVariant::fromValue(multi({{address, kABHomeLabel}})), kABAddressProperty);
    // A company card: no first or last name, just an organisation and the flag that shows it as a
    // company. Its "ACME" differs from Jane's "Acme" in case alone, which lets the cases below
    // tell exact comparison from comparison that ignores case.
    const ABPersonPtr acme = std::make_shared<ABPerson>("acme");
    acme->setValueForProperty(QString("ACME"), kABOrganizationProperty);
    acme->setValueForProperty(kABShowAsCompany, kABPersonFlags);
    acme->setValueForProperty(QVariant::fromValue(multi({{QString("555-0199"), kABPhoneMainLabel}})), kABPhoneProperty);
    const ABPersonPtr john = makePerson("John", "Doe", "john");
    const ABGroupPtr group = makeGroup("Doe family");
    // The expected lists below follow this order of adding. The group is named "Doe family" so
    // that a person search for "Doe" would reveal it if groups slipped into the result.
    for (const ABRecordPtr& record : QList<ABRecordPtr>{jane, acme, john, group})
        book->addRecord(record);

    using E = ABSearchElement;
    // Moves label and key to the end, where they can default to null; with both null the search is
    // not narrowed to a label or a key inside the value.
    const auto person = [](const QString& property, const QVariant& value, ABSearchComparison comparison,
                           const QString& label = {}, const QString& key = {}) {
        return ABPerson::searchElementForPropertyLabelKeyValueComparison(property, label, key, value, comparison);
    };
    struct Case {
        const char* what;
        ABSearchElement search;
        QStringList found;
    };
    // Phones are compared as stored text: "555-01" is a prefix of both 555-0100 and 555-0199, but
    // "5550100" equals neither. Asking for 555-0199 under the mobile label finds nothing because
    // it is stored under the main label. "Not equal" to "Acme" returns acme, whose text differs in
    // case, and john, who has no organisation at all.
    const Case cases[] = {
        {"first and last name, any case",
         E::searchElementForConjunctionChildren(kABSearchAnd, {person(kABFirstNameProperty, "JANE", kABEqualCaseInsensitive),
                                                               person(kABLastNameProperty, "doe", kABEqualCaseInsensitive)}),
         {"jane"}},
        {"last name alone", person(kABLastNameProperty, "Doe", kABEqual), {"jane", "john"}},
        {"company with that organisation",
         E::searchElementForConjunctionChildren(kABSearchAnd, {person(kABOrganizationProperty, "acme", kABEqualCaseInsensitive),
                                                               person(kABPersonFlags, kABShowAsCompany, kABBitsInBitFieldMatch)}),
         {"acme"}},
        {"organisation, case kept", person(kABOrganizationProperty, "Acme", kABEqual), {"jane"}},
        {"phone as a whole text", person(kABPhoneProperty, "555-0100", kABEqual), {"jane"}},
        {"phone digits are not the text", person(kABPhoneProperty, "5550100", kABEqual), {}},
        {"phone under a label", person(kABPhoneProperty, "555-0199", kABEqual, kABPhoneMobileLabel), {}},
        {"phone prefix", person(kABPhoneProperty, "555-01", kABPrefixMatch), {"jane", "acme"}},
        {"e-mail", person(kABEmailProperty, "jane@acme.example", kABEqual), {"jane"}},
        {"e-mail part, any case", person(kABEmailProperty, "ACME", kABContainsSubStringCaseInsensitive), {"jane"}},
        {"address key", person(kABAddressProperty, "Springfield", kABEqual, {}, kABAddressCityKey), {"jane"}},
        {"not equal includes those without", person(kABOrganizationProperty, "Acme", kABNotEqual), {"acme", "john"}},
        {"either", E::searchElementForConjunctionChildren(kABSearchOr, {person(kABFirstNameProperty, "John", kABEqual),
                                                                        person(kABOrganizationProperty, "ACME", kABEqual)}),
         {"acme", "john"}},
        {"group name",
         ABGroup::searchElementForPropertyLabelKeyValueComparison(kABGroupNameProperty, {}, {}, "Doe family", kABEqual),
         {group->uniqueId()}},
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const ABRecordPtr& record : book->recordsMatchingSearchElement(c.search))
            found << record->uniqueId();
        // Lists are compared element by element, so a result in another order fails as well.
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST_F(AddressBookTest, UnsafeIdentifiersNeverBecomePaths)
{
    // ownName says whether the identifier may serve directly as the file name. If not, the card
    // still has to be saved, under some other name.
    struct Case {
        QString uid;
        bool ownName;
    };
    // The refused ones include path separators, a leading dot, a colon, a space and a non-ASCII
    // letter. The length limit is tested at both sides: 200 characters are accepted and 201 are
    // not.
    const Case cases[] = {
        {"../escape", false}, {"/etc/passwd", false}, {".hidden", false}, {"a/b", false}, {"..", false},
        {"x:ABPerson", false}, {"with space", false}, {"back\\slash", false}, {QString(201, 'a'), false},
        {QString::fromUtf8("caf\u00e9"), false}, {"ok.Id-1_+@host", true}, {QString(200, 'b'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid.toStdString());
        // Starting each round without the folder lets the test demand exactly one file afterwards.
        QDir(folder()).removeRecursively();
        auto book = open();
        ASSERT_TRUE(book->addRecord(makePerson("Safe", "Name", c.uid)));
        ASSERT_TRUE(book->save());
        // Hidden entries are listed too, so neither a file beside the book folder nor a dot file
        // inside it goes unnoticed.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"book"});
        const QStringList inFolder = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        ASSERT_EQ(inFolder.size(), 1) << inFolder.join(' ').toStdString();
        EXPECT_EQ(inFolder.first() == c.uid + ".vcf", c.ownName) << inFolder.first().toStdString();
        EXPECT_EQ(AddressBook::fileNameForUniqueId(c.uid).isNull(), !c.ownName);
        // The file name may differ from the identifier, but the card's UID still holds the
        // original text, and that is what a fresh book reads.
        EXPECT_EQ(open()->people().first()->uniqueId(), c.uid) << "the identifier itself is kept";
    }
}

TEST_F(AddressBookTest, ForeignCardIsWrittenBackToItsOwnFile)
{
    // This identifier could not be used as a file name. A changed record therefore has to go back
    // to the file it was read from, not to a name worked out from its UID.
    writeFile("foreign.vcf", card("../../outside", "Far Away"));
    auto book = open();
    ASSERT_EQ(book->people().size(), 1);
    book->people().first()->setValueForProperty(QString("Near"), kABFirstNameProperty);
    ASSERT_TRUE(book->save());
    EXPECT_EQ(cardFiles(), QStringList{"foreign.vcf"});
    EXPECT_TRUE(readFile("foreign.vcf").contains("UID:../../outside"));
    EXPECT_TRUE(readFile("foreign.vcf").contains("Near"));
}

TEST_F(AddressBookTest, AnotherRecordsFileIsNeverOverwritten)
{
    const QByteArray theirs = card("someone-else", "Someone Else");
    // The file name is the one the newcomer's identifier asks for, but the card inside belongs to
    // someone else. The newcomer must be saved under another name, which makes two files, and both
    // people must be found after a reopen.
    writeFile("SAME.vcf", theirs);
    auto book = open();
    const ABPersonPtr newcomer = makePerson("New", "Comer", "SAME");
    ASSERT_TRUE(book->addRecord(newcomer));
    ASSERT_TRUE(book->save());
    EXPECT_EQ(readFile("SAME.vcf"), theirs);
    EXPECT_EQ(cardFiles().size(), 2);
    auto again = open();
    EXPECT_TRUE(again->personForUniqueId("SAME"));
    EXPECT_TRUE(again->personForUniqueId("someone-else"));
}

TEST_F(AddressBookTest, BadCardsAreSkippedReportedAndKept)
{
    // The line without a colon is no vCard property, so this block cannot be read as a card
    // although its BEGIN and END are in place.
    const QByteArray bad = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bad\r\nno colon here\r\nEND:VCARD\r\n";
    writeFile("mixed.vcf", card("first", "First") + bad + card("second", "Second"));
    writeFile("broken.vcf", "not a card at all\n");
    auto book = open();
    EXPECT_EQ(book->people().size(), 2);
    EXPECT_TRUE(messagesMention("\"mixed.vcf\" at line 7 is not a readable card")) << messages.join('\n').toStdString();
    EXPECT_TRUE(messagesMention("\"broken.vcf\" at line 1 is not a readable card")) << messages.join('\n').toStdString();

    // Changing one card makes the book write the whole file again. The unreadable block must come
    // through byte for byte, and the untouched second card must remain as well.
    book->personForUniqueId("first")->setValueForProperty(QString("Changed"), kABFirstNameProperty);
    ASSERT_TRUE(book->save());
    const QByteArray mixed = readFile("mixed.vcf");
    EXPECT_TRUE(mixed.contains(bad));
    EXPECT_TRUE(mixed.contains("UID:second"));
    EXPECT_TRUE(mixed.contains("Changed"));
    EXPECT_EQ(readFile("broken.vcf"), "not a card at all\n");
}

TEST_F(AddressBookTest, SeveralCardsInOneFile)
{
    writeFile("several.vcf", card("one", "One") + card("two", "Two"));
    auto book = open();
    ASSERT_EQ(book->people().size(), 2);
    // Removing one of two cards must rewrite the file without it. Removing the last one must
    // delete the file and not leave an empty one.
    ASSERT_TRUE(book->removeRecord(book->personForUniqueId("one")));
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(readFile("several.vcf").contains("UID:one"));
    EXPECT_TRUE(readFile("several.vcf").contains("UID:two"));
    ASSERT_TRUE(book->removeRecord(book->personForUniqueId("two")));
    ASSERT_TRUE(book->save());
    EXPECT_TRUE(cardFiles().isEmpty());
}

TEST_F(AddressBookTest, RepeatedIdentifierGetsAFreshOne)
{
    writeFile("a.vcf", card("twin", "Twin A"));
    writeFile("b.vcf", card("twin", "Twin B"));
    auto book = open();
    // Both cards are kept although they share an identifier. Dropping one would lose a person, and
    // keeping both unchanged would break the rule that an identifier is unique within a book.
    ASSERT_EQ(book->people().size(), 2);
    EXPECT_NE(book->people().at(0)->uniqueId(), book->people().at(1)->uniqueId());
    EXPECT_TRUE(messagesMention("repeats the identifier"));
}

TEST_F(AddressBookTest, FileChangedOnDiskIsNotOverwritten)
{
    auto book = open();
    const ABPersonPtr person = makePerson("Sync", "Me", "sync");
    book->addRecord(person);
    ASSERT_TRUE(book->save());
    // The file now differs from what the book last wrote. Saving over it would lose the other
    // program's edit, so save() must fail, report it and keep the local change as unsaved.
    const QByteArray theirs = card("sync", "Changed Elsewhere");
    writeFile("sync.vcf", theirs);
    person->setValueForProperty(QString("Local"), kABFirstNameProperty);
    EXPECT_FALSE(book->save());
    EXPECT_EQ(readFile("sync.vcf"), theirs);
    EXPECT_TRUE(book->hasUnsavedChanges());
    EXPECT_TRUE(messagesMention("changed on disk"));
    // Removal succeeds in memory, but the conflict also stops the deletion: save() fails again and
    // the other program's card stays.
    EXPECT_TRUE(book->removeRecord(person));
    EXPECT_FALSE(book->save());
    EXPECT_EQ(readFile("sync.vcf"), theirs);
}

TEST_F(AddressBookTest, SymbolicLinksAreNeitherWrittenThroughNorFollowedByRemoval)
{
    const QString outside = root.filePath("outside.vcf");
    const QByteArray original = card("linked", "Linked Card");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    QDir().mkpath(folder());
    // The card is reached through a link and is read normally. Saving is where links matter:
    // neither the card nor ".me" may be written through its link, since the target lies outside
    // the book's folder.
    ASSERT_TRUE(QFile::link(outside, path("linked.vcf")));
    ASSERT_TRUE(QFile::link(outside, path(".me")));
    auto book = open();
    const ABPersonPtr person = book->personForUniqueId("linked");
    ASSERT_TRUE(person);
    person->setValueForProperty(QString("Changed"), kABFirstNameProperty);
    book->setMe(person);
    EXPECT_FALSE(book->save());
    EXPECT_TRUE(messagesMention("symbolic link"));

    ASSERT_TRUE(book->removeRecord(person));
    EXPECT_TRUE(book->save());
    // isSymLink() looks at the entry itself, whereas exists() would follow the link. Removing the
    // record must delete the links and leave the target with its original bytes.
    EXPECT_FALSE(QFileInfo(path("linked.vcf")).isSymLink());
    EXPECT_FALSE(QFileInfo(path(".me")).isSymLink());
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
}

// A card name or ".me" that leads to a device or a FIFO is skipped with a message: reading it
// would stream for ever or wait for a writer that never comes.
TEST_F(AddressBookTest, DevicesAndFifosUnderCardNamesAreSkippedWithAMessage)
{
    // Has to come first, because writeFile() creates the folder that the links and FIFOs below are
    // placed in. It also gives one card that must still load among the skipped entries.
    writeFile("good.vcf", card("good", "Good Card"));
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.vcf")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.vcf")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("pipe")).constData(), 0600), 0);
    // A link to a FIFO outside the folder, so checking the type of the directory entry alone would
    // not be enough: the target has to be examined too.
    ASSERT_TRUE(QFile::link(root.filePath("pipe"), path("linkedpipe.vcf")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(".me")).constData(), 0600), 0);

    auto book = open();
    EXPECT_EQ(book->people().size(), 1);
    EXPECT_TRUE(book->personForUniqueId("good"));
    for (const char* name : {"zero.vcf", "pipe.vcf", "linkedpipe.vcf", ".me"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(messagesMention(QStringLiteral("skipped \"%1\": not a regular file").arg(name))) << messages.join('\n').toStdString();
    }
    EXPECT_FALSE(book->me());
}

TEST(AddressBookFolder, DefaultAndSetting)
{
    carvello::testing::TempHome home;
    EXPECT_EQ(AddressBook::defaultFolderPath(), home.filePath(".local/share/Carvello/AddressBook"));
    struct Case {
        QString setting;
        QString folder;
    };
    // An unset or blank setting falls back to the default folder. A leading "~" stands for the
    // home folder, a relative path such as "contacts" is taken from the home folder and not from
    // the working directory, and a trailing slash is dropped.
    const Case cases[] = {
        {QString(), home.filePath(".local/share/Carvello/AddressBook")},
        {"  ", home.filePath(".local/share/Carvello/AddressBook")},
        {"~", home.path()},
        {"~/.contacts/personal", home.filePath(".contacts/personal")},
        {"contacts", home.filePath("contacts")},
        {"/srv/cards/", "/srv/cards"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressBook::folderPathForSetting(c.setting), QDir::cleanPath(c.folder)) << c.setting.toStdString();
}

TEST(AddressBookFolder, SharedBookFollowsTheSetting)
{
    carvello::testing::TempHome home;
    UserDefaults defaults(home.filePath("defaults.plist"));
    // Clears any shared book left from earlier, so that the next request builds one from these
    // defaults. Repeated requests then return the same object.
    AddressBook::setSharedAddressBook(nullptr);
    EXPECT_EQ(AddressBook::sharedAddressBook(defaults)->folderPath(), AddressBook::defaultFolderPath());
    EXPECT_EQ(AddressBook::sharedAddressBook(defaults), AddressBook::sharedAddressBook(defaults));

    // The value comes before the key here. The shared book is cleared again afterwards so that the
    // new setting is read when the next one is made.
    defaults.setStringForKey("~/cards", AddressBook::kFolderSettingKey);
    AddressBook::setSharedAddressBook(nullptr);
    EXPECT_EQ(AddressBook::sharedAddressBook(defaults)->folderPath(), home.filePath("cards"));

    AddressBook replacement(home.filePath("elsewhere"));
    AddressBook::setSharedAddressBook(&replacement);
    EXPECT_EQ(AddressBook::sharedAddressBook(defaults), &replacement);
    // The shared book is a plain pointer to the local replacement, so it has to be cleared before
    // that object is destroyed at the end of the test.
    AddressBook::setSharedAddressBook(nullptr);
}

TEST(ABMultiValue, EntriesIdentifiersAndPrimary)
{
    ABMultiValue value;
    EXPECT_TRUE(value.primaryIdentifier().isNull());
    const QString a = value.addValueWithLabel(QString("a"), kABHomeLabel);
    const QString c = value.addValueWithLabel(QString("c"), kABWorkLabel);
    // Inserting at index 1 turns a, c into a, b, c. Identifiers stay with their entries, so c is
    // now found at index 2.
    const QString b = value.insertValueWithLabelAtIndex(QString("b"), QString(), 1);
    // An invalid value is refused with a null identifier and adds nothing, which is why the count
    // below is 3.
    EXPECT_TRUE(value.addValueWithLabel(QVariant(), kABHomeLabel).isNull());
    EXPECT_EQ(value.count(), 3);
    EXPECT_EQ(value.valueAtIndex(1), "b");
    EXPECT_EQ(value.labelAtIndex(1), "");
    EXPECT_EQ(value.indexForIdentifier(c), 2);
    EXPECT_EQ(value.indexForIdentifier("nope"), -1);
    // With three entries the last index is 3 - 1 = 2. Indexes beyond either end give an invalid
    // value or a null label.
    EXPECT_FALSE(value.valueAtIndex(3).isValid());
    EXPECT_TRUE(value.labelAtIndex(-1).isNull());
    EXPECT_FALSE(value.setPrimaryIdentifier("nope"));
    EXPECT_TRUE(value.setPrimaryIdentifier(c));
    EXPECT_TRUE(value.replaceValueAtIndexWithValue(2, QString("C")));
    EXPECT_TRUE(value.replaceLabelAtIndexWithLabel(2, kABOtherLabel));
    // Replacing the value and the label keeps the entry's identifier, so the primary choice made
    // above still points at it.
    EXPECT_EQ(value.identifierAtIndex(2), c);
    EXPECT_FALSE(value.removeValueAndLabelAtIndex(5));
    // Removing a moves b to index 0 and c to index 1. The primary entry is remembered by
    // identifier and so is still c, until the removal at index 1 takes c away; b does not inherit
    // the role.
    EXPECT_TRUE(value.removeValueAndLabelAtIndex(0));
    EXPECT_EQ(value.indexForIdentifier(b), 0);
    EXPECT_EQ(value.primaryIdentifier(), c);
    EXPECT_TRUE(value.removeValueAndLabelAtIndex(1));
    EXPECT_TRUE(value.primaryIdentifier().isNull()) << "the primary entry went";
    EXPECT_EQ(value.indexForIdentifier(a), -1);
}

TEST(ABRecord, ValuesMustFitTheProperty)
{
    ABMultiValue texts;
    texts.addValueWithLabel(QString("x"), kABHomeLabel);
    ABMultiValue maps;
    maps.addValueWithLabel(QVariantMap{{kABAddressCityKey, QString("X")}}, kABHomeLabel);
    struct Case {
        QString property;
        QVariant value;
        bool accepted;
    };
    // Each property has a fixed type, and values are not converted: the text "1" is no flag value
    // and a single text is no multi-value. The entries of a multi-value must fit too, texts for
    // e-mail and maps for addresses. The identifier cannot be set as a property, and group or
    // unknown names are refused for a person.
    const Case cases[] = {
        {kABFirstNameProperty, QString("Ann"), true},
        {kABFirstNameProperty, 5, false},
        {kABPersonFlags, kABShowAsCompany, true},
        {kABPersonFlags, QString("1"), false},
        {kABEmailProperty, QVariant::fromValue(texts), true},
        {kABEmailProperty, QString("a@b.example"), false},
        {kABEmailProperty, QVariant::fromValue(maps), false},
        {kABAddressProperty, QVariant::fromValue(maps), true},
        {kABAddressProperty, QVariant::fromValue(texts), false},
        {kABUIDProperty, QString("other"), false},
        {kABGroupNameProperty, QString("not for people"), false},
        {"NoSuchProperty", QString("x"), false},
    };
    for (const Case& c : cases) {
        ABPerson person;
        EXPECT_EQ(person.setValueForProperty(c.value, c.property), c.accepted) << c.property.toStdString();
        // A refused value must not be stored. The identifier is the exception in this check: it
        // cannot be set but can still be read.
        EXPECT_EQ(person.valueForProperty(c.property).isValid(), c.accepted || c.property == kABUIDProperty);
    }
    ABPerson person;
    person.setValueForProperty(QString("Ann"), kABFirstNameProperty);
    // Setting a null text counts as success, because it is the way to remove a value.
    EXPECT_TRUE(person.setValueForProperty(QString(), kABFirstNameProperty));
    EXPECT_FALSE(person.valueForProperty(kABFirstNameProperty).isValid()) << "a null text removes the value";
    EXPECT_EQ(person.valueForProperty(kABUIDProperty), person.uniqueId());
    EXPECT_FALSE(person.isGroup());
    EXPECT_TRUE(ABGroup().isGroup());
}

TEST(ABGlobals, LocalizedNames)
{
    // A label that is not one of the built-in constants, such as "work website", comes back
    // unchanged, and a null one stays null.
    const std::pair<QString, QString> cases[] = {
        {kABAddressStreetKey, "Street"}, {kABAddressCityKey, "City"},   {kABAddressStateKey, "State"},
        {kABAddressZIPKey, "ZIP"},       {kABAddressCountryKey, "Country"}, {kABPhoneHomeFAXLabel, "home fax"},
        {kABHomePageLabel, "home page"}, {kABPhoneMobileLabel, "mobile"}, {"work website", "work website"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(ABLocalizedPropertyOrLabel(key), name) << key.toStdString();
    EXPECT_TRUE(ABLocalizedPropertyOrLabel(QString()).isNull());
}

TEST_F(AddressBookTest, RefreshTakesInWhatAnotherProgramDid)
{
    writeFile("kept.vcf", card("kept", "Kept Card"));
    writeFile("edited.vcf", card("edited", "Before Edit"));
    writeFile("removed.vcf", card("removed", "Removed Card"));
    writeFile("busy.vcf", card("busy", "Busy Card"));
    auto book = open();
    const ABPersonPtr kept = book->personForUniqueId("kept");
    const ABPersonPtr busy = book->personForUniqueId("busy");
    ASSERT_TRUE(kept && busy);
    // This unsaved change is what sets "busy" apart from "edited": both files are rewritten below,
    // but only the record without local changes may be replaced.
    busy->setValueForProperty(QString("Mine"), kABFirstNameProperty);

    writeFile("added.vcf", card("added", "Added Elsewhere"));
    writeFile("edited.vcf", card("edited", "After Edit Elsewhere"));
    ASSERT_TRUE(QFile::remove(path("removed.vcf")));
    const QByteArray theirs = card("busy", "Busy Elsewhere");
    writeFile("busy.vcf", theirs);
    book->refreshFromFolder();

    struct Case {
        const char* uid;
        bool present;
        QString last;
    };
    // The last names show which version is in memory. For "busy" it is still "Busy Card", since
    // the file's "Busy Elsewhere" must not replace a record with unsaved changes.
    const Case cases[] = {
        {"kept", true, "Kept Card"},
        {"added", true, "Added Elsewhere"},
        {"edited", true, "After Edit Elsewhere"},
        {"removed", false, ""},
        {"busy", true, "Busy Card"},
    };
    for (const Case& c : cases) {
        const ABPersonPtr person = book->personForUniqueId(c.uid);
        EXPECT_EQ(bool(person), c.present) << c.uid;
        if (person) {
            EXPECT_EQ(person->stringForProperty(kABLastNameProperty), c.last) << c.uid;
        }
    }
    // The unchanged record is the same object; the one with local changes keeps them and the
    // other program's file is not overwritten.
    EXPECT_EQ(book->personForUniqueId("kept"), kept);
    EXPECT_EQ(book->personForUniqueId("busy"), busy);
    EXPECT_FALSE(book->save());
    EXPECT_EQ(readFile("busy.vcf"), theirs);
    EXPECT_EQ(book->filePathForUniqueId("added"), path("added.vcf"));

    // A refresh after the book's own save reads nothing anew.
    const ABPersonPtr added = book->personForUniqueId("added");
    added->setValueForProperty(QString("Saved"), kABFirstNameProperty);
    // The result is not checked, since the conflict over busy.vcf is still there and makes save()
    // report failure.
    book->save();
    book->refreshFromFolder();
    // A reload would have replaced the object, so the same pointer shows that the book did not
    // take its own write for someone else's change.
    EXPECT_EQ(book->personForUniqueId("added"), added);
}

// A child process saves in an endless loop and is killed at varying moments; the parent then
// checks that every card file parses as one whole card. Six rounds work on the same folder, each
// starting from what the last kill left.
TEST_F(AddressBookTest, KilledDuringSavesLeavesEveryCardWholeOrAsItWas)
{
    {
        auto book = open();
        for (int i = 0; i < 40; ++i)
            book->addRecord(makePerson(QString("First%1").arg(i), QString("Last%1").arg(i), QString("p%1").arg(i)));
        ASSERT_TRUE(book->save());
    }
    for (int round = 0; round < 6; ++round) {
        // The child reports each finished save, so the kill lands during a later one however slow
        // the build (sanitizers) or the machine.
        int saved[2];
        // saved[0] is the reading end and saved[1] the writing end. Each process closes the end it
        // does not use; the parent has to close its writing end, or read() would wait for ever if
        // the child died without reporting.
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            AddressBook book(folder(), [](const QString&) {});
            // The long note makes every card several thousand bytes, and changing it in each pass
            // forces all the cards to be written again.
            const QString padding(4000, QChar(u'x'));
            for (int n = 0;; ++n) {
                for (const ABPersonPtr& person : book.people())
                    person->setValueForProperty(QString("Note %1 %2").arg(n).arg(padding), kABNoteProperty);
                // Adds one new person per pass, so the number of cards grows. The last check of
                // the test uses this as proof that saves took place.
                book.addRecord(makePerson("New", QString::number(n)));
                book.save();
                // One byte is sent after each finished save. On failure the child leaves through
                // _exit(), which skips destructors; otherwise the copied fixture could delete the
                // folder the parent is still using.
                if (::write(saved[1], "s", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(saved[1]);
        char mark = 0;
        // Blocks until the first save is done, and returns 0 if the child ended before that. The
        // wait that follows grows by 20 ms a round, from 0 to 100 ms, so the kills fall at
        // different points of the later saves.
        const bool reported = ::read(saved[0], &mark, 1) == 1;
        ::usleep(20000 * round);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(saved[0]);
        // The checks wait until the child has been killed and reaped and the pipe closed, so a
        // failing one leaves no process behind. WIFSIGNALED then confirms that the signal ended
        // the child and not its own _exit(1).
        ASSERT_TRUE(reported);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const QString& name : cardFiles()) {
            const QList<VCardBlock> blocks = VCardText::parse(readFile(name));
            ASSERT_EQ(blocks.size(), 1) << name.toStdString();
            EXPECT_TRUE(blocks.first().isCard) << name.toStdString();
        }
        auto book = open();
        // The 40 people saved at the start must survive each kill; those the child added may raise
        // the count.
        EXPECT_GE(book->people().size(), 40);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    // The saves did run while the program was being killed.
    EXPECT_GT(open()->people().size(), 40);
}

TEST_F(AddressBookTest, LookupsByValueFollowEveryChange)
{
    auto book = open();
    const ABPersonPtr ann = makePerson("Ann", "Lee");
    ann->setValueForProperty(QVariant::fromValue(multi({{"ann@x.org", kABWorkLabel}, {"a2@x.org", kABHomeLabel}})), kABEmailProperty);
    const ABPersonPtr bob = makePerson("Bob", "LEE");
    book->addRecord(ann);
    book->addRecord(bob);
    using People = QList<ABPersonPtr>;
    // These first lookups run before any change, so that an answer kept from them would show up as
    // stale further down. The last argument chooses whether case is ignored, and each entry of a
    // multi-value counts, not just the first.
    EXPECT_EQ(book->peopleWithValue(kABEmailProperty, "a2@x.org", false), People{ann});
    EXPECT_EQ(book->peopleWithValue(kABEmailProperty, "A2@x.org", false), People{});
    EXPECT_EQ(book->peopleWithValue(kABLastNameProperty, "lee", true), (People{ann, bob}));
    EXPECT_EQ(book->peopleWithValue(kABLastNameProperty, "lee", false), People{});

    ann->setValueForProperty(QVariant::fromValue(multi({{"new@x.org", kABWorkLabel}})), kABEmailProperty);
    bob->setValueForProperty(QString("Kim"), kABLastNameProperty);
    // After the e-mail list is replaced, the old address must find nobody and the new one must
    // find Ann. Bob is now "Kim", so "LEE" leaves Ann alone, and removing her must empty the
    // result too.
    EXPECT_EQ(book->peopleWithValue(kABEmailProperty, "a2@x.org", false), People{});
    EXPECT_EQ(book->peopleWithValue(kABEmailProperty, "new@x.org", false), People{ann});
    EXPECT_EQ(book->peopleWithValue(kABLastNameProperty, "LEE", true), People{ann});
    book->removeRecord(ann);
    EXPECT_EQ(book->peopleWithValue(kABEmailProperty, "new@x.org", false), People{});
}
