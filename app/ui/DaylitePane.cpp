/*
 * Builds a form of tabbed settings and keeps its DayLite lists current. Most fields are tied once
 * to a settings key through context_.bind(), while popUp(), keywords() and integerBox() make the
 * widgets that need more than that. Pop-ups and keyword lists register themselves in popUps_,
 * popUpBinders_ and keywordBinders_ while the constructor runs. reload() then walks those
 * containers, fills the widgets from the DayliteComponent and sets the status line. The
 * component's listsChanged signal leads back into reload(), so lists that change later reach the
 * form the same way. The component can be absent, so it is looked up again whenever it is needed.
 */
#include "app/ui/DaylitePane.h"

#include "app/config/ConfigurationController.h"
#include "capture/panel/FieldBinder.h"
#include "capture/panel/KeywordList.h"
#include "platform/UserDefaults.h"
#include "stores/daylite/DayliteComponent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

using capture::panel::FieldBinder;

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// One tab of options: a grid that scrolls when the window is short.
QGridLayout* addTab(QTabWidget* tabs, const QString& title, const QString& name)
{
    // The returned grid is still empty. Callers fill it and get the page that parents their
    // widgets from grid->parentWidget().
    auto* scroll = new QScrollArea(tabs);
    scroll->setObjectName(name);
    // Lets the inner page follow the tab's width. Otherwise it would keep its own size and the
    // column stretches set by the callers would have no spare room to share.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The grid is already installed on the inner page here, which QScrollArea requires: a layout
    // added after setWidget() would leave the page invisible.
    scroll->setWidget(inner);
    tabs->addTab(scroll, title);
    return grid;
}

} // namespace

