/*
 * Builds the contact editing window in code: a toolbar on top, name and organization fields above
 * a stack of nine pages, a button bar below, and two side panes that widen the window when opened.
 * The constructor calls the page builders, which register their controls in recordBindings_ or
 * settingBindings_ under the key path of the value they edit; no values are loaded or stored here.
 * The context menu has to exist before the builders run, because the text fields take its pointer.
 * After construction, controls are reached through members, tags or page names. The remaining code
 * switches pages, keeps the window on screen and answers drags and drops.
 */
#include "capture/panel/CarvelloContactPanel.h"

#include "capture/ContactKeys.h"
#include "capture/panel/ContactPanelPresenter.h"
#include "capture/panel/FieldClasses.h"
#include "capture/panel/KeywordList.h"
#include "capture/panel/ToolbarDelegate.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace carvello::capture::panel {

namespace {

// Page names in the same order as the pages list in the constructor, which pairs the two by index.
// A name serves both as the page's object name and as its key in pages_, so a page added or moved
// there needs the same change here.
const QStringList kPageNames{"home", "work", "note", "social", "options", "addressbook", "daylite", "entourage", "google"};

// Makes a right-aligned caption, so that it ends next to the control in the following grid column.
// The parent owns it.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Turns a social service's record key into the caption shown to the user. Keys are compared
// exactly, so "reedit" gives "Reddit" and "picassa" gives "Picasa", and correcting such a spelling
// here would lose the match. A key without an entry comes back unchanged and serves as its own
// caption.
QString socialTitle(const QString& key)
{
    static const QHash<QString, QString> titles{
        {"amazonWishList", "Amazon Wish List"}, {"facebook", "Facebook"}, {"linkedIn", "LinkedIn"},
        {"mySpace", "MySpace"}, {"RSS", "RSS"}, {"twitter", "Twitter"}, {"youTube", "YouTube"},
        {"blogger", "Blogger"}, {"delicious", "Delicious"}, {"digg", "Digg"}, {"fourSquare", "Foursquare"},
        {"posterous", "Posterous"}, {"reedit", "Reddit"}, {"stumbleUpon", "StumbleUpon"},
        {"technorati", "Technorati"}, {"wordPress", "WordPress"}, {"flickr", "Flickr"}, {"lastFM", "Last.fm"},
        {"netflix", "Netflix"}, {"picassa", "Picasa"}, {"vimeo", "Vimeo"}};
    return titles.value(key, key);
}

} // namespace

// Puts the window together in dependency order: context menu, toolbar, main column with header,
// pages and buttons, then the two side panes, and last the layouts that place them. Widgets are
// created with a parent and Qt deletes them with the panel, so the members and binding maps hold
// plain pointers that they do not own.
CarvelloContactPanel::CarvelloContactPanel(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("newContactPanel"));
    setAcceptDrops(true);
    fieldContextMenu = new QMenu(this);
    fieldContextMenu->setObjectName(QStringLiteral("fieldContextMenu"));
    // The menu follows the presenter's tag order. Titles are asked for with an empty string as
    // second argument, since nothing is selected yet; tag 976 gets its fixed title here instead.
    // The tag is stored as the action's data and in its object name, for example "menuItem976", so
    // an item can be identified without its title.
    for (int tag : ContactPanelPresenter::contextMenuTags()) {
        QAction* item = fieldContextMenu->addAction(tag == 976 ? QStringLiteral("Add to Ignore Paragraph Triggers")
                                                               : ContactPanelPresenter::contextMenuTitle(tag, QString()));
        item->setData(tag);
        item->setObjectName(QStringLiteral("menuItem%1").arg(tag));
        // Separators come after these three tags, so the grouping depends on where the presenter's
        // list puts them.
        if (tag == 993 || tag == 984 || tag == 974)
            fieldContextMenu->addSeparator();
    }

    toolbar = new QToolBar(this);
    toolbar->setObjectName(CarvelloMainWindowToolbarIdentifier);
    toolbar->setMovable(false);
    // The page items are tabs: the chosen one stands out.
    toolbar->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 8px; border-radius: 4px; }"
                                          "QToolButton:checked { background: palette(highlight);"
                                          " color: palette(highlighted-text); }"));

    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(12, 6, 12, 10);
    mainLayout->setSpacing(8);
    mainLayout->addWidget(buildHeader());
    newContactTabView = new QStackedWidget(main);
    newContactTabView->setObjectName(QStringLiteral("newContactTabView"));
    // A braced list is evaluated from left to right, so the home page is built before the work
    // page and the order here is also the stack's index order. It has to match kPageNames entry
    // for entry.
    const QList<QWidget*> pages{buildAddressPage(false),
                                buildAddressPage(true),
                                buildNotePage(),
                                buildSocialPage(),
                                buildOptionsPage(),
                                buildAddressBookPage(),
                                buildDaylitePage(),
                                buildEntouragePage(),
                                buildGooglePage()};
    // Naming, registering and stacking happen in one loop so that selectPage and currentPage use
    // the same names: index 2, for instance, is "note" in pages_, as object name and as position
    // in the stack. A list longer than kPageNames would read past its end.
    for (int i = 0; i < pages.size(); ++i) {
        pages[i]->setObjectName(kPageNames[i]);
        pages_.insert(kPageNames[i], pages[i]);
        newContactTabView->addWidget(pages[i]);
    }
    // The stretch gives spare height to the pages, while the header and the buttons keep their
    // own.
    mainLayout->addWidget(newContactTabView, 1);
    mainLayout->addWidget(buildButtons());

    sourcePane = new QWidget(this);
    sourcePane->setObjectName(QStringLiteral("sourceDataDrawer"));
    auto* sourceLayout = new QVBoxLayout(sourcePane);
    sourceLayout->setContentsMargins(6, 6, 10, 10);
    sourceLayout->addWidget(new QLabel(QStringLiteral("Source text"), sourcePane));
    sourceDataView = new QPlainTextEdit(sourcePane);
    sourceDataView->setObjectName(QStringLiteral("sourceDataView"));
    sourceLayout->addWidget(sourceDataView);
    // Both side panes start hidden. A hidden widget takes no room in a layout, so the initial
    // window size covers the main column alone and opening a pane adds its width on top.
    sourcePane->hide();

    rowPane = buildRowPane();
    rowPane->hide();

    // Rows stand to the left, the contact in the middle and the source text to the right. The
    // middle column alone has a stretch factor, so it takes up width changes while the panes keep
    // their fixed widths.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(rowPane);
    body->addWidget(main, 1);
    body->addWidget(sourcePane);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(toolbar);
    outer->addLayout(body, 1);
    // The minimum applies to the whole window, open panes included.
    setMinimumWidth(560);
    resize(600, 435);
}

