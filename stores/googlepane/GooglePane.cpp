/*
 * Builds the account box, status line, sign-in buttons and group check boxes, and keeps them in
 * step with one GoogleSignIn. User actions travel from the widgets' signals into calls on signIn_.
 * Its accountBoxChanged and loggedInChanged signals come back to refresh, which rereads the whole
 * state instead of tracking what changed. The group check boxes stand apart from that loop and
 * read and write ud_ directly. Both objects are held by reference, so they must outlive the pane.
 */
#include "stores/googlepane/GooglePane.h"

#include "platform/UserDefaults.h"
#include "stores/google/GoogleSignIn.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace carvello::stores {

using google::GoogleSignIn;

namespace {

// The save button's title until the sign-in supplies one through savePasswordTitle.
const QString kRecordTitle = QStringLiteral("Save Password");

} // namespace

GooglePane::GooglePane(GoogleSignIn& signIn, platform::UserDefaults& ud, QWidget* parent)
    : QWidget(parent), signIn_(signIn), ud_(ud)
{
    setObjectName(QStringLiteral("google"));
    account_ = new QLineEdit(this);
    account_->setObjectName(QStringLiteral("googleAccountField"));
    account_->setPlaceholderText(QStringLiteral("name@gmail.com"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("pwTextField"));
    password_->setEchoMode(QLineEdit::Password);

    change_ = new QPushButton(QStringLiteral("Change..."), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    save_ = new QPushButton(kRecordTitle, this);
    save_->setObjectName(QStringLiteral("savePW"));
    save_->setDefault(true);
    // Wide enough for the first-use title too.
    save_->setMinimumWidth(save_->fontMetrics().horizontalAdvance(QStringLiteral("Record Password")) + 32);
    auto* changePage = new QWidget(this);
    // googleLoginTab answers with the page's object name, so each page must carry the sign-in's
    // own tab constant.
    changePage->setObjectName(GoogleSignIn::kChangeTab);
    auto* changeRow = new QHBoxLayout(changePage);
    changeRow->setContentsMargins(0, 0, 0, 0);
    changeRow->addStretch();
    changeRow->addWidget(change_);
    auto* editPage = new QWidget(this);
    editPage->setObjectName(GoogleSignIn::kSaveCancelTab);
    auto* editRow = new QHBoxLayout(editPage);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addStretch();
    editRow->addWidget(cancel_);
    editRow->addWidget(save_);
    buttons_ = new QStackedWidget(this);
    buttons_->setObjectName(QStringLiteral("googleLoginTabView"));
    // The order of these two calls fixes the indexes refresh relies on: 0 is the Change page, 1
    // the SaveCancel page.
    buttons_->addWidget(changePage);
    buttons_->addWidget(editPage);

    auto* accountBox = new QGroupBox(QStringLiteral("Google account"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account:"), account_);
    form->addRow(QStringLiteral("Password:"), password_);
    auto* accountLayout = new QVBoxLayout(accountBox);
    accountLayout->addLayout(form);
    accountLayout->addWidget(buttons_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("googleStatusMessage"));
    status_->setWordWrap(true);
    signInButton_ = new QPushButton(QStringLiteral("Sign In"), this);
    signOutButton_ = new QPushButton(QStringLiteral("Sign Out"), this);
    auto* signInRow = new QHBoxLayout;
    signInRow->addStretch();
    signInRow->addWidget(signInButton_);
    signInRow->addWidget(signOutButton_);

    auto* groupsBox = new QGroupBox(QStringLiteral("Add new contacts to these groups too"), this);
    auto* groupsLayout = new QHBoxLayout(groupsBox);
    groupsLayout->addWidget(groupBox(QStringLiteral("Family"), QStringLiteral("useGoogleFamilyGroup")));
    groupsLayout->addWidget(groupBox(QStringLiteral("Friends"), QStringLiteral("useGoogleFriendsGroup")));
    groupsLayout->addWidget(groupBox(QStringLiteral("Coworkers"), QStringLiteral("useGoogleCoworkersGroup")));
    groupsLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(accountBox);
    layout->addWidget(status_);
    layout->addLayout(signInRow);
    layout->addWidget(groupsBox);
    layout->addStretch();

    // The fields hand their text over as it is typed, so an action always sees it.
    connect(account_, &QLineEdit::textEdited, this, [this](const QString& text) { signIn_.setGoogleUser(text); });
    // textEdited fires for the user's edits but not for setText, so refresh can write both fields
    // without sending the text back to the sign-in.
    connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) { signIn_.setGooglePW(text); });
    connect(change_, &QPushButton::clicked, this, [this] { signIn_.changePassword(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { signIn_.cancelPassword(); });
    connect(save_, &QPushButton::clicked, this, [this] { signIn_.savePassword(); });
    // Reachability is tested again before the sign-in, so loginToGoogle works from the present
    // network state and not from an older result. The answer is not used here; loginToGoogle is
    // called either way.
    connect(signInButton_, &QPushButton::clicked, this, [this] {
        signIn_.setHasInternetConnection();
        signIn_.loginToGoogle();
    });
    connect(signOutButton_, &QPushButton::clicked, this, [this] { signIn_.logoutOfGoogle(); });
    connect(&signIn_, &GoogleSignIn::accountBoxChanged, this, &GooglePane::refresh);
    connect(&signIn_, &GoogleSignIn::loggedInChanged, this, &GooglePane::refresh);
    // Nothing has been signalled yet, so this first call gives the fields, buttons and status line
    // their starting state.
    refresh();
}

// The key serves twice, as the box's object name and as the setting it edits, so changing it also
// changes where the choice is stored.
QCheckBox* GooglePane::groupBox(const QString& title, const QString& key)
{
    auto* box = new QCheckBox(title, this);
    box->setObjectName(key);
    // The stored value is set before toggled is connected; the other way round, loading a ticked
    // box would write the setting back at once.
    box->setChecked(ud_.boolForKey(key));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { ud_.setBoolForKey(on, key); });
    return box;
}

QString GooglePane::googleLoginTab() const { return buttons_->currentWidget()->objectName(); }

// Safe to call at any time and repeatedly, since it only copies the sign-in's state into the
// widgets.
void GooglePane::refresh()
{
    // setText moves the cursor to the end, so a field that already holds the right text is left
    // alone. Without the test, a refresh during typing in the middle of the account would make the
    // cursor jump.
    if (account_->text() != signIn_.googleUser())
        account_->setText(signIn_.googleUser());
    if (password_->text() != signIn_.googlePW())
        password_->setText(signIn_.googlePW());
    const bool editing = signIn_.accountTab() == GoogleSignIn::kSaveCancelTab;
    buttons_->setCurrentIndex(editing ? 1 : 0);
    account_->setEnabled(signIn_.accountFieldsEnabled());
    password_->setEnabled(signIn_.accountFieldsEnabled());
    // An empty title means no change: the button keeps the text it has.
    if (!signIn_.savePasswordTitle().isEmpty())
        save_->setText(signIn_.savePasswordTitle());
    status_->setText(signIn_.googleStatusMessage());
    const bool good = signIn_.statusColor() == GoogleSignIn::StatusColor::DarkGrey;
    status_->setStyleSheet(good ? QStringLiteral("color: #555555;") : QStringLiteral("color: #c01c28;"));
    // Signing in is held back while the account box is being edited, so the user has to save or
    // cancel first. Signed out and editing, both buttons are therefore disabled.
    signInButton_->setEnabled(!signIn_.isLoggedIntoGoogle() && !editing);
    signOutButton_->setEnabled(signIn_.isLoggedIntoGoogle());
}

} // namespace carvello::stores