DaylitePane::DaylitePane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("dayliteStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("dayliteDBTabView"));
    tabs_->setDocumentMode(true);
    layout->addWidget(tabs_, 1);

    // These helpers are called while the constructor runs and create a widget bound to its
    // settings key, so the calls below need no separate bind step.
    auto line = [this](const QString& key, QWidget* parent, const QString& placeholder = {}) {
        auto* edit = new QLineEdit(parent);
        edit->setPlaceholderText(placeholder);
        context_.bind(edit, key);
        return edit;
    };
    auto box = [this](const QString& text, const QString& key, QWidget* parent) {
        auto* check = new QCheckBox(text, parent);
        context_.bind(check, key);
        return check;
    };
    auto priority = [this](const QString& key, QWidget* parent) {
        auto* spin = new QSpinBox(parent);
        // Set before the bind, so that a value the binder puts in is already held to 0 to 9.
        spin->setRange(0, 9);
        context_.bind(spin, key);
        return spin;
    };

    // Contact.
    QGridLayout* c = addTab(tabs_, QStringLiteral("Contact"), QStringLiteral("dayliteContactTab"));
    // The page that parents the current tab's widgets. The variable is reused, so it has to be set
    // again after each addTab().
    QWidget* in = c->parentWidget();
    c->addWidget(rightLabel(QStringLiteral("Category:"), in), 0, 0);
    c->addWidget(popUp(QStringLiteral("defaultDayliteContactCategory"), in), 0, 1);
    c->addWidget(rightLabel(QStringLiteral("Priority:"), in), 1, 0);
    auto* contactFlags = new QHBoxLayout;
    contactFlags->addWidget(priority(QStringLiteral("defaultDayliteContactPriority"), in));
    contactFlags->addWidget(box(QStringLiteral("Flagged"), QStringLiteral("defaultDayliteContactFlagged"), in));
    contactFlags->addStretch(1);
    c->addLayout(contactFlags, 1, 1);
    c->addWidget(rightLabel(QStringLiteral("Tagline:"), in), 2, 0);
    c->addWidget(line(QStringLiteral("defaultDayliteContactTagline"), in), 2, 1);
    c->addWidget(box(QStringLiteral("New opportunity:"), QStringLiteral("defaultDayliteContactNewOpp"), in), 3, 0);
    c->addWidget(line(QStringLiteral("defaultDayliteContactNewOppName"), in, QStringLiteral("Name, or a trigger code")), 3, 1);
    c->addWidget(new QLabel(QStringLiteral("Keywords:"), in), 0, 2);
    // Covers rows 1 to 4 of the third column, beside the fields. Row 4 has no field and takes the
    // vertical stretch, so the list grows with the window while the fields keep their height.
    c->addWidget(keywords(false, in), 1, 2, 4, 1);
    c->setColumnStretch(1, 3);
    c->setColumnStretch(2, 2);
    c->setRowStretch(4, 1);

    // Organization.
    QGridLayout* o = addTab(tabs_, QStringLiteral("Organization"), QStringLiteral("dayliteOrganizationTab"));
    in = o->parentWidget();
    // Each pair is a label and its settings key. The key also selects the DayLite list in
    // namesFor(), so both places must use the same spelling.
    const QList<QPair<QString, QString>> orgLists{{QStringLiteral("Category:"), QStringLiteral("defaultDayliteOrgCategory")},
                                                  {QStringLiteral("Type:"), QStringLiteral("defaultDayliteOrgType")},
                                                  {QStringLiteral("Industry:"), QStringLiteral("defaultDayliteOrgIndustry")},
                                                  {QStringLiteral("Region:"), QStringLiteral("defaultDayliteOrgRegion")}};
    // Places two label and pop-up pairs in a row. Region, with i = 3, gets its label in row 1,
    // column 2 and its pop-up in row 1, column 3.
    for (int i = 0; i < orgLists.size(); ++i) {
        o->addWidget(rightLabel(orgLists.at(i).first, in), i / 2, (i % 2) * 2);
        o->addWidget(popUp(orgLists.at(i).second, in), i / 2, (i % 2) * 2 + 1);
    }
    o->addWidget(rightLabel(QStringLiteral("Priority:"), in), 2, 0);
    auto* orgFlags = new QHBoxLayout;
    orgFlags->addWidget(priority(QStringLiteral("defaultDayliteOrgPriority"), in));
    orgFlags->addWidget(box(QStringLiteral("Flagged"), QStringLiteral("defaultDayliteOrgFlagged"), in));
    orgFlags->addStretch(1);
    o->addLayout(orgFlags, 2, 1);
    o->addWidget(rightLabel(QStringLiteral("Tagline:"), in), 2, 2);
    o->addWidget(line(QStringLiteral("defaultDayliteOrgTagline"), in), 2, 3);
    o->addWidget(box(QStringLiteral("New opportunity:"), QStringLiteral("defaultDayliteOrgNewOpp"), in), 3, 0);
    o->addWidget(line(QStringLiteral("defaultDayliteOrgNewOppName"), in, QStringLiteral("Opportunity name")), 3, 1, 1, 3);
    o->addWidget(rightLabel(QStringLiteral("Keywords:"), in), 4, 0, Qt::AlignRight | Qt::AlignTop);
    // Spans columns 1 to 3 in the one row that stretches, so spare height goes to the keywords.
    o->addWidget(keywords(true, in), 4, 1, 1, 3);
    o->setColumnStretch(1, 1);
    o->setColumnStretch(3, 1);
    o->setRowStretch(4, 1);

    // Notes and tasks.
    QGridLayout* n = addTab(tabs_, QStringLiteral("Notes && Tasks"), QStringLiteral("dayliteNotesTab"));
    in = n->parentWidget();
    // Made by integerBox() rather than box(), because this setting is kept as the integer 0 or 1.
    n->addWidget(integerBox(QStringLiteral("Make a linked note of the notes"), QStringLiteral("dayliteCreateLinkedNote"), in), 0, 1);
    n->addWidget(rightLabel(QStringLiteral("Linked to:"), in), 1, 0);
    auto* mode = new QComboBox(in);
    // The position of an entry is what gets stored, from 0 for nothing to 3 for both, so
    // reordering the entries would change the meaning of settings already saved. They are added
    // before the bind because an empty combo box cannot hold an index.
    mode->addItems({QStringLiteral("Nothing"), QStringLiteral("The contact"), QStringLiteral("The organization"),
                    QStringLiteral("The contact and the organization")});
    context_.bind(mode, QStringLiteral("dayliteLinkedNoteMode"), "currentIndex");
    n->addWidget(mode, 1, 1, Qt::AlignLeft);
    n->addWidget(rightLabel(QStringLiteral("Note title:"), in), 2, 0);
    n->addWidget(line(QStringLiteral("dayliteLinkedNoteTitle"), in), 2, 1);
    n->addWidget(rightLabel(QStringLiteral("Note category:"), in), 3, 0);
    n->addWidget(popUp(QStringLiteral("defaultDayliteNoteCategory"), in), 3, 1, Qt::AlignLeft);
    n->addWidget(box(QStringLiteral("Put the notes in the contact's details"), QStringLiteral("dayliteNoteInContactDetails"), in), 4, 1);
    n->addWidget(rightLabel(QStringLiteral("Task category:"), in), 5, 0);
    n->addWidget(popUp(QStringLiteral("defaultDayliteTaskCategory"), in), 5, 1, Qt::AlignLeft);
    n->setColumnStretch(1, 1);
    n->setRowStretch(6, 1);

    // Extra fields: a fixed value or trigger codes.
    QGridLayout* x = addTab(tabs_, QStringLiteral("Extra Fields"), QStringLiteral("dayliteExtraTab"));
    in = x->parentWidget();
    auto* codes = new QLabel(QStringLiteral("A value or codes joined by ||: %#Trigger takes the rest of its line, "
                                            "%@Word#Value a value when the word occurs, %$ the sender's e-mail "
                                            "address, %$$ its domain; a trailing \" +\" keeps the text."),
                             in);
    codes->setWordWrap(true);
    x->addWidget(codes, 0, 0, 1, 4);
    // The first twelve fields are plain and the last four are dates, each group numbered from 1.
    // For i = 13 the number is 2 and the kind "D", giving the keys defaultDayliteContactXDL2 for
    // the label and defaultDayliteContactXDV2 for the value, in row 7, columns 2 and 3. For i = 4
    // the kind is empty and the keys end in XL5 and XV5.
    for (int i = 0; i < 16; ++i) {
        const bool date = i >= 12;
        const int number = date ? i - 11 : i + 1;
        const QString kind = date ? QStringLiteral("D") : QString();
        // The label is read from the settings while the pane is built. reload() does not read it
        // again, so a label changed later shows in a newly built pane.
        const QString label = context_.ud.stringForKey(QStringLiteral("defaultDayliteContactX%1L%2").arg(kind).arg(number));
        const QString shown = !label.isEmpty() ? label : date ? QStringLiteral("Date %1").arg(number) : QStringLiteral("Extra %1").arg(number);
        x->addWidget(rightLabel(shown + QLatin1Char(':'), in), 1 + i / 2, (i % 2) * 2);
        x->addWidget(line(QStringLiteral("defaultDayliteContactX%1V%2").arg(kind).arg(number), in), 1 + i / 2, (i % 2) * 2 + 1);
    }
    x->setColumnStretch(1, 1);
    x->setColumnStretch(3, 1);

    // Matching, phones and addresses of a contact with a new organisation.
    QGridLayout* m = addTab(tabs_, QStringLiteral("Matching"), QStringLiteral("dayliteMatchingTab"));
    in = m->parentWidget();
    m->addWidget(new QLabel(QStringLiteral("Look for the contact in DayLite by"), in), 0, 0, 1, 3);
    m->addWidget(box(QStringLiteral("E-mail address"), QStringLiteral("defaultDayliteContactMatchEmail"), in), 1, 0);
    m->addWidget(box(QStringLiteral("Phone number"), QStringLiteral("defaultDayliteContactMatchTelephone"), in), 1, 1);
    m->addWidget(box(QStringLiteral("Name:"), QStringLiteral("defaultDayliteContactMatchName"), in), 2, 0);
    auto* exact = new QComboBox(in);
    // Stored by position: 0 compares the beginning of each name, 1 the whole names. The order must
    // stay as it is.
    exact->addItems({QStringLiteral("the beginning of each name"), QStringLiteral("the whole names")});
    context_.bind(exact, QStringLiteral("defaultDayliteContactMatchNameExact"), "currentIndex");
    m->addWidget(exact, 2, 1);
    auto* count = new QSpinBox(in);
    // Set before the bind, like the priority's range, so the box cannot hold fewer than 1 or more
    // than 20 letters.
    count->setRange(1, 20);
    // The prefix is display text; the box's value stays the bare number.
    count->setPrefix(QStringLiteral("letters: "));
    context_.bind(count, QStringLiteral("defaultDayliteContactMatchNameCharCount"));
    m->addWidget(count, 2, 2, Qt::AlignLeft);
    m->addWidget(new QLabel(QStringLiteral("With a new organization"), in), 3, 0, 1, 3);
    // Two to a row, so the tab needs no scrolling.
    auto* organization = new QGridLayout;
    organization->setHorizontalSpacing(16);
    organization->addWidget(integerBox(QStringLiteral("Contact's home phone is Work"), QStringLiteral("dayliteContactPhoneIsWork"), in),
                            0, 0);
    organization->addWidget(integerBox(QStringLiteral("Organization's phone is Work, not Main"), QStringLiteral("dayliteOrgPhoneIsWork"), in), 0, 1);
    organization->addWidget(box(QStringLiteral("Contact without address: organization's"), QStringLiteral("defaultDayliteCopyOrgAddress"), in),
                            1, 0);
    organization->addWidget(box(QStringLiteral("Organization without address: contact's"), QStringLiteral("defaultDayliteCopyContactAddress"), in),
                            1, 1);
    // An empty third column takes the spare width, which keeps the two columns of boxes together
    // at the left.
    organization->setColumnStretch(2, 1);
    m->addLayout(organization, 4, 0, 1, 3);
    m->setColumnStretch(2, 1);
    m->setRowStretch(5, 1);

    // Has to come last: it uses the status line and the tabs, and walks the pop-ups and binders
    // registered above.
    reload();
}