// Makes a text field and enters it in recordBindings_ under keyPath, which also becomes its object
// name. Pass -1 as tag for a field that controlWithTag need not find. The panel is the first
// parent; adding the field to a page's layout moves it to that page. Needs fieldContextMenu to
// exist already.
CVTextField* CarvelloContactPanel::field(int tag, const QString& keyPath, const QString& placeholder)
{
    auto* f = new CVTextField(tag, this);
    f->setObjectName(keyPath);
    f->setPlaceholderText(placeholder);
    f->setContextMenu(fieldContextMenu);
    recordBindings_.insert(f, keyPath);
    return f;
}

// Base for the swap and default buttons. Without a focus policy, a click leaves the keyboard focus
// in the field being edited, and Tab passes the button by. Text, object name and action are left
// to the caller.
QToolButton* CarvelloContactPanel::smallButton(const QString& toolTip)
{
    auto* b = new QToolButton(this);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(12, 12));
    return b;
}

// Draws a green disc for filled and a grey ring otherwise. Both icons are painted once, at the
// first call, and shared afterwards; as they are pixmaps, the application object must exist by
// then. The circle spans 4 to 20 and its 2-wide pen reaches from 3 to 21, so nothing is clipped at
// the edge of the 24-pixel image.
QIcon CarvelloContactPanel::statusIcon(bool filled)
{
    static const QIcon on = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2));
        painter.setBrush(QColor(0x43, 0xa0, 0x47));
        painter.drawEllipse(QRectF(4, 4, 16, 16));
        return QIcon(pixmap);
    }();
    static const QIcon off = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(4, 4, 16, 16));
        return QIcon(pixmap);
    }();
    return filled ? on : off;
}

// Lays out two rows that share their columns, with each swap button in column 2 between the two
// fields it exchanges. The header stays in view whichever page is chosen, because it is outside
// the page stack.
QWidget* CarvelloContactPanel::buildHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    CVTextField* first = field(Tag::firstName, "nameDict.first", "First");
    // The nickname has no tag, so it is reached through its key path or object name and not
    // through controlWithTag.
    CVTextField* nick = field(-1, "nameDict.nick", "Nickname");
    CVTextField* last = field(Tag::lastName, "nameDict.last", "Last");
    swapNamesButton = smallButton(QStringLiteral("Swap first and last name"));
    swapNamesButton->setObjectName(QStringLiteral("swapFirstLast"));
    swapNamesButton->setText(QStringLiteral("⇄"));
    grid->addWidget(label(QStringLiteral("Name:"), header), 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(swapNamesButton, 0, 2);
    grid->addWidget(last, 0, 3);
    grid->addWidget(nick, 0, 4);
    CVTextField* org = field(Tag::org, "org", "Organization");
    CVTextField* job = field(Tag::job, "job", "Job title");
    swapOrgTitleButton = smallButton(QStringLiteral("Swap organization and job title"));
    swapOrgTitleButton->setObjectName(QStringLiteral("swapOrgTitle"));
    swapOrgTitleButton->setText(QStringLiteral("⇄"));
    companyBox = new QCheckBox(QStringLiteral("Company"), header);
    companyBox->setObjectName(QStringLiteral("isCompany"));
    // The check box is no CVTextField and bypasses field(), so it has to be bound by hand.
    recordBindings_.insert(companyBox, QStringLiteral("isCompany"));
    grid->addWidget(label(QStringLiteral("Organization:"), header), 1, 0);
    grid->addWidget(org, 1, 1);
    grid->addWidget(swapOrgTitleButton, 1, 2);
    grid->addWidget(job, 1, 3);
    grid->addWidget(companyBox, 1, 4);
    // Spare width is shared 3 : 3 : 2 between the columns of first and last name and the nickname
    // column; captions and swap buttons get none.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(4, 2);
    return header;
}

