/*
 * Tests two layers that turn contacts into vCard text and back. VCardText handles bytes and lines:
 * parse splits the input into blocks, each a card or a raw piece with an error, and serialize
 * writes folded lines. ABVCard maps between a VCard and a person or group record. The mapping
 * tests join both layers, reading a record from text, writing one to text, or doing both through
 * readBack. A record read from a card also keeps lines it has no property for, so that a rewrite
 * can put them back.
 */
#include "platform/ABVCardMapping.h"
#include "platform/VCard.h"
#include "support/MultiValues.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace carvello::platform;
using carvello::testing::multi;

namespace {

// Expects exactly one sound card. ASSERT cannot be used in a function that returns a value, so a
// failure is just recorded and an empty VCard is returned rather than calling first() on an empty
// list.
VCard parseOne(const QByteArray& text)
{
    const QList<VCardBlock> blocks = VCardText::parse(text);
    EXPECT_EQ(blocks.size(), 1);
    EXPECT_TRUE(!blocks.isEmpty() && blocks.first().isCard) << (blocks.isEmpty() ? "" : blocks.first().error.toStdString());
    return blocks.isEmpty() ? VCard() : blocks.first().card;
}

// Each line passed in must bring its own CRLF, or END:VCARD would join the last one. The two lines
// put in front count for tests that check line numbers or property indexes.
QByteArray card(const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// Goes through the bytes and not just through a VCard object, so escaping, folding and parsing are
// part of the round trip.
ABRecordPtr readBack(const ABRecord& record)
{
    return ABVCard::recordFromCard(parseOne(VCardText::serialize(ABVCard::cardFromRecord(record))));
}

// Long lines are still folded in this text, so a search for a whole line works up to 75 octets.
QString serializedText(const ABRecord& record)
{
    return QString::fromUtf8(VCardText::serialize(ABVCard::cardFromRecord(record)));
}

} // namespace

// --- text layer ---

TEST(VCardText, EscapeAndUnescape)
{
    struct Case {
        QString text;
        QString escaped;
    };
    // CRLF, CR and LF are each written as a backslash and an n, so the kind of line break is lost
    // and unescaping gives a plain newline.
    const Case cases[] = {
        {"plain", "plain"},
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"line1\nline2", "line1\\nline2"},
        {"crlf\r\nand cr\rend", "crlf\\nand cr\\nend"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VCardText::escape(c.text), c.escaped) << c.text.toStdString();
        // CRLF has to be replaced first; starting with the lone CR would turn one break into two
        // newlines.
        const QString expectedBack = QString(c.text).replace("\r\n", "\n").replace('\r', '\n');
        EXPECT_EQ(VCardText::unescape(c.escaped), expectedBack) << c.escaped.toStdString();
    }
    EXPECT_EQ(VCardText::unescape("upper\\Nbreak"), "upper\nbreak");
    // A backslash with nothing after it escapes nothing and stays in the text.
    EXPECT_EQ(VCardText::unescape("trailing\\"), "trailing\\");
    EXPECT_EQ(VCardText::escape(QString()), "");
}

TEST(VCardText, SplitRawKeepsEscapedSeparators)
{
    // The escapes stay in place so that each part can be unescaped afterwards; doing that first
    // would make the escaped semicolon look like a separator. Empty parts are kept, since the
    // place of a part carries its meaning, and an empty text is one empty part.
    EXPECT_EQ(VCardText::splitRaw("a\\;b;c;;d", u';'), (QStringList{"a\\;b", "c", "", "d"}));
    EXPECT_EQ(VCardText::splitRaw("", u';'), QStringList{""});
}