// Returns null both when no lookup function is set and when the function finds no component.
// Asking on each call lets a component that appears later be picked up by the next reload().
stores::daylite::DayliteComponent* DaylitePane::daylite() const
{
    const auto& find = context_.controller.services().daylite;
    return find ? find() : nullptr;
}

// Maps a pop-up's settings key to the DayLite list it offers. Without a component, or for a key
// not named here, the result is empty, so a new pop-up needs its own branch here.
QStringList DaylitePane::namesFor(const QString& settingKey) const
{
    stores::daylite::DayliteComponent* d = daylite();
    if (!d)
        return {};
    if (settingKey == u"defaultDayliteContactCategory")
        return d->contactCategoryNamesArray();
    if (settingKey == u"defaultDayliteOrgCategory")
        return d->organizationCategoryNamesArray();
    if (settingKey == u"defaultDayliteNoteCategory")
        return d->noteCategoryNamesArray();
    if (settingKey == u"defaultDayliteTaskCategory")
        return d->taskCategoryNamesArray();
    if (settingKey == u"defaultDayliteOrgType")
        return d->organizationTypeArray();
    if (settingKey == u"defaultDayliteOrgIndustry")
        return d->organizationIndustryArray();
    if (settingKey == u"defaultDayliteOrgRegion")
        return d->organizationRegionArray();
    return {};
}