// Builds the home or the work page from the same code. Tags, key paths and the index into the
// button arrays are derived from the one flag, so the two pages stay parallel. The work page
// additionally gets the mobile number and the button that exchanges both sides.
QWidget* CarvelloContactPanel::buildAddressPage(bool work)
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Address tags count up from this base: street 1, street 2, city, state and postal code are +0
    // to +4 and the country is +6, with +5 left out. The home city, for example, has tag 282 and
    // key path "homeAddrDict.city", the work city 182 and "workAddrDict.city".
    const int base = work ? 180 : 280;
    // First index into swapButtons and defaultButtons: 0 is work and 1 is home, the reverse of the
    // order in which the pages are built.
    const int side = work ? 0 : 1;
    const QString sideName = work ? QStringLiteral("work") : QStringLiteral("home");
    const QString address = sideName + QStringLiteral("AddrDict.");
    const QString swapTip = work ? QStringLiteral("Swap with home (Alt: copy into the empty side)")
                                 : QStringLiteral("Swap with work (Alt: copy into the empty side)");
    // Makes a swap button and stores it by side and kind. The kinds used below are 0 phone, 1
    // e-mail, 2 messaging, 3 fax, 4 web and 5 address; they do not follow the order on the page,
    // so take the number from the call. The phone button is named "swapHWPhoneButton" on the work
    // page and "swapWHPhoneButton" on the home page.
    auto swapButton = [&](int kind, const QString& name) {
        QToolButton* b = smallButton(swapTip);
        b->setObjectName(QStringLiteral("swap%1%2Button").arg(work ? "HW" : "WH", name));
        swapButtons[side][kind] = b;
        return b;
    };
    // Makes a checkable button for a default value, with kinds 0 city, 1 state, 2 postal code and
    // 3 country. It is given the same tag number as the control whose default it stands for, so a
    // tag by itself does not tell the two apart; use the pointer in defaultButtons to reach the
    // button.
    auto defaultButton = [&](int kind, int tag, const QString& name) {
        QToolButton* b = smallButton(QStringLiteral("Use the default %1").arg(name.toLower()));
        b->setObjectName(QStringLiteral("%1%2DefaultButton").arg(name.toLower(), work ? "Work" : "Home"));
        b->setText(QStringLiteral("Default"));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        setTag(b, tag);
        defaultButtons[side][kind] = b;
        return b;
    };

    // The running row lets optional parts be added without renumbering what follows. Columns 0 to
    // 2 hold the left half and 3 to 5 the right half; wide fields span columns 1 to 4 and leave
    // column 5 for their button.
    int row = 0;
    grid->addWidget(label(QStringLiteral("Street:"), page), row, 0);
    grid->addWidget(field(base, address + "street1"), row, 1, 1, 4);
    grid->addWidget(swapButton(5, "Address"), row, 5);
    ++row;
    grid->addWidget(field(base + 1, address + "street2"), row, 1, 1, 4);
    ++row;
    grid->addWidget(label(QStringLiteral("City:"), page), row, 0);
    grid->addWidget(field(base + 2, address + "city"), row, 1);
    grid->addWidget(defaultButton(0, base + 2, "City"), row, 2);
    grid->addWidget(label(QStringLiteral("State:"), page), row, 3);
    grid->addWidget(field(base + 3, address + "state"), row, 4);
    grid->addWidget(defaultButton(1, base + 3, "State"), row, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Postal code:"), page), row, 0);
    grid->addWidget(field(base + 4, address + "postal"), row, 1);
    grid->addWidget(defaultButton(2, base + 4, "Postal"), row, 2);
    grid->addWidget(label(QStringLiteral("Country:"), page), row, 3);
    // The country is a pop-up and not a text field, so its name, its binding and the member for
    // its side are set here instead of in field().
    auto* country = new CountryPopUp(base + 6, page);
    country->setObjectName(address + "country");
    recordBindings_.insert(country, address + "country");
    (work ? workCountryPopUp : homeCountryPopUp) = country;
    grid->addWidget(country, row, 4);
    grid->addWidget(defaultButton(3, base + 6, "Country"), row, 5);
    ++row;
    // Contact tags start here: web +0, fax +1, phone +2, e-mail +3 and messaging +4. The home
    // phone is therefore 297 with key "homePhone", and the work phone 197 with "workPhone".
    const int contact = work ? 195 : 295;
    const QString prefix = sideName;
    grid->addWidget(label(QStringLiteral("Phone:"), page), row, 0);
    grid->addWidget(field(contact + 2, prefix + "Phone"), row, 1);
    grid->addWidget(swapButton(0, "Phone"), row, 2);
    grid->addWidget(label(QStringLiteral("Fax:"), page), row, 3);
    grid->addWidget(field(contact + 1, prefix + "FaxPhone"), row, 4);
    grid->addWidget(swapButton(3, "Fax"), row, 5);
    ++row;
    // The mobile number is one record value without a home counterpart, so it has no swap button.
    // The row is not advanced afterwards: messaging goes into the right half of the same row, and
    // on the home page the left half stays empty.
    if (work) {
        grid->addWidget(label(QStringLiteral("Mobile:"), page), row, 0);
        grid->addWidget(field(Tag::mobilePhone, "mobilePhone"), row, 1);
    }
    grid->addWidget(label(QStringLiteral("Messaging:"), page), row, 3);
    grid->addWidget(field(contact + 4, prefix + "IM"), row, 4);
    grid->addWidget(swapButton(2, "IM"), row, 5);
    ++row;
    // Addresses are long: e-mail and web take the whole width.
    grid->addWidget(label(QStringLiteral("E-mail:"), page), row, 0);
    grid->addWidget(field(contact + 3, prefix + "Email"), row, 1, 1, 4);
    grid->addWidget(swapButton(1, "Email"), row, 5);
    ++row;
    grid->addWidget(label(QStringLiteral("Web:"), page), row, 0);
    grid->addWidget(field(contact, prefix + "URL"), row, 1, 1, 4);
    grid->addWidget(swapButton(4, "URL"), row, 5);
    ++row;
    if (work) {
        swapWorkHomeButton = new QPushButton(QStringLiteral("Swap Home and Work"), page);
        swapWorkHomeButton->setObjectName(QStringLiteral("swapWorkHome"));
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // press this one while it has the focus. Exchanging both sides should take a deliberate
        // click.
        swapWorkHomeButton->setAutoDefault(false);
        grid->addWidget(swapWorkHomeButton, row, 1, Qt::AlignLeft);
    }
    // An empty row below the last one takes the spare height and keeps the fields together at the
    // top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

// The note text is bound to the record, whereas the four boxes below it are kept as members and
// entered in neither binding map. Code that walks the maps therefore does not meet them.
QWidget* CarvelloContactPanel::buildNotePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    notesTextView = new CVTextView(page);
    notesTextView->setObjectName(QStringLiteral("notes"));
    notesTextView->setContextMenu(fieldContextMenu);
    recordBindings_.insert(notesTextView, QStringLiteral("notes"));
    layout->addWidget(notesTextView, 1);
    auto* toggles = new QHBoxLayout;
    includeDefaultNoteButton = new QCheckBox(QStringLiteral("Default note"), page);
    includeSourceDataButton = new QCheckBox(QStringLiteral("Source text"), page);
    includeCitationButton = new QCheckBox(QStringLiteral("Citation"), page);
    includeCreateDateButton = new QCheckBox(QStringLiteral("Date created"), page);
    includeDefaultNoteButton->setObjectName(QStringLiteral("includeDefaultNoteButton"));
    includeSourceDataButton->setObjectName(QStringLiteral("includeSourceDataButton"));
    includeCitationButton->setObjectName(QStringLiteral("includeCitationButton"));
    includeCreateDateButton->setObjectName(QStringLiteral("includeCreateDateButton"));
    for (QCheckBox* box : {includeDefaultNoteButton, includeSourceDataButton, includeCitationButton, includeCreateDateButton})
        toggles->addWidget(box);
    toggles->addStretch(1);
    layout->addLayout(toggles);
    return page;
}