TEST(VCardText, FoldsAt75OctetsWithoutCuttingCharacters)
{
    // The widths put the limit inside a character. In the last text, NOTE: takes 5 octets and
    // leaves 70, room for 17 characters of four octets and half of another, so the fold must come
    // at 73 octets or earlier.
    const QString texts[] = {
        QString(200, u'x'),
        QString::fromUtf8("NOTE:") + QString(100, QChar(0x00FC)),          // two-octet characters
        QString::fromUtf8("NOTE:a") + QString(60, QChar(0x20AC)),          // three-octet characters, odd start
        QString::fromUtf8("NOTE:") + QString::fromUtf8("\U0001F600").repeated(40), // four-octet characters
    };
    for (const QString& text : texts) {
        const QByteArray line = text.toUtf8();
        const QByteArray folded = VCardText::fold(line);
        const QList<QByteArray> physical = folded.split('\n');
        QByteArray unfolded;
        // Each physical line is checked and then stripped of the CR and the leading blank that
        // folding added, so the pieces must join up to the input. The 75 octets include that blank
        // but not the line end.
        for (qsizetype i = 0; i < physical.size(); ++i) {
            QByteArray piece = physical.at(i);
            if (piece.endsWith('\r'))
                piece.chop(1);
            EXPECT_LE(piece.size(), 75);
            // The decoder works only once its answer becomes a text.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // Without kept state, a character left incomplete at the end of a piece counts as an
            // error instead of waiting for the next piece.
            const QString decoded = decoder.decode(piece);
            EXPECT_FALSE(decoder.hasError()) << "a fold cut a character";
            EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter)) << "a fold cut a character";
            if (i > 0) {
                ASSERT_TRUE(piece.startsWith(' '));
                piece = piece.mid(1);
            }
            unfolded += piece;
        }
        EXPECT_EQ(unfolded, line);
    }
    // Exactly 75 octets still fit, so no fold is added.
    EXPECT_EQ(VCardText::fold(QByteArray(75, 'a')), QByteArray(75, 'a'));
}

TEST(VCardText, ParsesLineShapes)
{
    // LF, CRLF and a lone CR all end lines here, and NOTE is continued once with a blank and once
    // with a tab.
    const VCard parsed = parseOne("BEGIN:VCARD\nVERSION:3.0\n"
                                  "item1.TEL;type=HOME;Type=voice,PREF:+1 555\n"
                                  "NOTE;X-QUOTE=\"a:b;c,d\":long \r\n"
                                  " continued\r\n"
                                  "\tand tabbed\r\n"
                                  "TEL;WORK;FAX:123\r"
                                  "ADR:;;1 Main\\, Rear,Second line;Town;;;\n"
                                  "END:VCARD\n");
    // VERSION is a property too and sits at index 0, so the first TEL is at 1. BEGIN and END are
    // not in the list.
    ASSERT_EQ(parsed.properties.size(), 5);
    const VCardProperty& tel = parsed.properties.at(1);
    EXPECT_EQ(tel.group(), "item1");
    EXPECT_EQ(tel.name(), "TEL");
    // Values of repeated TYPE parameters and of comma lists are joined in order with their case
    // kept, while the lookups by name and type ignore case.
    EXPECT_EQ(tel.parameterValues("TYPE"), (QStringList{"HOME", "voice", "PREF"}));
    EXPECT_TRUE(tel.hasType("pref"));
    EXPECT_EQ(tel.text(), "+1 555");

    const VCardProperty& note = parsed.properties.at(2);
    // The quotes are taken off, and the colon, semicolon and comma between them separate nothing.
    EXPECT_EQ(note.parameters().first().second, QStringList{"a:b;c,d"});
    // Unfolding removes the line end and one blank or tab and adds nothing. The space after long
    // stood on the line itself, whereas continued and the next word run together.
    EXPECT_EQ(note.text(), "long continuedand tabbed");

    // Bare words without an equals sign, the vCard 2.1 style, count as types.
    EXPECT_EQ(parsed.properties.at(3).parameterValues("TYPE"), (QStringList{"WORK", "FAX"}));

    const VCardProperty& adr = parsed.properties.at(4);
    // components gives both commas of the street as plain text, so it no longer shows which was
    // escaped. componentItems splits at the unescaped one alone.
    EXPECT_EQ(adr.components(), (QStringList{"", "", "1 Main, Rear,Second line", "Town", "", "", ""}));
    EXPECT_EQ(adr.componentItems(2), (QStringList{"1 Main, Rear", "Second line"}));
}

