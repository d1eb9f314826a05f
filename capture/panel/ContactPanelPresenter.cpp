/*
 * Works on one contact record, a nested map in the shared capture state, through key paths such as
 * "nameDict.first". User edits, swaps, defaults and note toggles change that record in place, and
 * the manage methods then read it again to work out which buttons show and which toggles are on.
 * When the row table selects another row, the edited record is first copied back into the row
 * array and the new row is copied out. Steps that need the text analysed again, or the word lists
 * extended, go through the services object. Closing empties the capture texts and the rows and
 * forgets the current row.
 */
#include "capture/panel/ContactPanelPresenter.h"

#include "capture/ContactKeys.h"
#include "capture/ContactRecord.h"
#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

#include <QHash>
#include <QUrl>

namespace carvello::capture::panel {

namespace {

// Serves both to write the creation date line and to find it again. Notes that carry a different
// wording would no longer be recognised by the toggle.
const QString kCreateDateHeading = QStringLiteral("date created: ");
// Two carriage returns, so that a blank line stands between two pieces of the notes. withoutPiece
// relies on this exact length when it closes the gap left by a removed piece.
const QString kPieceSeparator = QStringLiteral("\r\r");
// The parts that the work/home swaps move. Another key in an address map, such as the joined
// "street" that toogleWorkStreetView writes, stays on its own side.
const QStringList kAddressParts{QStringLiteral("street1"), QStringLiteral("street2"), QStringLiteral("city"),
                                QStringLiteral("state"),   QStringLiteral("postal"),  QStringLiteral("country")};

// Turns a null string into an empty one that is not null, so the values written back into the
// record through this helper are real, empty strings.
QString textOf(const QVariant& value)
{
    const QString text = utilities::textValue(value);
    return text.isNull() ? QStringLiteral("") : text;
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// All of an address's values joined without separator.
QString joinedAddress(const QVariantMap& address)
{
    // Walks whatever keys the map holds, not just kAddressParts, so a joined "street" entry counts
    // as content too.
    QString joined;
    for (auto it = address.cbegin(); it != address.cend(); ++it)
        joined += textOf(it.value());
    return joined;
}

// The address's length without its own country text: an address that holds only its country is empty.
qsizetype addressLengthWithoutCountry(const QVariantMap& address)
{
    // The map yields its values in key order, so city "Paris" and country "France" join to
    // "ParisFrance", which leaves "Paris" and a length of 5. With the country alone the result is
    // 0. Each occurrence of the country text is removed, also one inside a street, so use the
    // result as a test for content and not as a measure.
    QString joined = joinedAddress(address);
    const QString country = textOf(address.value(QStringLiteral("country")));
    if (!country.isEmpty())
        joined.remove(country, Qt::CaseInsensitive);
    return joined.size();
}

// Comparing lengths is enough because the joined text already contains the country: "ParisFrance"
// has 11 characters against 6, so that address has other content. An address without any values
// compares 0 with 0 and also counts as true.
bool addressIsOnlyItsCountry(const QVariantMap& address)
{
    return joinedAddress(address).size() == textOf(address.value(QStringLiteral("country"))).size();
}

// The record keys of the two sides of a swap. For SwapKind::Address they name nested maps and not
// texts, which is why the callers treat that kind separately.
struct SwapKeys {
    QString home;
    QString work;
};

SwapKeys swapKeys(SwapKind kind)
{
    switch (kind) {
    case SwapKind::Phone: return {QStringLiteral("homePhone"), QStringLiteral("workPhone")};
    case SwapKind::Email: return {QStringLiteral("homeEmail"), QStringLiteral("workEmail")};
    case SwapKind::IM: return {QStringLiteral("homeIM"), QStringLiteral("workIM")};
    case SwapKind::Fax: return {QStringLiteral("homeFaxPhone"), QStringLiteral("workFaxPhone")};
    case SwapKind::URL: return {QStringLiteral("homeURL"), QStringLiteral("workURL")};
    case SwapKind::Address: return {ContactKey::homeAddrDict, ContactKey::workAddrDict};
    }
    return {};
}

// "setting" is a key in the user defaults, while "part" is the matching key inside an address map.
struct DefaultKeys {
    QString setting;
    QString part;
};

DefaultKeys defaultKeys(DefaultKind kind)
{
    switch (kind) {
    case DefaultKind::City: return {QStringLiteral("defaultCity"), QStringLiteral("city")};
    case DefaultKind::State: return {QStringLiteral("defaultState"), QStringLiteral("state")};
    case DefaultKind::Postal: return {QStringLiteral("defaultPostalCode"), QStringLiteral("postal")};
    case DefaultKind::Country: return {QStringLiteral("defaultCountry"), QStringLiteral("country")};
    }
    return {};
}

// P removed wherever it occurs, letter case aside but literally (never as a pattern), then the
// separators tidied and the edges stripped.
QString withoutPiece(const QString& notes, const QString& piece)
{
    // Taking "B" out of "A\r\rB\r\rC" leaves "A\r\r\r\rC", which the replacement turns into
    // "A\r\rC". An empty piece removes nothing, so the call then only tidies separators and edges;
    // toggleNote uses that after it has removed the date line.
    QString rest = notes;
    rest.remove(piece, Qt::CaseInsensitive);
    rest.replace(QStringLiteral("\r\r\r\r"), kPieceSeparator);
    return utilities::cleanTrailingEdge(utilities::cleanLeadingEdge(rest));
}

// The first piece goes in without a separator; after that "A" and "B" become "A\r\rB".
QString withPiece(const QString& notes, const QString& piece)
{
    return notes + (notes.isEmpty() ? QString() : kPieceSeparator) + piece;
}

// One context menu command that teaches the engine a word. A null title means that
// contextMenuTitle has no text for the tag, though updateSupportData still finds its kind and
// lists.
struct MenuItem {
    const char* title;
    const char* kind;      // the lexicon kind; "suffix" for a Gender row
    QStringList lists;     // engine lists reloaded afterwards
};

// Keyed by the menu item's tag. A new item needs an entry here, a place in contextMenuTags() and,
// if it works on selected text, a tag inside the ranges of contextMenuItemEnabled().
const QHash<int, MenuItem>& menuItems()
{
    const QStringList triggers{"triggers"};
    const QStringList labels{"labels", "nonPhoneLabels", "slashLabels"};
    static const QHash<int, MenuItem> items{
        {970, {"Add '%1' to Ignore After Triggers", "X0", triggers}},
        {971, {"Add '%1' to Ignore Before Triggers", "X1", triggers}},
        {972, {"Add '%1' to Ignore Value Triggers", "X2", triggers}},
        {973, {"Add '%1' to Include After Triggers", "X3", triggers}},
        {974, {"Add '%1' to Include Before Triggers", "X4", triggers}},
        {975, {"Add '%1' to Ignore Line Contain Triggers", "X5", triggers}},
        {976, {nullptr, "X6", triggers}},
        {980, {"Add '%1' to Address Labels", "address", labels}},
        {981, {"Add '%1' to Email Labels", "email", labels}},
        {982, {"Add '%1' to Name Labels", "name", labels}},
        {983, {"Add '%1' to Phone Labels", "phone", {"labels", "slashLabels", "phoneLabels"}}},
        {984, {"Add '%1' to URL Labels", "url", labels}},
        {990, {"Add '%1' to Suffix List", "suffix", {"suffixes"}}},
        {991, {"Add '%1' to Organization Hints", "company", {"orgHints"}}},
        {992, {"Add '%1' to Job Hints", "job", {"jobHints"}}},
        {993, {"Add '%1' to Street Hints", "street", {"streetHints"}}},
    };
    return items;
}

// Keeps a selection of nothing but punctuation or blanks from being added to the word lists.
bool hasLetterOrDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

} // namespace

ContactPanelPresenter::ContactPanelPresenter(platform::UserDefaults& ud, CaptureState& state, PanelServices& services)
    : ud_(ud), state_(state), services_(services)
{
}

// A missing key yields an empty string, so callers need to test only for emptiness.
QString ContactPanelPresenter::text(const QString& keyPath) const
{
    return textOf(utilities::valueForKeyPath(state_.currentCVContact, keyPath));
}

void ContactPanelPresenter::setText(const QString& keyPath, const QString& value)
{
    utilities::setValueForKeyPath(state_.currentCVContact, keyPath, value);
}

// Gives a reference into the record itself, so writing to it edits the current contact. Don't keep
// it across an assignment to currentCVContact. Use address() for reading, since this method
// creates the entry when it is absent.
QVariantMap& ContactPanelPresenter::addressDict(bool work)
{
    QVariant& slot = state_.currentCVContact[work ? ContactKey::workAddrDict : ContactKey::homeAddrDict];
    // A missing entry, or one that holds something other than a map, is replaced by an empty map;
    // without this the cast below would read the wrong type.
    if (slot.typeId() != QMetaType::QVariantMap)
        slot = QVariantMap();
    // The non-const data() detaches the variant first, so a write through the reference doesn't
    // reach a row of tabDataArray that still shares the same data.
    return *static_cast<QVariantMap*>(slot.data());
}

// Returns a copy, and an empty map if there is no address; the record is not changed.
QVariantMap ContactPanelPresenter::address(bool work) const
{
    return state_.currentCVContact.value(work ? ContactKey::workAddrDict : ContactKey::homeAddrDict).toMap();
}

// --- Titles ---

QString ContactPanelPresenter::panelTitle(const QString& label) const
{
    // A nickname takes the place of the first name when there is a last name. With first Ann, nick
    // Annie and last Lee the title starts with "Annie" in quotes, then Lee; without the last name
    // it is Ann followed by the quoted nickname. A placeholder stands in only when nothing usable
    // is filled in.
    QString name;
    if (utilities::valueForKeyPath(state_.currentCVContact, QStringLiteral("isCompany")).toBool()) {
        name = text(ContactKey::org);
        if (name.isEmpty())
            name = QStringLiteral("New Organization");
    } else {
        const QString f = text(QStringLiteral("nameDict.first"));
        const QString n = text(QStringLiteral("nameDict.nick"));
        const QString s = text(QStringLiteral("nameDict.last"));
        if (!n.isEmpty() && !s.isEmpty())
            name = quoted(n) + QLatin1Char(' ') + s;
        else if (!n.isEmpty())
            name = f.isEmpty() ? quoted(n) : f + QLatin1Char(' ') + quoted(n);
        else if (!s.isEmpty())
            name = f.isEmpty() ? s : f + QLatin1Char(' ') + s;
        else
            name = f.isEmpty() ? QStringLiteral("New Contact") : f;
    }
    return name + QStringLiteral(" - (") + label + QLatin1Char(')');
}

QString ContactPanelPresenter::editedNameTitle(const QString& label) const
{
    // Unlike panelTitle, this shows the first name and the nickname together, as in Ann "Annie"
    // Lee, and puts no placeholder in for empty names.
    const QString f = text(QStringLiteral("nameDict.first"));
    const QString n = text(QStringLiteral("nameDict.nick"));
    const QString s = text(QStringLiteral("nameDict.last"));
    const QString name = n.isEmpty() ? f + QLatin1Char(' ') + s : f + QLatin1Char(' ') + quoted(n) + QLatin1Char(' ') + s;
    return name + QStringLiteral(" - (") + label + QLatin1Char(')');
}

// --- Buttons ---

void ContactPanelPresenter::refreshAll()
{
    // Recomputes the derived states from the record and the settings without changing the record.
    // It has to run whenever currentCVContact is replaced as a whole, as selectRow and
    // clearCurrentRecord do.
    for (SwapKind kind : {SwapKind::Phone, SwapKind::Email, SwapKind::IM, SwapKind::Fax, SwapKind::URL, SwapKind::Address})
        manageSwapButtons(kind);
    for (DefaultKind kind : {DefaultKind::City, DefaultKind::State, DefaultKind::Postal, DefaultKind::Country})
        manageDefaultButtons(kind);
    manageNoteToggles();
}

void ContactPanelPresenter::manageSwapButtons(SwapKind kind)
{
    SwapButtons& buttons = swap_[int(kind)];
    qsizetype home = 0;
    qsizetype work = 0;
    // The country is left out here so that two addresses holding nothing but a country, for
    // instance a default one, don't make the swap button appear.
    if (kind == SwapKind::Address) {
        home = addressLengthWithoutCountry(address(false));
        work = addressLengthWithoutCountry(address(true));
    } else {
        const SwapKeys keys = swapKeys(kind);
        home = text(keys.home).size();
        work = text(keys.work).size();
    }
    buttons.visible = home > 0 || work > 0;
    // With both sides empty the button is hidden and the two filled flags keep their last values,
    // so read them only while visible is true.
    if (buttons.visible) {
        buttons.homeFilled = home > 0;
        buttons.workFilled = work > 0;
    }
}

void ContactPanelPresenter::manageDefaultButtons(DefaultKind kind)
{
    DefaultButtons& buttons = defaults_[int(kind)];
    const DefaultKeys keys = defaultKeys(kind);
    const QString d = textOf(ud_.objectForKey(keys.setting));
    // Without a stored default there is nothing to offer, so both buttons go. The isWorkDefault
    // and isHomeDefault flags are not reset on this path.
    if (d.isEmpty()) {
        buttons.workVisible = buttons.homeVisible = false;
        return;
    }
    // The lambdas below only ever set these flags to true, so they have to start as false.
    buttons.isWorkDefault = buttons.isHomeDefault = false;
    const QString work = textOf(address(true).value(keys.part));
    const QString home = textOf(address(false).value(keys.part));
    if (kind == DefaultKind::Country) {
        // A country equal to the default leaves the button as the apply-defaults setting put it.
        buttons.workVisible = ud_.boolForKey(QStringLiteral("newContactApplyDefaultsWork"));
        buttons.homeVisible = ud_.boolForKey(QStringLiteral("newContactApplyDefaultsHome"));
        // With the default "Canada", an empty field shows the button whatever the setting says,
        // "Canada" sets the flag and keeps the visibility from the setting, and "France" hides the
        // button. The comparison is exact, including letter case.
        auto side = [&d](const QString& value, bool& visible, bool& flag) {
            if (value.isEmpty())
                visible = true;
            else if (value == d)
                flag = true;
            else
                visible = false;
        };
        side(work, buttons.workVisible, buttons.isWorkDefault);
        side(home, buttons.homeVisible, buttons.isHomeDefault);
        return;
    }
    // For city, state and postal code the button starts visible and only a different value hides
    // it. With the default "Boston", an empty field and "Boston" both keep the button, the latter
    // with the flag set, and "Salem" hides it.
    buttons.workVisible = buttons.homeVisible = true;
    auto side = [&d](const QString& value, bool& visible, bool& flag) {
        if (value.isEmpty())
            return;
        if (value == d)
            flag = true;
        else
            visible = false;
    };
    side(work, buttons.workVisible, buttons.isWorkDefault);
    side(home, buttons.homeVisible, buttons.isHomeDefault);
}

void ContactPanelPresenter::manageNoteToggles()
{
    // Every text contains the empty string, so the source data, the citation and the default note
    // are each tested for emptiness first; otherwise an absent one would be reported as included.
    // The creation date is recognised by its heading alone because the date after it varies.
    const QString notes = text(ContactKey::notes);
    state_.includeSourceDataEnabled = !state_.sourceData.isEmpty();
    state_.notesIncludeSourceData = state_.includeSourceDataEnabled && notes.contains(state_.sourceData);
    state_.includeCitationEnabled = !state_.citationData.isEmpty();
    state_.notesIncludeCitation = state_.includeCitationEnabled && notes.contains(state_.citationData);
    const QString tag = textOf(ud_.objectForKey(QStringLiteral("defaultNoteTag")));
    state_.notesIncludeDefaultNote = !tag.isEmpty() && notes.contains(tag);
    state_.notesIncludeCreateDate = notes.contains(kCreateDateHeading);
}

bool ContactPanelPresenter::noteFlag(NoteToggle toggle) const
{
    switch (toggle) {
    case NoteToggle::DefaultNote: return state_.notesIncludeDefaultNote;
    case NoteToggle::SourceData: return state_.notesIncludeSourceData;
    case NoteToggle::Citation: return state_.notesIncludeCitation;
    case NoteToggle::CreateDate: return state_.notesIncludeCreateDate;
    }
    return false;
}

// --- Swaps ---

void ContactPanelPresenter::swapWorkHome(SwapKind kind, bool option)
{
    SwapButtons& buttons = swap_[int(kind)];
    if (kind == SwapKind::Address) {
        // These are copies taken before anything is written. Both emptiness tests and the second
        // copy depend on them, since the first copy overwrites the work address.
        const QVariantMap w = addressDict(true);
        const QVariantMap h = addressDict(false);
        const bool workEmpty = addressIsOnlyItsCountry(w);
        const bool homeEmpty = addressIsOnlyItsCountry(h);
        auto copyParts = [](const QVariantMap& from, QVariantMap& to) {
            for (const QString& part : kAddressParts)
                to.insert(part, textOf(from.value(part)));
        };
        // Without the option both copies run and the addresses change places. With it a side is
        // written only if it held no more than its country: an empty work address takes over the
        // home address, while two filled addresses both stay as they are.
        if (!option || workEmpty)
            copyParts(addressDict(false), addressDict(true));
        // Copies from w, the old work address, because the one in the record may already hold the
        // home values.
        if (!option || homeEmpty)
            copyParts(w, addressDict(false));
        // Here the country does count, so an address with only a country is marked as filled.
        buttons.homeFilled = !joinedAddress(addressDict(false)).isEmpty();
        buttons.workFilled = !joinedAddress(addressDict(true)).isEmpty();
        // The swap may have changed all four parts that have a default, so their buttons are
        // worked out again.
        for (DefaultKind d : {DefaultKind::City, DefaultKind::State, DefaultKind::Postal, DefaultKind::Country})
            manageDefaultButtons(d);
        return;
    }
    const SwapKeys keys = swapKeys(kind);
    const QString home = text(keys.home);
    const QString work = text(keys.work);
    const bool im = kind == SwapKind::IM;
    // The messaging service types have to travel with the IM names, or a name would end up under
    // the wrong service. A missing type is written as 0 by toLongLong().
    const QVariant homeType = state_.currentCVContact.value(QStringLiteral("homeIMType"));
    const QVariant workType = state_.currentCVContact.value(QStringLiteral("workIMType"));
    // With the option a text is copied to the empty side and kept on its own: home empty and work
    // "555" gives "555" on both. Both tests use the values read above, so the first copy can't
    // affect the second.
    if (option) {
        if (home.isEmpty()) {
            setText(keys.home, work);
            if (im)
                state_.currentCVContact.insert(QStringLiteral("homeIMType"), workType.toLongLong());
        }
        if (work.isEmpty()) {
            setText(keys.work, home);
            if (im)
                state_.currentCVContact.insert(QStringLiteral("workIMType"), homeType.toLongLong());
        }
    } else {
        setText(keys.home, work);
        setText(keys.work, home);
        if (im) {
            state_.currentCVContact.insert(QStringLiteral("workIMType"), homeType.toLongLong());
            state_.currentCVContact.insert(QStringLiteral("homeIMType"), workType.toLongLong());
        }
    }
    // Only the filled flags need an update. Swapping or copying never changes whether at least one
    // side has text, so the button's visibility stays right.
    buttons.homeFilled = !text(keys.home).isEmpty();
    buttons.workFilled = !text(keys.work).isEmpty();
}

bool ContactPanelPresenter::swapWorkHomeAll(bool homePageShowing)
{
    // Both references are used together, which works because they point to two different entries
    // of the record. They are finished with before setText writes to the record below.
    QVariantMap& work = addressDict(true);
    QVariantMap& home = addressDict(false);
    for (const QString& part : kAddressParts) {
        const QString w = textOf(work.value(part));
        work.insert(part, textOf(home.value(part)));
        home.insert(part, w);
    }
    // Fax numbers and URLs are not part of this exchange. The button states are not recomputed
    // here either, so a refresh has to follow before they are shown. The argument is handed back
    // unchanged.
    for (SwapKind kind : {SwapKind::Phone, SwapKind::Email, SwapKind::IM}) {
        const SwapKeys keys = swapKeys(kind);
        const QString w = text(keys.work);
        setText(keys.work, text(keys.home));
        setText(keys.home, w);
    }
    const qlonglong workType = state_.currentCVContact.value(QStringLiteral("workIMType")).toLongLong();
    state_.currentCVContact.insert(QStringLiteral("workIMType"),
                                   state_.currentCVContact.value(QStringLiteral("homeIMType")).toLongLong());
    state_.currentCVContact.insert(QStringLiteral("homeIMType"), workType);
    return homePageShowing;
}

QString ContactPanelPresenter::swapFirstLast()
{
    // The nickname stays where it is. The returned text is the name in its new order: Ann Lee
    // becomes "Lee Ann", with a quoted nickname in the middle if there is one.
    const QString first = text(QStringLiteral("nameDict.first"));
    const QString last = text(QStringLiteral("nameDict.last"));
    setText(QStringLiteral("nameDict.first"), last);
    setText(QStringLiteral("nameDict.last"), first);
    const QString nick = text(QStringLiteral("nameDict.nick"));
    if (nick.isEmpty())
        return last + QLatin1Char(' ') + first;
    return last + QLatin1Char(' ') + quoted(nick) + QLatin1Char(' ') + first;
}

void ContactPanelPresenter::swapOrgTitle()
{
    const QString org = text(ContactKey::org);
    setText(ContactKey::org, text(ContactKey::job));
    setText(ContactKey::job, org);
}

void ContactPanelPresenter::swapWorkCityState()
{
    QVariantMap& address = addressDict(true);
    const QString city = textOf(address.value(QStringLiteral("city")));
    address.insert(QStringLiteral("city"), textOf(address.value(QStringLiteral("state"))));
    address.insert(QStringLiteral("state"), city);
}

void ContactPanelPresenter::swapHomeCityState()
{
    QVariantMap& address = addressDict(false);
    const QString city = textOf(address.value(QStringLiteral("city")));
    address.insert(QStringLiteral("city"), textOf(address.value(QStringLiteral("state"))));
    address.insert(QStringLiteral("state"), city);
}

// Either field of a pair starts the same swap. Only the name swap returns a text, the new full
// name; the other swaps and unknown tags return an empty string.
QString ContactPanelPresenter::swapRequest(int tag)
{
    switch (tag) {
    case Tag::firstName:
    case Tag::lastName: return swapFirstLast();
    case Tag::org:
    case Tag::job: swapOrgTitle(); break;
    case Tag::workCity:
    case Tag::workState: swapWorkCityState(); break;
    case Tag::homeCity:
    case Tag::homeState: swapHomeCityState(); break;
    default: break;
    }
    return {};
}

// --- Defaults, countries ---

void ContactPanelPresenter::defaultButtonAction(DefaultKind kind, int tag)
{
    // The button tags are 180 plus the offset for work and 280 plus the offset for home: city uses
    // 182 and 282, country 186 and 286. Any other tag leaves the address alone and only refreshes
    // the buttons.
    const int offset = kind == DefaultKind::City ? 2 : kind == DefaultKind::State ? 3 : kind == DefaultKind::Postal ? 4 : 6;
    const bool work = tag == 180 + offset;
    const bool home = tag == 280 + offset;
    if (work || home) {
        const DefaultKeys keys = defaultKeys(kind);
        QVariantMap& address = addressDict(work);
        const bool empty = textOf(address.value(keys.part)).isEmpty();
        // The button works as a toggle: an empty part receives the default, a filled one is
        // cleared.
        address.insert(keys.part, empty ? textOf(ud_.objectForKey(keys.setting)) : QStringLiteral(""));
    }
    manageDefaultButtons(kind);
}

void ContactPanelPresenter::countryButtonAction(int tag)
{
    // The chosen country and the manualCountryAssigned setting are both in place before reanalyse
    // starts, so that run can take them into account. Keep this order.
    if (tag == Tag::workCountry || tag == Tag::homeCountry) {
        const QString name = textOf(address(tag == Tag::workCountry).value(QStringLiteral("country")));
        services_.setXCountry(services_.lookupCountry(name));
    }
    manageDefaultButtons(DefaultKind::Country);
    ud_.setBoolForKey(true, QStringLiteral("manualCountryAssigned"));
    services_.reanalyse(state_.sourceData);
}

QStringList ContactPanelPresenter::countryMenuNames(bool option) const
{
    return option ? services_.allCountryNames() : services_.countryNamesArray();
}

// --- Notes and options ---

void ContactPanelPresenter::toggleNote(NoteToggle toggle)
{
    const QString notes = text(ContactKey::notes);
    // The creation date is handled apart because its text differs from day to day and can't be
    // matched as a fixed piece. It is found by its heading and the whole line is removed.
    if (toggle == NoteToggle::CreateDate) {
        if (notes.contains(kCreateDateHeading)) {
            setText(ContactKey::notes, withoutPiece(utilities::removeLineContaining(notes, kCreateDateHeading), QString()));
            state_.notesIncludeCreateDate = false;
        } else {
            setText(ContactKey::notes, withPiece(notes, kCreateDateHeading + creationDateText(services_.now())));
            state_.notesIncludeCreateDate = true;
        }
        return;
    }
    QString piece;
    bool* flag = nullptr;
    switch (toggle) {
    case NoteToggle::DefaultNote:
        piece = textOf(ud_.objectForKey(QStringLiteral("defaultNoteTag")));
        flag = &state_.notesIncludeDefaultNote;
        break;
    case NoteToggle::SourceData:
        piece = state_.sourceData;
        flag = &state_.notesIncludeSourceData;
        break;
    // Stands for the citation; the creation date has already returned above.
    default:
        piece = state_.citationData;
        flag = &state_.notesIncludeCitation;
        break;
    }
    // An empty piece is never "contained": the toggle then only appends the separator.
    if (!piece.isEmpty() && notes.contains(piece)) {
        setText(ContactKey::notes, withoutPiece(notes, piece));
        *flag = false;
    } else {
        setText(ContactKey::notes, withPiece(notes, piece));
        *flag = true;
    }
}

QString ContactPanelPresenter::toogleWorkStreetView()
{
    // Switching to page "1" joins the two street lines into "street", for example "1 Main St", a
    // carriage return and "Suite 5". Switching to page "2" writes nothing back to street1 or
    // street2.
    if (workStreetPage_ == QLatin1String("1")) {
        workStreetPage_ = QStringLiteral("2");
    } else {
        QVariantMap& work = addressDict(true);
        work.insert(QStringLiteral("street"),
                    textOf(work.value(QStringLiteral("street1"))) + QLatin1Char('\r') + textOf(work.value(QStringLiteral("street2"))));
        workStreetPage_ = QStringLiteral("1");
    }
    return workStreetPage_;
}

void ContactPanelPresenter::toggleOrgTitle(bool option)
{
    // The user's choice lies under the TEMP key and is copied to the real setting for the
    // analysis. With the option held it stays there; without it the old value returns afterwards.
    reanalyseWithSetting(QStringLiteral("orgNameBeforeTitle"), ud_.integerForKey(QStringLiteral("orgNameBeforeTitleTEMP")),
                         option);
}

void ContactPanelPresenter::toggleEvaluateOrgData(bool option)
{
    reanalyseWithSetting(QStringLiteral("evaluateOrgData"), ud_.boolForKey(QStringLiteral("evaluateOrgDataTEMP")), option);
}

void ContactPanelPresenter::reanalyseWithSetting(const QString& key, const QVariant& chosen, bool forGood)
{
    const QVariant kept = ud_.objectForKey(key);
    ud_.setObjectForKey(chosen, key);
    // The setting has its chosen value only until the restore below, so this relies on reanalyse
    // reading it before the call returns.
    services_.reanalyse(state_.sourceData);
    if (!forGood)
        ud_.setObjectForKey(kept, key);
}

void ContactPanelPresenter::toggleUseFirstForNick()
{
    // Turning the option on fills an empty nickname but never replaces one already there. Turning
    // it off clears the nickname, including one typed by hand.
    const bool follow = state_.currentCVContact.value(ContactKey::useFirstForNickname).toBool();
    const QString nick = text(QStringLiteral("nameDict.nick"));
    if (follow && nick.isEmpty())
        setText(QStringLiteral("nameDict.nick"), text(QStringLiteral("nameDict.first")));
    else if (!follow && !nick.isEmpty())
        setText(QStringLiteral("nameDict.nick"), QStringLiteral(""));
}

void ContactPanelPresenter::isAnOrg()
{
    // Runs only for a company without an organization name. "Ann" and "Lee" then move to the
    // organization as "Ann Lee", and because that field is now filled, a second call changes
    // nothing.
    if (!state_.currentCVContact.value(QStringLiteral("isCompany")).toBool() || !text(ContactKey::org).isEmpty())
        return;
    setText(ContactKey::org, text(QStringLiteral("nameDict.first")) + QLatin1Char(' ') + text(QStringLiteral("nameDict.last")));
    setText(QStringLiteral("nameDict.first"), QStringLiteral(""));
    setText(QStringLiteral("nameDict.last"), QStringLiteral(""));
}

// --- Fields ---

void ContactPanelPresenter::controlTextDidChange(int tag, const QString& text)
{
    // While the option is on, the nickname follows each change of the first name. The parameter
    // hides the method text() in here.
    if (tag == Tag::firstName && state_.currentCVContact.value(ContactKey::useFirstForNickname).toBool())
        setText(QStringLiteral("nameDict.nick"), text);
}

FieldValidation ContactPanelPresenter::validateField(int tag, const QString& text) const
{
    // Empty input is valid, so a field can be cleared.
    if (text.isEmpty())
        return {true, text};
    // Without a row chosen in the Location table the current country decides.
    model::Country* country = services_.selCountry();
    if (!country)
        country = services_.currentCountry();
    switch (tag) {
    case Tag::workFax:
    case Tag::workPhone:
    case Tag::homeFax:
    case Tag::homePhone: {
        // The check runs on the converted number and a valid one is returned formatted. On failure
        // the user's own text comes back, not the converted one.
        const QString p = services_.asPhoneNumberForCountry(text, country);
        if (services_.containsPhoneNumberForCountry(p, country))
            return {true, services_.formatAsPhoneNumber(p)};
        return {false, text};
    }
    // Differs from the other phone fields in the test it uses: phraseContainsPhoneNumberForCountry
    // instead of containsPhoneNumberForCountry.
    case Tag::mobilePhone: {
        const QString p = services_.asPhoneNumberForCountry(text, country);
        if (services_.phraseContainsPhoneNumberForCountry(p, country))
            return {true, services_.formatAsPhoneNumber(p)};
        return {false, text};
    }
    case Tag::workEmail:
    case Tag::homeEmail:
        if (services_.containsEmailAddress(text))
            return {true, text.toLower()};
        return {false, text};
    default: return {true, text};
    }
}

QString ContactPanelPresenter::dragRemainder(const QString& dragged, const QString& sourceText)
{
    // Dragging the whole text leaves nothing. Otherwise each occurrence of the dragged text goes,
    // matched with letter case: dragging "a" out of "a-b-a" leaves "-b-".
    if (dragged == sourceText)
        return QStringLiteral("");
    QString rest = sourceText;
    if (!dragged.isEmpty())
        rest.replace(dragged, QString(), Qt::CaseSensitive);
    return rest;
}

// --- Context menu ---

QList<int> ContactPanelPresenter::contextMenuTags()
{
    // Not in numeric order: 975 stands before 972. Each tag has an entry in menuItems().
    return {990, 991, 992, 993, 980, 981, 982, 983, 984, 970, 971, 975, 972, 973, 974, 976};
}

QString ContactPanelPresenter::contextMenuTitle(int tag, const QString& selection)
{
    const auto found = menuItems().constFind(tag);
    if (found == menuItems().constEnd() || !found->title)
        return {};
    return QString::fromLatin1(found->title).arg(selection);
}

bool ContactPanelPresenter::contextMenuItemEnabled(int tag, bool hasSelectedText)
{
    // Tag 976 is outside the ranges and so stays enabled without a selection, as does any tag not
    // known here.
    const bool needsSelection = (tag >= 970 && tag <= 975) || (tag >= 980 && tag <= 984) || (tag >= 990 && tag <= 993);
    return !needsSelection || hasSelectedText;
}

void ContactPanelPresenter::updateSupportData(int tag, const QString& selection)
{
    // The calls run from the inside out, each on the result of the one before. The word stored can
    // therefore differ from the menu title, which shows the selection as it was made.
    const QString word = utilities::removeTrailingXs(
        utilities::removeBracket(utilities::scrub(utilities::squeeze(selection)), QStringLiteral("(")), QStringLiteral(":"));
    const auto found = menuItems().constFind(tag);
    if (found != menuItems().constEnd() && hasLetterOrDigit(word)) {
        const QString language = services_.languageCode();
        if (QLatin1String(found->kind) == QLatin1String("suffix"))
            services_.addSuffix(word, language);
        else
            services_.addLexiconWord(word, QString::fromLatin1(found->kind), language);
        // The lists are reloaded before the analysis below, so that the new word can already count
        // in it.
        services_.reloadEngineLists(found->lists);
    }
    // Happens even if no word was added. The flag is set first so that it is on during the
    // analysis; closeCarvello resets it.
    state_.isReExtraction = true;
    services_.reanalyse(state_.sourceData);
}

// --- Rows ---

bool ContactPanelPresenter::rowMatches(const QVariantMap& row, const QString& text)
{
    if (text.isEmpty())
        return true;
    static const QStringList keys{
        "homeAddrDict.street1", "homeAddrDict.city", "homeAddrDict.state", "homeAddrDict.postal",
        "workAddrDict.street1", "workAddrDict.city", "workAddrDict.state", "workAddrDict.postal",
        "nameDict.first",       "nameDict.last",     "org",                "job",
        "mobilePhone",          "workEmail",         "workPhone",          "homeEmail",
        "homePhone",            "notes"};
    // One field containing the text is enough, letter case aside, so "lee" finds "Ashlee". Fields
    // are searched one at a time: "Ann Lee" does not match a first name "Ann" with a last name
    // "Lee" unless another field holds both.
    for (const QString& key : keys)
        if (textOf(utilities::valueForKeyPath(row, key)).contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

void ContactPanelPresenter::storeCurrentRow()
{
    // The range test covers both the -1 of no current row and an index left over from a longer
    // array; in these cases nothing is stored.
    if (currentRow_ >= 0 && currentRow_ < state_.tabDataArray.size())
        state_.tabDataArray[currentRow_] = state_.currentCVContact;
}

void ContactPanelPresenter::selectRow(int row)
{
    if (row == currentRow_ || row < 0 || row >= state_.tabDataArray.size())
        return;
    // Must come before currentRow_ changes. Going from row 0 to row 2, the edits belong in row 0;
    // stored later, they would overwrite row 2 before it is loaded.
    storeCurrentRow();
    currentRow_ = row;
    state_.currentCVContact = state_.tabDataArray.at(row).toMap();
    refreshAll();
}

// Forgets the row without storing the record, for when the array holds new rows that the old
// record must not overwrite. It also lets selectRow(0) load again after row 0 was current.
void ContactPanelPresenter::resetRows() { currentRow_ = -1; }

void ContactPanelPresenter::clearCurrentRecord()
{
    // The edits are stored first, and the index is dropped before the record is emptied, so a
    // later store can't put the empty record over the row.
    storeCurrentRow();
    currentRow_ = -1;
    state_.currentCVContact = QVariantMap();
    refreshAll();
}

// --- Social profiles ---

QStringList ContactPanelPresenter::socialProfileUrls() const
{
    QStringList urls;
    for (const ContactKey::SocialService& service : ContactKey::socialServices) {
        if (!state_.currentCVContact.value(QLatin1String(service.openFlag)).toBool())
            continue;
        // Only web addresses reach the browser: a captured "file:" or script address does not.
        const QString value = text(QLatin1String(service.key)).trimmed();
        // The scheme is compared in lower case, so "HTTPS" passes as well. An address without a
        // scheme yields an empty one and is left out.
        const QString scheme = QUrl(value).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            urls << value;
    }
    return urls;
}

std::pair<QString, QString> ContactPanelPresenter::socialScriptAlert(const QString& scriptName, const ScriptAnswer& answer)
{
    // The pair holds the alert's message and its smaller text. An empty pair means that the script
    // answered with text and there is nothing to report.
    switch (answer.kind) {
    case ScriptAnswer::Kind::Text: return {};
    case ScriptAnswer::Kind::Failed: return {answer.errorMessage, QStringLiteral("")};
    case ScriptAnswer::Kind::Null: return {QStringLiteral("Script return value is NULL!"), QStringLiteral("")};
    case ScriptAnswer::Kind::Other:
        // The arg() call with several strings fills all places in one pass, so a "%2" inside the
        // script name is not taken for a placeholder.
        return {QStringLiteral("Script returned an UNEXPECTED type!"),
                QStringLiteral("Script:'%1' -> Type: %2 (%3)").arg(scriptName, answer.typeCode, answer.stringValue)};
    }
    return {};
}

// --- Closing ---

void ContactPanelPresenter::closeCurrentCarvello()
{
    storeCurrentRow();
    state_.contactPanelIsOpen = false;
    state_.lastResult.clear();
    state_.originalData = state_.sourceData = state_.sourceAttr = state_.citationData = QStringLiteral("");
    state_.tabDataRowStringsArray.clear();
    state_.tabDataArray.clear();
    // The index must not outlive the rows it pointed into. The current record itself is not
    // cleared here.
    currentRow_ = -1;
    // The identifier may come from a service file: only an installed application is started.
    if (!state_.sourceBID.isEmpty())
        services_.activateInstalledApplication(state_.sourceBID);
    // Cleared only now, because the activation above still needs it.
    state_.sourceBID = QStringLiteral("");
}

void ContactPanelPresenter::closeCarvello()
{
    // Closing without a save neither stores the current row nor brings the source application
    // back.
    state_.contactPanelIsOpen = false;
    state_.isReExtraction = false;
    state_.lastResult.clear();
    state_.sourceBID.clear();
    state_.sourceData.clear();
    state_.tabDataRowStringsArray.clear();
    state_.tabDataArray.clear();
    currentRow_ = -1;
    // Comes last, so the state is already cleared when the application is asked to quit.
    if (ud_.boolForKey(QStringLiteral("autoQuit")))
        services_.quit();
}

} // namespace carvello::capture::panel