// Makes one row for each entry of ContactKey::socialServices: a field bound to the service's key
// and an Open box bound to its own flag. A service added to that table appears here without
// further work, captioned with its raw key until socialTitle knows it.
QWidget* CarvelloContactPanel::buildSocialPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    // The right margin keeps the Open boxes clear of the scroll bar.
    grid->setContentsMargins(0, 0, 6, 0);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const ContactKey::SocialService& service : ContactKey::socialServices) {
        const QString key = QString::fromLatin1(service.key);
        grid->addWidget(label(socialTitle(key) + QLatin1Char(':'), inner), row, 0);
        CVTextField* f = field(-1, key);
        grid->addWidget(f, row, 1);
        auto* open = new QCheckBox(QStringLiteral("Open"), inner);
        open->setObjectName(QString::fromLatin1(service.openFlag));
        recordBindings_.insert(open, QString::fromLatin1(service.openFlag));
        grid->addWidget(open, row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
    openSocialButton = new QPushButton(QStringLiteral("Open in Browser"), page);
    openSocialButton->setObjectName(QStringLiteral("openSafariSocialViews"));
    openSocialButton->setAutoDefault(false);
    openFirefoxSocialButton = new QPushButton(QStringLiteral("Open in Firefox"), page);
    openFirefoxSocialButton->setObjectName(QStringLiteral("openFirefoxSocialViews"));
    openFirefoxSocialButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openFirefoxSocialButton);
    buttons->addWidget(openSocialButton);
    layout->addLayout(buttons);
    return page;
}

// Mixes two kinds of binding: the nickname option belongs to the record, while the two
// organization options are entered in settingBindings_. Putting one of them in the other map would
// tie it to the wrong store.
QWidget* CarvelloContactPanel::buildOptionsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    useFirstForNickBox = new QCheckBox(QStringLiteral("Use the first name as nickname"), page);
    useFirstForNickBox->setObjectName(QStringLiteral("useFirstForNickname"));
    recordBindings_.insert(useFirstForNickBox, QStringLiteral("useFirstForNickname"));
    orgTitleBox = new QCheckBox(QStringLiteral("Organization comes before the job title (Alt: keep for later captures)"), page);
    orgTitleBox->setObjectName(QStringLiteral("orgNameBeforeTitleTEMP"));
    settingBindings_.insert(orgTitleBox, QStringLiteral("orgNameBeforeTitleTEMP"));
    // A second name for the same check box, not another control; enabling, checking or hiding it
    // through either member affects both.
    includeOrgJobButton = orgTitleBox;
    evaluateOrgBox = new QCheckBox(QStringLiteral("Evaluate organization data (Alt: keep for later captures)"), page);
    evaluateOrgBox->setObjectName(QStringLiteral("evaluateOrgDataTEMP"));
    settingBindings_.insert(evaluateOrgBox, QStringLiteral("evaluateOrgDataTEMP"));
    for (QWidget* w : std::initializer_list<QWidget*>{useFirstForNickBox, orgTitleBox, evaluateOrgBox})
        layout->addWidget(w);
    layout->addStretch(1);
    return page;
}

// Starts a page for a store with the box that decides whether this contact is saved there. The
// page's layout must remain a QFormLayout, since addGroupPopUps and buildGooglePage cast it to
// that type without a check.
QWidget* CarvelloContactPanel::buildStorePage(const QString& title, const QString& flagKey)
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 4, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    auto* flag = new QCheckBox(QStringLiteral("Save this contact to %1").arg(title), page);
    flag->setObjectName(flagKey);
    recordBindings_.insert(flag, flagKey);
    form->addRow(flag);
    return page;
}

// Names a control after its key path, binds it to the record and hands it back with its own type,
// so that it can be created, bound and placed in one expression. As a template defined in this
// source file, it can be used with new control types here but not from other sources.
template <typename Control> Control* CarvelloContactPanel::bound(Control* control, const QString& keyPath)
{
    control->setObjectName(keyPath);
    recordBindings_.insert(control, keyPath);
    return control;
}