TEST(VCardText, BadCardsAreReportedAndKeptWithoutLosingOthers)
{
    const QByteArray good1 = card("UID:one\r\nFN:One\r\n");
    const QByteArray bad = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:two\r\nthis line has no colon\r\nEND:VCARD\r\n";
    const QByteArray good2 = card("UID:three\r\nFN:Three\r\n");
    const QByteArray junk = "stray text\r\n";
    const QByteArray unterminated = "BEGIN:VCARD\r\nUID:four\r\n";
    const QList<VCardBlock> blocks = VCardText::parse(good1 + bad + good2 + junk + unterminated);
    ASSERT_EQ(blocks.size(), 5);
    EXPECT_TRUE(blocks.at(0).isCard);
    EXPECT_FALSE(blocks.at(1).isCard);
    // raw holds the block byte for byte, so what could not be parsed can still be written back.
    EXPECT_EQ(blocks.at(1).raw, bad);
    EXPECT_EQ(blocks.at(1).line, 6);
    EXPECT_TRUE(blocks.at(1).error.contains("line 9")) << blocks.at(1).error.toStdString();
    EXPECT_TRUE(blocks.at(2).isCard);
    EXPECT_EQ(blocks.at(2).card.first("UID")->text(), "three");
    EXPECT_FALSE(blocks.at(3).isCard);
    EXPECT_EQ(blocks.at(3).raw, junk);
    EXPECT_FALSE(blocks.at(4).isCard);
    EXPECT_EQ(blocks.at(4).raw, unterminated);
    EXPECT_TRUE(blocks.at(4).error.contains("END:VCARD"));
}

TEST(VCardText, ByteOrderMarkBeforeTheFirstCard)
{
    // Unless it is skipped, the mark would stick to BEGIN:VCARD and the card would not be
    // recognised.
    const QList<VCardBlock> blocks = VCardText::parse("\xEF\xBB\xBF" + card("UID:bom\r\n"));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks.first().isCard);
}

TEST(VCardText, MalformedLinesOfManyKinds)
{
    // Each line sits in an otherwise good card, so one bad line is enough to reject the block. The
    // last row nests a BEGIN and END, which can leave further blocks behind, so just the first
    // block is checked.
    const QByteArray lines[] = {
        "NOCOLON\r\n",
        ":no name\r\n",
        "BAD NAME:x\r\n",
        "bad group!.TEL:1\r\n",
        "TEL;TYPE=\"unterminated:1\r\n",
        "TEL;BAD PARAM=x:1\r\n",
        "NOTE:\xff\xfe\r\n",
        "BEGIN:VCARD\r\nEND:VCARD\r\n",
    };
    for (const QByteArray& line : lines) {
        const QList<VCardBlock> blocks = VCardText::parse(card(line));
        ASSERT_FALSE(blocks.isEmpty());
        EXPECT_FALSE(blocks.first().isCard) << line.constData();
        EXPECT_FALSE(blocks.first().error.isEmpty());
    }
}

TEST(VCardText, KeptLinesAreWrittenAsRead)
{
    // Rebuilding the line from its parsed parts could change the quotes, the bare FLAG or the
    // escaped comma, so an untouched property has to be written as it was read.
    const VCard parsed = parseOne(card("X-CUSTOM;x-param=\"quoted, value\";FLAG:raw\\,value\r\n"));
    const QByteArray written = VCardText::serialize(parsed);
    EXPECT_TRUE(written.contains("X-CUSTOM;x-param=\"quoted, value\";FLAG:raw\\,value\r\n")) << written.constData();
}

// --- records to cards ---