QComboBox* DaylitePane::popUp(const QString& settingKey, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Keeps the width at about 16 characters whatever the lists contain. Otherwise one long
    // DayLite name could widen the whole tab.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->addItems(namesFor(settingKey));
    box->setObjectName(settingKey);
    // Both tables are needed by reload(): popUps_ gives the key for the names, popUpBinders_ the
    // binder to refresh. The key must be used by one pop-up, as a second with the same key would
    // replace the first in popUps_ and that one would no longer be refilled.
    popUpBinders_.insert(box, context_.binders.add(FieldBinder::toSetting(box, context_.ud, settingKey)));
    popUps_.insert(settingKey, box);
    return box;
}

QWidget* DaylitePane::keywords(bool organization, QWidget* parent)
{
    auto* list = new capture::panel::KeywordList(parent);
    const QString key = organization ? QStringLiteral("organizationKeywordArray") : QStringLiteral("contactKeywordArray");
    list->setObjectName(key);
    list->setMinimumHeight(organization ? 40 : 60);
    // The ticks live in DayLite's keyword rows until the window closes (then they become settings).
    keywordBinders_ << context_.binders.add(new FieldBinder(
        list, key,
        [this, organization]() -> QVariant {
            // The component is looked up at each read and write instead of being captured, so the
            // binder never holds a pointer to one that has gone. With none, the list reads as
            // empty.
            stores::daylite::DayliteComponent* d = daylite();
            if (!d)
                return QVariantList();
            return organization ? d->organizationKeywordArray() : d->contactKeywordArray();
        },
        [this, organization](const QVariant& rows) {
            // Without a component the ticks have nowhere to go and the write is dropped.
            if (stores::daylite::DayliteComponent* d = daylite())
                organization ? d->setOrganizationKeywordArray(rows.toList()) : d->setContactKeywordArray(rows.toList());
        }));
    return list;
}