// Builds the page from top to bottom: the save box with the connection status, a row of segment
// buttons, and a stack with four tabs. The local helpers keep the controls of one kind alike
// across the tabs and bind them as they are made.
QWidget* CarvelloContactPanel::buildDaylitePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->addWidget(bound(new QCheckBox(QStringLiteral("Save this contact to DayLite"), page), QStringLiteral("storeInDaylite")));
    top->addStretch(1);
    dayliteStatusLabel = new QLabel(QStringLiteral("DayLite is not connected: its lists are empty."), page);
    dayliteStatusLabel->setObjectName(QStringLiteral("dayliteStatus"));
    // Disabling a label just greys its text, which makes the status read as a side remark.
    dayliteStatusLabel->setEnabled(false);
    top->addWidget(dayliteStatusLabel);
    layout->addLayout(top);

    // The selector reads like tabs: one checked button of a row.
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addStretch(1);
    // A button group is exclusive by default, which makes the four segments behave like tabs.
    dayliteTabSelector = new QButtonGroup(page);
    dayliteTabSelector->setObjectName(QStringLiteral("dayliteTabSelector"));
    // The position in this list becomes the button's id. The stack below is filled in a different
    // order: Organization is id 1 here but index 3 there, and Note is id 2 but index 1. An id can
    // therefore not be used as a stack index without translation.
    const QStringList labels{QStringLiteral("Contact"), QStringLiteral("Organization"), QStringLiteral("Note"),
                             QStringLiteral("Extra Fields")};
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new QToolButton(page);
        segment->setText(labels.at(i));
        segment->setObjectName(QStringLiteral("dayliteSegment%1").arg(i));
        segment->setCheckable(true);
        // Contact starts checked because its tab is added to the stack first and so is the one
        // showing.
        segment->setChecked(i == 0);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setMinimumWidth(96);
        segment->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); padding: 2px 8px; }"
                                              "QToolButton:checked { background: palette(highlight);"
                                              " color: palette(highlighted-text); }"));
        dayliteTabSelector->addButton(segment, i);
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    layout->addLayout(segments);

    // Makes a bound list that is also registered in daylitePopUps under the same key, so its items
    // can be filled in later. Its width follows a minimum of 14 characters and not the longest
    // item, so long names do not push the page wider.
    auto popUp = [this](const QString& key, QWidget* parent) {
        auto* box = bound(new QComboBox(parent), key);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(14);
        daylitePopUps.insert(key, box);
        return box;
    };
    auto priority = [this](const QString& key, QWidget* parent) {
        auto* spin = bound(new QSpinBox(parent), key);
        // The spin box forces values into this range: setting 12 would leave 9.
        spin->setRange(0, 9);
        return spin;
    };
    // The tabs' labels end on one line.
    auto grid = [](QWidget* tab) {
        auto* g = new QGridLayout(tab);
        g->setContentsMargins(0, 4, 0, 0);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(6);
        g->setColumnMinimumWidth(0, 128);
        return g;
    };
    // A box whose record value is an integer 0 or 1, not a Boolean.
    auto integerBox = [this](const QString& text, const QString& key, QWidget* parent) {
        auto* box = bound(new QCheckBox(text, parent), key);
        box->setProperty("integerValue", true);
        return box;
    };

    dayliteTabView = new QStackedWidget(page);
    dayliteTabView->setObjectName(QStringLiteral("dayliteTabView"));

    auto* contact = new QWidget(dayliteTabView);
    contact->setObjectName(QStringLiteral("dayliteContactTab"));
    QGridLayout* c = grid(contact);
    c->addWidget(label(QStringLiteral("Category:"), contact), 0, 0);
    c->addWidget(popUp(QStringLiteral("contactCategoryName"), contact), 0, 1);
    c->addWidget(label(QStringLiteral("Priority:"), contact), 0, 2);
    c->addWidget(priority(QStringLiteral("dayliteContactPriority"), contact), 0, 3);
    c->addWidget(bound(new QCheckBox(QStringLiteral("Flagged"), contact), QStringLiteral("dayliteContactFlagged")), 0, 4);
    c->addWidget(label(QStringLiteral("Tagline:"), contact), 1, 0);
    c->addWidget(field(-1, QStringLiteral("dayliteContactTagline")), 1, 1, 1, 4);
    c->addWidget(label(QStringLiteral("Keywords:"), contact), 2, 0, Qt::AlignRight | Qt::AlignTop);
    c->addWidget(bound(new KeywordList(contact), QStringLiteral("contactKeywordArray")), 2, 1, 1, 4);
    c->addWidget(integerBox(QStringLiteral("New opportunity:"), QStringLiteral("defaultDayliteContactNewOpp"), contact), 3, 0,
                 Qt::AlignRight);
    c->addWidget(field(-1, QStringLiteral("defaultDayliteContactNewOppName"), QStringLiteral("Opportunity name")), 3, 1, 1, 4);
    c->setColumnStretch(1, 1);
    // The keyword list's row takes the spare height, so the list grows with the window and the
    // single-line rows do not.
    c->setRowStretch(2, 1);

    auto* note = new QWidget(dayliteTabView);
    note->setObjectName(QStringLiteral("dayliteNoteTab"));
    QGridLayout* n = grid(note);
    n->addWidget(integerBox(QStringLiteral("Make a linked note of the notes"), QStringLiteral("dayliteCreateLinkedNote"), note), 0, 1);
    n->addWidget(label(QStringLiteral("Linked to:"), note), 1, 0);
    auto* mode = bound(new QComboBox(note), QStringLiteral("dayliteLinkedNoteMode"));
    // The box is marked with bindsIndex, so the positions matter: 0 nothing, 1 the contact, 2 the
    // organization, 3 both. Captions may be reworded, but reordering the items or inserting one
    // changes what a position means.
    mode->addItems({QStringLiteral("Nothing"), QStringLiteral("The contact"), QStringLiteral("The organization"),
                    QStringLiteral("The contact and the organization")});
    mode->setProperty("bindsIndex", true);
    n->addWidget(mode, 1, 1, Qt::AlignLeft);
    n->addWidget(label(QStringLiteral("Title:"), note), 2, 0);
    n->addWidget(field(-1, QStringLiteral("dayliteLinkedNoteTitle"), QStringLiteral("Note title")), 2, 1);
    n->addWidget(label(QStringLiteral("Category:"), note), 3, 0);
    n->addWidget(popUp(QStringLiteral("defaultDayliteNoteCategory"), note), 3, 1, Qt::AlignLeft);
    n->addWidget(bound(new QCheckBox(QStringLiteral("Put the notes in the contact's details"), note),
                       QStringLiteral("dayliteNoteInContactDetails")),
                 4, 1);
    n->setColumnStretch(1, 1);
    n->setRowStretch(5, 1);

    auto* extra = new QScrollArea(dayliteTabView);
    extra->setObjectName(QStringLiteral("dayliteExtraTab"));
    extra->setWidgetResizable(true);
    extra->setFrameShape(QFrame::NoFrame);
    auto* extraInner = new QWidget(extra);
    QGridLayout* x = grid(extraInner);
    x->setContentsMargins(0, 4, 6, 0);
    x->setColumnMinimumWidth(0, 0);
    // Sixteen fields from one loop: 0 to 11 are plain fields numbered 1 to 12, and 12 to 15 are
    // date fields numbered 1 to 4. Index 0 gives the key "defaultDayliteContactXV1", and index 12
    // gives "defaultDayliteContactXDV1".
    for (int i = 0; i < 16; ++i) {
        const bool date = i >= 12;
        const int number = date ? i - 11 : i + 1;
        const QString key = QStringLiteral("defaultDayliteContactX%1V%2").arg(date ? "D" : "").arg(number);
        // The captions start empty and are kept in an array by the same index as the fields, so
        // their texts can be set afterwards. The object name has L where the field's key has V.
        dayliteExtraLabels[i] = label(QString(), extraInner);
        dayliteExtraLabels[i]->setObjectName(QStringLiteral("defaultDayliteContactX%1L%2").arg(date ? "D" : "").arg(number));
        // Two pairs of caption and field stand in each row. Index 5 goes to row 2 with its caption
        // in column 2 and its field in column 3; the date fields begin at row 6.
        x->addWidget(dayliteExtraLabels[i], i / 2, (i % 2) * 2);
        x->addWidget(field(-1, key), i / 2, (i % 2) * 2 + 1);
    }
    x->setColumnStretch(1, 1);
    x->setColumnStretch(3, 1);
    extra->setWidget(extraInner);

    auto* organization = new QWidget(dayliteTabView);
    organization->setObjectName(QStringLiteral("dayliteOrganizationTab"));
    QGridLayout* o = grid(organization);
    o->addWidget(label(QStringLiteral("Category:"), organization), 0, 0);
    o->addWidget(popUp(QStringLiteral("organizationCategoryName"), organization), 0, 1);
    o->addWidget(label(QStringLiteral("Type:"), organization), 0, 2);
    o->addWidget(popUp(QStringLiteral("organizationTypeName"), organization), 0, 3);
    o->addWidget(label(QStringLiteral("Industry:"), organization), 1, 0);
    o->addWidget(popUp(QStringLiteral("organizationIndustryName"), organization), 1, 1);
    o->addWidget(label(QStringLiteral("Region:"), organization), 1, 2);
    o->addWidget(popUp(QStringLiteral("organizationRegionName"), organization), 1, 3);
    o->addWidget(label(QStringLiteral("Priority:"), organization), 2, 0);
    // Priority and Flagged share one grid cell through a layout of their own, which leaves the
    // other half of the row to the tagline.
    auto* orgFlags = new QHBoxLayout;
    orgFlags->addWidget(priority(QStringLiteral("dayliteOrgPriority"), organization));
    orgFlags->addWidget(bound(new QCheckBox(QStringLiteral("Flagged"), organization), QStringLiteral("dayliteOrgFlagged")));
    orgFlags->addStretch(1);
    o->addLayout(orgFlags, 2, 1);
    o->addWidget(label(QStringLiteral("Tagline:"), organization), 2, 2);
    o->addWidget(field(-1, QStringLiteral("dayliteOrgTagline")), 2, 3);
    o->addWidget(label(QStringLiteral("Keywords:"), organization), 3, 0, Qt::AlignRight | Qt::AlignTop);
    o->addWidget(bound(new KeywordList(organization), QStringLiteral("organizationKeywordArray")), 3, 1, 1, 3);
    o->addWidget(integerBox(QStringLiteral("New opportunity:"), QStringLiteral("defaultDayliteOrgNewOpp"), organization), 4, 0,
                 Qt::AlignRight);
    o->addWidget(field(-1, QStringLiteral("defaultDayliteOrgNewOppName"), QStringLiteral("Opportunity name")), 4, 1, 1, 3);
    o->setColumnStretch(1, 1);
    o->setColumnStretch(3, 1);
    o->setRowStretch(3, 1);

    // The element type is spelled out because the list mixes QWidget and QScrollArea pointers,
    // from which no common type can be deduced. This order fixes the stack indexes.
    for (QWidget* tab : std::initializer_list<QWidget*>{contact, note, extra, organization})
        dayliteTabView->addWidget(tab);
    layout->addWidget(dayliteTabView, 1);
    return page;
}