TEST(VCardMapping, EveryPersonFieldRoundTrips)
{
    ABPerson person;
    person.setValueForProperty(QString("Dr."), kABTitleProperty);
    person.setValueForProperty(QString("John"), kABFirstNameProperty);
    person.setValueForProperty(QString("Q."), kABMiddleNameProperty);
    // Semicolons, commas and backslashes separate or escape parts in these lines, so a missed
    // escape would move text into another field.
    person.setValueForProperty(QString("Smith; Jones"), kABLastNameProperty);
    person.setValueForProperty(QString("Jr."), kABSuffixProperty);
    person.setValueForProperty(QString("Johnny, the Kid"), kABNicknameProperty);
    person.setValueForProperty(QString("Acme, Inc."), kABOrganizationProperty);
    person.setValueForProperty(QString("Sales"), kABDepartmentProperty);
    person.setValueForProperty(QString("Boss \\ Chief"), kABJobTitleProperty);
    // Longer than 75 octets, so folding takes part in the round trip as well.
    person.setValueForProperty(QString("Line one\nLine two; with, marks\n") + QString(120, u'n'), kABNoteProperty);
    person.setValueForProperty(kABShowAsCompany, kABPersonFlags);
    // The last argument of multi is the index of the primary entry, here the home number; left
    // out, the list has no primary. The free label needs another way through the card than a TYPE.
    person.setValueForProperty(QVariant::fromValue(multi({{QString("+1 555 0100"), kABPhoneMobileLabel},
                                                          {QString("555 0101"), kABHomeLabel},
                                                          {QString("555 0102"), QString("boat phone")}}, 1)),
                               kABPhoneProperty);
    person.setValueForProperty(QVariant::fromValue(multi({{QString("j@acme.example"), kABWorkLabel},
                                                          {QString("john@home.example"), kABHomeLabel}}, 0)),
                               kABEmailProperty);
    person.setValueForProperty(QVariant::fromValue(multi({{QString("http://acme.example/a,b"), kABHomePageLabel},
                                                          {QString("http://linked.example"), QString("linked in")}})),
                               kABURLsProperty);
    const QVariantMap work{{kABAddressStreetKey, QString("1 Main St\nSuite 2")},
                           {kABAddressCityKey, QString("Springfield")},
                           {kABAddressStateKey, QString("IL")},
                           {kABAddressZIPKey, QString("62701")},
                           {kABAddressCountryKey, QString("USA")},
                           {kABAddressCountryCodeKey, QString("us")}};
    // A sparse address beside the full one: keys that were absent must stay absent, since an empty
    // string in their place would make the maps differ.
    const QVariantMap home{{kABAddressStreetKey, QString("2 Side Rd")}, {kABAddressCityKey, QString("Shelbyville")}};
    person.setValueForProperty(QVariant::fromValue(multi({{work, kABWorkLabel}, {home, QString("cabin")}}, 0)),
                               kABAddressProperty);
    const QString instant[] = {kABAIMInstantProperty, kABJabberInstantProperty, kABICQInstantProperty,
                               kABMSNInstantProperty, kABYahooInstantProperty, kABSkypeInstantProperty,
                               kABQQInstantProperty, kABGoogleTalkInstantProperty};
    // Each value contains its property's name, so a handle that came back under another service
    // would show up.
    for (const QString& property : instant)
        person.setValueForProperty(QVariant::fromValue(multi({{property + "-work", kABWorkLabel},
                                                              {property + "-home", kABHomeLabel}}, 0)),
                                   property);

    const ABRecordPtr back = readBack(person);
    ASSERT_FALSE(back->isGroup());
    EXPECT_EQ(back->uniqueId(), person.uniqueId());
    for (const QString& property : person.properties())
        EXPECT_EQ(back->valueForProperty(property), person.valueForProperty(property)) << property.toStdString();
    // The loop goes through the properties of the original, so a property added by reading would
    // be missed without this comparison.
    EXPECT_EQ(back->properties(), person.properties());
    EXPECT_EQ(back->multiValueForProperty(kABPhoneProperty).primaryIdentifier(),
              back->multiValueForProperty(kABPhoneProperty).identifierAtIndex(1));
}