QWidget* DaylitePane::integerBox(const QString& text, const QString& settingKey, QWidget* parent)
{
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(settingKey);
    // The lambdas hold this reference and not the pane, so the settings object must outlive the
    // binder.
    platform::UserDefaults& ud = context_.ud;
    // Kept as 0 or 1, the integer the saving reads.
    auto* binder = context_.binders.add(new FieldBinder(
        check, settingKey, [&ud, settingKey]() -> QVariant { return ud.integerForKey(settingKey) == 1; },
        [&ud, settingKey](const QVariant& on) { ud.setIntegerForKey(on.toBool() ? 1 : 0, settingKey); }));
    // Follows changes made to the setting elsewhere. With the binder as context object, Qt drops
    // the connection when the binder is destroyed. The box is ticked for exactly 1: a stored 2
    // shows as unticked.
    connect(&ud, &platform::UserDefaults::valueChanged, binder, [binder, settingKey](const QString& changed) {
        if (changed == settingKey)
            binder->refresh();
    });
    return check;
}

// Runs at the end of the constructor, whenever the followed component reports changed lists, and
// whenever the pane's owner calls it. It may be repeated freely, as each pass rebuilds the lists
// from scratch.
void DaylitePane::reload()
{
    stores::daylite::DayliteComponent* d = daylite();
    // Connects once per component. Without the check each pass would add another connection to
    // this same function, and the number of passes per signal would multiply. followed_ is a
    // QPointer that turns null when the component is destroyed, so a successor is connected even
    // at the same address.
    if (d && followed_ != d) {
        followed_ = d;
        connect(d, &stores::daylite::DayliteComponent::listsChanged, this, &DaylitePane::reload);
    }
    for (auto it = popUps_.cbegin(); it != popUps_.cend(); ++it) {
        QComboBox* box = it.value();
        {
            // Emptying and refilling the box moves its current entry. Blocked signals keep that
            // from looking like a choice by the user, which could overwrite the setting. The block
            // ends with this scope, before the refresh.
            const QSignalBlocker block(box);
            box->clear();
            box->addItems(namesFor(it.key()));
        }
        // Shows the stored choice again, now that the new names are in the box.
        popUpBinders_.value(box)->refresh();
    }
    for (FieldBinder* binder : keywordBinders_)
        binder->refresh();

    // There are three states: not installed, installed but not connected, and connected. No
    // component counts as not installed, and a missing contact tool as not connected.
    const bool installed = d && d->isDayliteInstalled();
    const bool connected = installed && d->dayliteContactTool() && d->dayliteContactTool()->isConnected();
    status_->setText(!installed ? QStringLiteral("DayLite is not installed on this computer: contacts cannot be saved to it.")
                                : QStringLiteral("DayLite is not connected: with DayLite started on one database, its "
                                                 "lists show here."));
    // The text set above is hidden while connected, so it needs no wording for that state.
    status_->setVisible(!connected);
    // Depends on installation alone: without a connection the tabs stay usable and the defaults
    // can still be edited, even if the lists are empty.
    tabs_->setEnabled(installed);
}

} // namespace carvello::app
