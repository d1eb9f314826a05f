#pragma once

#include "platform/ABRecord.h"
#include "platform/VCard.h"

#include <QString>
#include <QStringList>

// Records to vCard 3.0 cards and back, in the layout that khard and vdirsyncer read:
//   N, FN, NICKNAME, ORG (organisation;department), TITLE (job title), NOTE, X-ABShowAs:COMPANY;
//   TEL/EMAIL/URL/ADR and the messaging properties X-AIM, X-JABBER, X-ICQ, X-MSN, X-YAHOO, X-SKYPE,
//   X-QQ, X-GTALK, each with TYPE values for the standard labels, TYPE=PREF on the primary entry and
//   an item group with X-ABLabel for any other label; X-ABADR in the address's group holds its
//   country code.
// A group is a card with X-ADDRESSBOOKSERVER-KIND:group, FN and N holding its name, and one
// X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:<UID> per member (person or subgroup). Reading also takes
// KIND:group / KIND:org, MEMBER, IMPP and vCard 4.0's PREF=n.
namespace carvello::platform::ABVCard {

// The record a card describes: a group for a group card, else a person. A card without a UID gets
// a fresh one. Lines with no property here are kept in the record's card extras.
ABRecordPtr recordFromCard(const VCard& card);

// The card of a record, with the kept lines of the card it was read from.
VCard cardFromRecord(const ABRecord& record);

// The name a person's FN shows: the organisation for a company, else prefix, first, middle, last
// and suffix joined by blanks, else the organisation, the nickname or the first e-mail address;
// "" when the person has none of them.
QString composedName(const ABRecord& record);

// The kinds of labelled values, which differ in their TYPE words.
enum class ValueKind { Phone, Email, Url, Address, Instant };

// TYPE words for a standard label of a kind of value ("HOME", "FAX"); empty for a custom label,
// which goes into X-ABLabel.
QStringList typesForLabel(ValueKind kind, const QString& label);
// The label for a value read with these TYPE words and X-ABLabel text (null when there is none):
// the X-ABLabel text, else the standard label of the types, else the first other type word as a
// custom label, else kABOtherLabel.
QString labelForTypes(ValueKind kind, const QStringList& types, const QString& abLabel);

} // namespace carvello::platform::ABVCard