TEST(VCardMapping, StandardLabelsBecomeTypesAndComeBack)
{
    struct Case {
        QString property;
        QString label;
        QString line; // as written (without the value)
    };
    // A label with a TYPE equivalent is written as that TYPE. The home page label and the free
    // label boat have none, so their lines get an item group through which a separate label line
    // refers to them.
    const Case cases[] = {
        {kABPhoneProperty, kABHomeLabel, "TEL;TYPE=HOME:"},
        {kABPhoneProperty, kABWorkLabel, "TEL;TYPE=WORK:"},
        {kABPhoneProperty, kABOtherLabel, "TEL;TYPE=OTHER:"},
        {kABPhoneProperty, kABPhoneMobileLabel, "TEL;TYPE=CELL:"},
        {kABPhoneProperty, kABPhoneMainLabel, "TEL;TYPE=MAIN:"},
        {kABPhoneProperty, kABPhoneHomeFAXLabel, "TEL;TYPE=HOME,FAX:"},
        {kABPhoneProperty, kABPhoneWorkFAXLabel, "TEL;TYPE=WORK,FAX:"},
        {kABPhoneProperty, kABPhonePagerLabel, "TEL;TYPE=PAGER:"},
        {kABPhoneProperty, kABPhoneiPhoneLabel, "TEL;TYPE=IPHONE:"},
        {kABEmailProperty, kABHomeLabel, "EMAIL;TYPE=INTERNET,HOME:"},
        {kABEmailProperty, kABWorkLabel, "EMAIL;TYPE=INTERNET,WORK:"},
        {kABEmailProperty, kABOtherLabel, "EMAIL;TYPE=INTERNET,OTHER:"},
        {kABURLsProperty, kABHomeLabel, "URL;TYPE=HOME:"},
        {kABURLsProperty, kABWorkLabel, "URL;TYPE=WORK:"},
        {kABURLsProperty, kABHomePageLabel, "item1.URL:"},
        {kABAIMInstantProperty, kABHomeLabel, "X-AIM;TYPE=HOME:"},
        {kABGoogleTalkInstantProperty, kABWorkLabel, "X-GTALK;TYPE=WORK:"},
        {kABPhoneProperty, QString("boat"), "item1.TEL:"},
    };
    for (const Case& c : cases) {
        ABPerson person;
        person.setValueForProperty(QVariant::fromValue(multi({{QString("v"), c.label}})), c.property);
        // The colon before the value and the CRLF after it close the match, so an extra type or
        // trailing text would fail.
        EXPECT_TRUE(serializedText(person).contains(c.line + "v\r\n")) << c.line.toStdString() << "\n"
                                                                         << serializedText(person).toStdString();
        const ABRecordPtr back = readBack(person);
        EXPECT_EQ(back->multiValueForProperty(c.property).labelAtIndex(0), c.label) << c.line.toStdString();
    }
}