// Appends three bound pop-ups to a store page and fills the caller's array; taking the array by
// reference makes the compiler insist on exactly three. Both patterns need a %1, which becomes 1
// to 3, so "project%1Name" gives "project1Name" to "project3Name". Inside this method, label is
// the caption pattern and hides the helper function of that name.
void CarvelloContactPanel::addGroupPopUps(QWidget* page, const QString& keyPattern, const QString& label, GroupPopUp* (&popUps)[3])
{
    // The cast is unchecked, so page has to come from buildStorePage.
    auto* form = static_cast<QFormLayout*>(page->layout());
    for (int i = 0; i < 3; ++i) {
        auto* popUp = new GroupPopUp(page);
        const QString key = keyPattern.arg(i + 1);
        popUp->setObjectName(key);
        popUp->setMinimumWidth(240);
        popUp->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        recordBindings_.insert(popUp, key);
        popUps[i] = popUp;
        form->addRow(label.arg(i + 1), popUp);
    }
}

QWidget* CarvelloContactPanel::buildAddressBookPage()
{
    QWidget* page = buildStorePage("Address Book", "storeInAddressBook");
    addGroupPopUps(page, QStringLiteral("group%1Name"), QStringLiteral("Group %1:"), addressBookGroupPopUps);
    return page;
}