TEST(VCardMapping, LabelsReadFromForeignTypes)
{
    using ABVCard::ValueKind;
    // abLabel stands for the card's own label text and is null when there is none.
    struct Case {
        ValueKind kind;
        QStringList types;
        QString abLabel;
        QString label;
    };
    // A label text that is not blank outranks the types: WORK with the Mobile text gives mobile,
    // while two blanks are passed over and WORK counts. Types such as VOICE, pref, INTERNET and
    // POSTAL say nothing about the label. A lone FAX is taken as a work fax, and an unknown type
    // becomes the label itself, without a leading X-.
    const Case cases[] = {
        {ValueKind::Phone, {"cell", "voice", "pref"}, {}, kABPhoneMobileLabel},
        {ValueKind::Phone, {"FAX"}, {}, kABPhoneWorkFAXLabel},
        {ValueKind::Phone, {"fax", "home"}, {}, kABPhoneHomeFAXLabel},
        {ValueKind::Phone, {"VOICE"}, {}, kABOtherLabel},
        {ValueKind::Phone, {}, {}, kABOtherLabel},
        {ValueKind::Phone, {"car"}, {}, "car"},
        {ValueKind::Phone, {"X-Satellite"}, {}, "Satellite"},
        {ValueKind::Phone, {"WORK"}, "_$!<Mobile>!$_", kABPhoneMobileLabel},
        {ValueKind::Phone, {"WORK"}, "  ", kABWorkLabel},
        {ValueKind::Email, {"INTERNET"}, {}, kABOtherLabel},
        {ValueKind::Email, {"INTERNET", "HOME"}, {}, kABHomeLabel},
        {ValueKind::Email, {"cell"}, {}, "cell"},
        {ValueKind::Address, {"POSTAL", "PARCEL", "WORK"}, {}, kABWorkLabel},
        {ValueKind::Url, {}, "_$!<HomePage>!$_", kABHomePageLabel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ABVCard::labelForTypes(c.kind, c.types, c.abLabel), c.label) << c.types.join(',').toStdString();
}

TEST(VCardMapping, PrimaryEntryIsMarkedPref)
{
    ABPerson person;
    person.setValueForProperty(QVariant::fromValue(multi({{QString("a@x.example"), kABWorkLabel},
                                                          {QString("b@x.example"), QString("private")}}, 1)),
                               kABEmailProperty);
    const QString text = serializedText(person);
    EXPECT_TRUE(text.contains("EMAIL;TYPE=INTERNET,WORK:a@x.example\r\n")) << text.toStdString();
    // PREF joins the types already there. The label private has no TYPE, so it goes on a line of
    // its own, tied to the address by the item1 prefix and directly after it.
    EXPECT_TRUE(text.contains("item1.EMAIL;TYPE=INTERNET,PREF:b@x.example\r\nitem1.X-ABLABEL:private\r\n"))
        << text.toStdString();

    ABPerson none;
    none.setValueForProperty(QVariant::fromValue(multi({{QString("a@x.example"), kABWorkLabel}})), kABEmailProperty);
    EXPECT_FALSE(serializedText(none).contains("PREF"));
    // Reading must not promote the first entry to primary when no entry is marked.
    EXPECT_TRUE(readBack(none)->multiValueForProperty(kABEmailProperty).primaryIdentifier().isNull());
}

TEST(VCardMapping, PrimaryFromVersion4Preference)
{
    const ABRecordPtr person = ABVCard::recordFromCard(parseOne(card("UID:p\r\n"
                                                                     "TEL;PREF=5:one\r\n"
                                                                     "TEL;PREF=2:two\r\n"
                                                                     "TEL:three\r\n")));
    // The lowest PREF number is the most preferred, so of 5, 2 and none the second phone wins,
    // although another one comes first.
    const ABMultiValue phones = person->multiValueForProperty(kABPhoneProperty);
    EXPECT_EQ(phones.indexForIdentifier(phones.primaryIdentifier()), 1);
}

TEST(VCardMapping, OnlyPreferencesFromOneUpCount)
{
    struct Case {
        const char* lines;
        int primary; // index of the primary phone, -1 for none
    };
    // PREF numbers count from 1 up. Zero, negative numbers, letters and an empty value are
    // ignored, but the phone itself stays in the list. In the fifth row 0 would be the lowest
    // number, yet 3 wins. The older TYPE=PREF marks a primary too.
    const Case cases[] = {
        {"TEL;PREF=0:one\r\nTEL:two\r\n", -1},
        {"TEL;PREF=-1:one\r\nTEL:two\r\n", -1},
        {"TEL;PREF=abc:one\r\nTEL:two\r\n", -1},
        {"TEL;PREF=:one\r\nTEL:two\r\n", -1},
        {"TEL;PREF=0:one\r\nTEL;PREF=3:two\r\n", 1},
        {"TEL;PREF=-1:one\r\nTEL;PREF=100:two\r\n", 1},
        {"TEL;PREF=1:one\r\nTEL;PREF=2:two\r\n", 0},
        {"TEL:one\r\nTEL;TYPE=PREF:two\r\n", 1},
    };
    for (const Case& c : cases) {
        const ABRecordPtr person = ABVCard::recordFromCard(parseOne(card(QByteArray("UID:p\r\n") + c.lines)));
        const ABMultiValue phones = person->multiValueForProperty(kABPhoneProperty);
        ASSERT_EQ(phones.count(), 2) << c.lines;
        if (c.primary < 0) {
            EXPECT_TRUE(phones.primaryIdentifier().isNull()) << c.lines;
        } else {
            EXPECT_EQ(phones.indexForIdentifier(phones.primaryIdentifier()), c.primary) << c.lines;
        }
    }
}

TEST(VCardMapping, ForeignCardKeepsWhatItHasNoPropertyFor)
{
    // Mixes lines that have a property here with lines that have none. The item groups tie a value
    // to its label or country code, and the handle janeaim appears in two spellings that must
    // count as one.
    const QByteArray foreign = card("PRODID:-//Other//EN\r\n"
                                    "UID:foreign-1\r\n"
                                    "FN:Jane Q. Public\r\n"
                                    "N:Public;Jane;;;\r\n"
                                    "ORG:Big Co;Research;Lab 3\r\n"
                                    "BDAY:1980-05-06\r\n"
                                    "item1.TEL;type=pref:555 1\r\n"
                                    "item1.X-ABLabel:boat\r\n"
                                    "item2.X-ABRELATEDNAMES:John\r\n"
                                    "item2.X-ABLabel:_$!<Spouse>!$_\r\n"
                                    "item3.ADR;type=HOME:;;1 Elm;Town;;;Canada\r\n"
                                    "item3.X-ABADR:ca\r\n"
                                    "IMPP;X-SERVICE-TYPE=Skype;type=WORK:skype:jane.s\r\n"
                                    "IMPP;type=HOME:xmpp:jane@chat.example\r\n"
                                    "IMPP:sip:jane@voip.example\r\n"
                                    "X-AIM;type=HOME:janeaim\r\n"
                                    "IMPP;X-SERVICE-TYPE=AIM;type=HOME:aim:janeaim\r\n"
                                    "NOTE:first\r\n"
                                    "NOTE:second\r\n");
    const ABRecordPtr person = ABVCard::recordFromCard(parseOne(foreign));
    EXPECT_EQ(person->stringForProperty(kABOrganizationProperty), "Big Co");
    // The third ORG part has no property, so the rewritten line below must still carry it.
    EXPECT_EQ(person->stringForProperty(kABDepartmentProperty), "Research");
    // The first NOTE fills the property; the second is kept as a line and comes back in the
    // rewrite.
    EXPECT_EQ(person->stringForProperty(kABNoteProperty), "first");
    const ABMultiValue phones = person->multiValueForProperty(kABPhoneProperty);
    EXPECT_EQ(phones.labelAtIndex(0), "boat");
    EXPECT_EQ(phones.primaryIdentifier(), phones.identifierAtIndex(0));
    const QVariantMap address = person->multiValueForProperty(kABAddressProperty).valueAtIndex(0).toMap();
    // The code comes from the X-ABADR line of the same item group and the country name from the
    // address itself.
    EXPECT_EQ(address.value(kABAddressCountryCodeKey), "ca");
    EXPECT_EQ(address.value(kABAddressCountryKey), "Canada");
    // The scheme in front of the handle is dropped, so skype:jane.s becomes jane.s. The service is
    // named by X-SERVICE-TYPE here, and by the xmpp scheme in the Jabber line.
    EXPECT_EQ(person->multiValueForProperty(kABSkypeInstantProperty).valueAtIndex(0), "jane.s");
    EXPECT_EQ(person->multiValueForProperty(kABSkypeInstantProperty).labelAtIndex(0), kABWorkLabel);
    EXPECT_EQ(person->multiValueForProperty(kABJabberInstantProperty).valueAtIndex(0), "jane@chat.example");
    EXPECT_EQ(person->multiValueForProperty(kABAIMInstantProperty).count(), 1) << "the AIM handle is there twice";

    // A rewrite keeps the lines it has no property for, and its own item groups do not collide.
    person->setValueForProperty(QString("Janet"), kABFirstNameProperty);
    // The changed first name makes FN be built anew as Janet Public, without the Q. of the old
    // text.
    const QString text = serializedText(*person);
    for (const char* kept : {"PRODID:-//Other//EN", "BDAY:1980-05-06", "item2.X-ABRELATEDNAMES:John",
                             "item2.X-ABLabel:_$!<Spouse>!$_", "IMPP:sip:jane@voip.example", "NOTE:second",
                             "ORG:Big Co;Research;Lab 3", "FN:Janet Public"})
        EXPECT_TRUE(text.contains(QString(kept) + "\r\n")) << kept << "\n" << text.toStdString();
    // The two matches are the kept line and its label. Had the writer used item2 for a group of
    // its own, the count would rise and a label could belong to either value.
    EXPECT_EQ(text.count("item2."), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("item1.TEL;TYPE=PREF:555 1\r\nitem1.X-ABLABEL:boat\r\n")) << text.toStdString();
}

TEST(VCardMapping, FormattedNameStaysWhileTheNameIsUnchanged)
{
    const ABRecordPtr person = ABVCard::recordFromCard(parseOne(card("UID:fn\r\nFN:Bobby Tables\r\nN:Tables;Robert;;;\r\n")));
    // N alone would give Robert Tables, so this shows that the text read from the card is reused.
    // Once a part of the name changes, that text is out of date and FN is built from the parts.
    EXPECT_TRUE(serializedText(*person).contains("FN:Bobby Tables\r\n"));
    person->setValueForProperty(QString("Roberta"), kABFirstNameProperty);
    EXPECT_TRUE(serializedText(*person).contains("FN:Roberta Tables\r\n"));
}

TEST(VCardMapping, CompanyFlagFromEitherMarker)
{
    for (const QByteArray& marker : {QByteArray("X-ABShowAs:COMPANY\r\n"), QByteArray("KIND:org\r\n")}) {
        const ABRecordPtr company = ABVCard::recordFromCard(parseOne(card("UID:c\r\nORG:Acme\r\n" + marker)));
        // Compared under the mask, so other bits in the flags would not disturb the check.
        EXPECT_EQ(company->integerForProperty(kABPersonFlags) & kABShowAsMask, kABShowAsCompany) << marker.constData();
        // Either marker is written back as X-ABSHOWAS. With no personal name, FN takes the
        // organisation.
        EXPECT_TRUE(serializedText(*company).contains("X-ABSHOWAS:COMPANY\r\n"));
        EXPECT_TRUE(serializedText(*company).contains("FN:Acme\r\n"));
    }
    const ABRecordPtr person = ABVCard::recordFromCard(parseOne(card("UID:p\r\nKIND:individual\r\nN:Doe;Jo;;;\r\n")));
    EXPECT_EQ(person->integerForProperty(kABPersonFlags), 0);
    // KIND:individual is the ordinary case: it sets no flag, and the line is not carried into the
    // rewrite.
    EXPECT_FALSE(serializedText(*person).contains("KIND"));
}

TEST(VCardMapping, GroupCardsRoundTripInBothLayouts)
{
    ABGroup group;
    group.setValueForProperty(QString("Friends, old"), kABGroupNameProperty);
    // The urn:uuid: prefix belongs to the card and not to the identifier. Writing adds it to AAA
    // and reading removes it, so BBB comes back bare although it was set with the prefix.
    group.setMemberIdentifiers({"AAA", "urn:uuid:BBB", "CCC"});
    const QString text = serializedText(group);
    EXPECT_TRUE(text.contains("X-ADDRESSBOOKSERVER-KIND:group\r\n"));
    EXPECT_TRUE(text.contains("X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:AAA\r\n"));
    EXPECT_TRUE(text.contains("FN:Friends\\, old\r\n"));
    const ABRecordPtr back = readBack(group);
    ASSERT_TRUE(back->isGroup());
    EXPECT_EQ(back->stringForProperty(kABGroupNameProperty), "Friends, old");
    // static_pointer_cast checks nothing at run time, so it relies on the isGroup assertion above.
    EXPECT_EQ(std::static_pointer_cast<ABGroup>(back)->memberIdentifiers(), (QStringList{"AAA", "BBB", "CCC"}));

    // The version 4 names KIND and MEMBER are understood although the card says 3.0. The group
    // name comes from N, as there is no FN, and X2 without a prefix is taken as it stands.
    const ABRecordPtr v4 = ABVCard::recordFromCard(parseOne(card("UID:g4\r\nKIND:group\r\nN:Team;;;;\r\n"
                                                                 "MEMBER:urn:uuid:X1\r\nMEMBER:X2\r\n")));
    ASSERT_TRUE(v4->isGroup());
    EXPECT_EQ(v4->stringForProperty(kABGroupNameProperty), "Team");
    EXPECT_EQ(std::static_pointer_cast<ABGroup>(v4)->memberIdentifiers(), (QStringList{"X1", "X2"}));
}

TEST(VCardMapping, CardWithoutUidGetsAFreshOne)
{
    const ABRecordPtr a = ABVCard::recordFromCard(parseOne(card("FN:No Id\r\n")));
    const ABRecordPtr b = ABVCard::recordFromCard(parseOne(card("FN:No Id\r\n")));
    EXPECT_FALSE(a->uniqueId().isEmpty());
    // The cards are equal, so a new identifier cannot be derived from the content alone.
    EXPECT_NE(a->uniqueId(), b->uniqueId());
}