// Rows are appended in call order, so the three categories stand above the three projects. Their
// keys must differ, as both sets are bound to the same record.
QWidget* CarvelloContactPanel::buildEntouragePage()
{
    QWidget* page = buildStorePage("Entourage", "storeInEntourage");
    addGroupPopUps(page, QStringLiteral("entourageGroup%1Name"), QStringLiteral("Category %1:"), entourageCategoryPopUps);
    addGroupPopUps(page, QStringLiteral("project%1Name"), QStringLiteral("Project %1:"), entourageProjectPopUps);
    return page;
}

QWidget* CarvelloContactPanel::buildGooglePage()
{
    QWidget* page = buildStorePage("Google Contacts", "storeInGoogleContacts");
    auto* form = static_cast<QFormLayout*>(page->layout());
    addGroupPopUps(page, QStringLiteral("googleGroup%1Name"), QStringLiteral("Group %1:"), googleGroupPopUps);
    // Google's own groups, each a box of its own.
    auto* system = new QHBoxLayout;
    system->setSpacing(16);
    // These boxes are independent of one another and of the three pop-ups above, so several can be
    // checked at once. Each is bound to its own key in the record.
    for (const auto& [key, title] : {std::pair{"useGoogleFamilyGroup", "Family"}, std::pair{"useGoogleFriendsGroup", "Friends"},
                                     std::pair{"useGoogleCoworkersGroup", "Coworkers"}}) {
        auto* box = new QCheckBox(QString::fromLatin1(title), page);
        box->setObjectName(QString::fromLatin1(key));
        recordBindings_.insert(box, QString::fromLatin1(key));
        system->addWidget(box);
    }
    system->addStretch(1);
    form->addRow(QStringLiteral("Also in:"), system);
    return page;
}

// Makes the bottom bar. Source, Send Sample and Close give up the auto-default behaviour that push
// buttons have in a dialog, so Return does not press them; the two save buttons keep it.
QWidget* CarvelloContactPanel::buildButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    toggleSourceDataDrawerButton = new QPushButton(QStringLiteral("Source"), bar);
    toggleSourceDataDrawerButton->setObjectName(QStringLiteral("toggleSourceDataDrawerButton"));
    toggleSourceDataDrawerButton->setCheckable(true);
    toggleSourceDataDrawerButton->setAutoDefault(false);
    sendSampleButton = new QPushButton(QStringLiteral("Send Sample"), bar);
    sendSampleButton->setObjectName(QStringLiteral("sendSampleButton"));
    sendSampleButton->setAutoDefault(false);
    closeButton = new QPushButton(QStringLiteral("Close"), bar);
    closeButton->setObjectName(QStringLiteral("closeCarvello"));
    closeButton->setAutoDefault(false);
    // Save and Save All share one place, and Save shows first because it is added first. The stack
    // is sized for the larger of the two, so switching between them does not shift the buttons
    // beside it.
    mainButtonTabView = new QStackedWidget(bar);
    mainButtonTabView->setObjectName(QStringLiteral("mainButtonTabView"));
    saveButton = new QPushButton(QStringLiteral("Save"), mainButtonTabView);
    saveButton->setObjectName(QStringLiteral("Save"));
    saveAllButton = new QPushButton(QStringLiteral("Save All"), mainButtonTabView);
    saveAllButton->setObjectName(QStringLiteral("SaveAll"));
    mainButtonTabView->addWidget(saveButton);
    mainButtonTabView->addWidget(saveAllButton);
    mainButtonTabView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(toggleSourceDataDrawerButton);
    row->addWidget(sendSampleButton);
    row->addStretch(1);
    row->addWidget(closeButton);
    row->addWidget(mainButtonTabView);
    return bar;
}

// Builds the list of rows with its search field. The table gets no model here, and the headers can
// be set up without one.
QWidget* CarvelloContactPanel::buildRowPane()
{
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("tabDataDrawer"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(10, 6, 6, 10);
    rowSearchField = new QLineEdit(pane);
    rowSearchField->setObjectName(QStringLiteral("rowSearchField"));
    rowSearchField->setPlaceholderText(QStringLiteral("Search rows"));
    rowSearchField->setClearButtonEnabled(true);
    tabDataTableView = new QTableView(pane);
    tabDataTableView->setObjectName(QStringLiteral("tabDataTableView"));
    // The tag lets controlWithTag find the table like a field.
    setTag(tabDataTableView, Tag::rowTable);
    tabDataTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabDataTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tabDataTableView->verticalHeader()->hide();
    // The columns divide the available width among themselves, which is why the horizontal scroll
    // bar can be switched off.
    tabDataTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tabDataTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabDataTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(rowSearchField);
    layout->addWidget(tabDataTableView, 1);
    // setRowPaneOpen adds and subtracts this width, so it must stay fixed while the pane is open.
    pane->setFixedWidth(200);
    return pane;
}

// Searches the whole widget tree, pages out of view included, and returns the first match or null.
// -1 stands for "no tag" and finds nothing, although many controls carry it. Where two controls
// share a tag, the one that comes first in the tree is returned.
QWidget* CarvelloContactPanel::controlWithTag(int tag) const
{
    for (QWidget* w : findChildren<QWidget*>())
        if (tagOf(w) == tag && tag != -1)
            return w;
    return nullptr;
}

// Collected from the widget tree at each call, so fields added to a page are included without
// being listed anywhere, whether or not their page is showing.
QList<CVTextField*> CarvelloContactPanel::fields() const { return findChildren<CVTextField*>(); }

// Takes a name from kPageNames. An unknown name gives a null page and leaves the current one in
// place.
void CarvelloContactPanel::selectPage(const QString& name)
{
    if (QWidget* page = pages_.value(name))
        newContactTabView->setCurrentWidget(page);
}

// Returns the object name the constructor gave the page, so the result can be passed back to
// selectPage. It is empty if the stack has no current page.
QString CarvelloContactPanel::currentPage() const
{
    return newContactTabView->currentWidget() ? newContactTabView->currentWidget()->objectName() : QString();
}

// Brings the window back between the left and right edges of the usable screen area, first by
// narrowing it and then by moving it. Height and vertical position are left alone. Does nothing
// while the window is hidden.
void CarvelloContactPanel::keepOnScreen()
{
    QScreen* screen = this->screen();
    if (!screen || !isVisible())
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    // The comparison uses the frame with its borders, but resize sets the size without them, so
    // the excess is subtracted from the inner width.
    if (frame.width() > area.width())
        resize(width() - (frame.width() - area.width()), height());
    // Read again because the resize may have changed the frame.
    frame = frameGeometry();
    QPoint corner = frame.topLeft();
    // QRect::right is left + width - 1, hence the + 1. On an area from 0 to 1439, a frame 800 wide
    // at x = 900 ends at 1699 and is moved to 1439 - 800 + 1 = 640.
    if (frame.right() > area.right())
        corner.setX(area.right() - frame.width() + 1);
    // Checked last so that the left edge wins: if the window's minimum width is larger than the
    // area, its left side stays in view and the right side runs over.
    if (corner.x() < area.left())
        corner.setX(area.left());
    if (corner != frame.topLeft())
        move(corner);
}

// Opens the source pane at the given width and widens the window by the same amount, so the
// contact fields keep their size. The parameter width hides the method of that name, hence
// this->width() for the window.
void CarvelloContactPanel::setSourcePaneOpen(bool open, int width)
{
    if (open == sourcePane->isVisible())
        return;
    if (open) {
        sourcePane->setFixedWidth(width);
        sourcePane->show();
        resize(this->width() + width, height());
        keepOnScreen();
    } else {
        // Closing takes off the width the pane really has, so the caller need not pass the one
        // used for opening. The window gets narrower here, so it is not brought back on screen.
        const int w = sourcePane->width();
        sourcePane->hide();
        resize(this->width() - w, height());
    }
}

// Asks whether the pane itself was hidden, which gives an answer even while the panel as a whole
// is not showing.
bool CarvelloContactPanel::isSourcePaneOpen() const { return !sourcePane->isHidden(); }

// Works like the source pane, but with the width fixed in buildRowPane: opening it takes a window
// of 600 to 800, and closing takes it back. Asking for the present state changes nothing, so
// repeated calls do not add the width twice.
void CarvelloContactPanel::setRowPaneOpen(bool open)
{
    if (open == !rowPane->isHidden())
        return;
    rowPane->setVisible(open);
    resize(width() + (open ? rowPane->width() : -rowPane->width()), height());
    keepOnScreen();
}

bool CarvelloContactPanel::isRowPaneOpen() const { return !rowPane->isHidden(); }

// Logs the offered types and accepts the drag whatever it holds; what the content is good for is
// decided in dropEvent. The copy action tells the drag source that its data is not being moved
// away.
void CarvelloContactPanel::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList types = event->mimeData()->formats();
    utilities::Log::logAlways(utilities::format("pBoard types: %@", types.join(QStringLiteral(", "))));
    for (const QString& type : types)
        utilities::Log::value(QStringLiteral("CarvelloContactPanel"), QStringLiteral("draggingEntered:"),
                              QStringLiteral("nextType"), type);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CarvelloContactPanel::dropEvent(QDropEvent* event)
{
    // A drop never changes the record or starts a capture: text files only mark the source.
    const QList<QUrl> urls = event->mimeData()->urls();
    // Stops at the first local file ending in csv, txt or tab, so the signal is sent once however
    // many files are dropped. The suffix is compared in lower case, which makes "LIST.CSV" count
    // as well.
    for (const QUrl& url : urls) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (url.isLocalFile() && (suffix == "csv" || suffix == "txt" || suffix == "tab")) {
            emit textFilesDropped();
            event->acceptProposedAction();
            return;
        }
    }
    // Other files and web addresses are accepted without any effect. Drops that carry no URLs,
    // such as plain text, fall through and are ignored.
    if (!urls.isEmpty() && event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

} // namespace carvello::capture::panel
