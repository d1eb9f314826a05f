/*
 * Builds the settings pane that installs or removes the program's desktop parts, records its hot
 * keys and starts the complete removal. The constructor creates the widgets and remembers them in
 * rows_ and hotKeys_; reload() then fills in states and titles, and runs again after an install or
 * remove click. The services are looked up through the context at each use and may be absent, so
 * the code checks for null before it uses one.
 */
#include "app/ui/ComponentsPane.h"

#include "app/ShellComponents.h"
#include "app/StatusItem.h"
#include "app/config/ConfigurationController.h"
#include "app/help/HelpCenter.h"
#include "app/ui/HotKeyRecorder.h"
#include "app/ui/RemoveReasonPanel.h"
#include "platform/UserDefaults.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

// These numbers are kept in the rows and become part of the buttons' object names, such as
// "install0" and "remove3", so a new order would rename the buttons.
enum Kind { Service, Plugin, Actions, LoginItem };

// Must match install() kind for kind, since a row shows the state from here and its buttons act
// through the other. Any number other than the first three means the login item.
bool installed(const InstallableComponents& c, int kind)
{
    switch (kind) {
    case Service: return c.serviceIsInstalled();
    case Plugin: return c.pluginIsInstalled();
    case Actions: return c.actionsAreInstalled();
    default: return c.isLoginItemInstalled();
    }
}

// One entry for both buttons of a row: on installs, off removes. Nothing is returned; the caller
// learns the outcome by asking installed() again.
void install(InstallableComponents& c, int kind, bool on)
{
    switch (kind) {
    case Service: on ? c.installService() : c.removeService(); break;
    case Plugin: on ? c.installPlugin() : c.removePlugin(); break;
    case Actions: on ? c.installActions() : c.removeActions(); break;
    default: on ? c.installLoginItem() : c.removeLoginItem(); break;
    }
}

} // namespace

ComponentsPane::ComponentsPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paneHeading(QStringLiteral("Carvello on your desktop"), this));
    layout->addWidget(paneNote(QStringLiteral("These parts let other programs hand text to Carvello. Each can be "
                                              "installed again or removed."),
                               this));
    auto* grid = new QGridLayout;
    // The empty fifth column takes the spare width, so the buttons stay beside their labels.
    grid->setColumnStretch(4, 1);
    grid->setHorizontalSpacing(12);
    const QList<QPair<int, QString>> kinds{{Service, QStringLiteral("Services relays")},
                                           {Plugin, QStringLiteral("File-manager action")},
                                           {Actions, QStringLiteral("Capture actions")},
                                           {LoginItem, QStringLiteral("Start at login")}};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* name = new QLabel(kinds.at(i).second, this);
        auto* state = new QLabel(this);
        auto* add = new QPushButton(QStringLiteral("Install"), this);
        auto* remove = new QPushButton(QStringLiteral("Remove"), this);
        const int kind = kinds.at(i).first;
        add->setObjectName(QStringLiteral("install%1").arg(kind));
        remove->setObjectName(QStringLiteral("remove%1").arg(kind));
        // Wires both buttons with the same code, differing only in the flag. The flag is copied by
        // name into the lambda because C++17 does not allow a structured binding to be captured
        // directly.
        for (auto [button, on] : {std::pair{add, true}, std::pair{remove, false}}) {
            connect(button, &QPushButton::clicked, this, [this, kind, on = on] {
                // The component is asked for at the click, not when the pane is built. The reload
                // follows in either case and reads the real state, so an installation that did not
                // succeed still shows "Not installed".
                if (InstallableComponents* c = context_.controller.services().installable ? context_.controller.services().installable() : nullptr)
                    install(*c, kind, on);
                reload();
            });
        }
        grid->addWidget(name, i, 0);
        grid->addWidget(state, i, 1);
        grid->addWidget(add, i, 2);
        grid->addWidget(remove, i, 3);
        rows_.append(Row{state, add, remove, kind});
    }
    layout->addLayout(grid);
    // May add nothing; the removal section below does not depend on it.
    addHotKeys(layout);
    layout->addSpacing(16);
    layout->addWidget(paneHeading(QStringLiteral("Removing Carvello"), this));
    layout->addWidget(paneNote(QStringLiteral("Removes everything Carvello installed, its data, its log and its "
                                              "settings; the program itself is deleted afterwards."),
                               this));
    auto* removeAll = new QPushButton(QStringLiteral("Remove Carvello…"), this);
    removeAll->setObjectName(QStringLiteral("collectInfo"));
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(removeAll);
    removeRow->addStretch(1);
    layout->addLayout(removeRow);
    connect(removeAll, &QPushButton::clicked, this, [this] {
        const auto& help = context_.controller.services().help;
        // Without a help center the click does nothing.
        if (HelpCenter* h = help ? help() : nullptr)
            RemoveReasonPanel::collectInfo(context_.ud, *h, window());
    });
    layout->addStretch(1);
    // Comes last because the state labels and hot key titles have no text until the rows exist and
    // are reloaded.
    reload();
}

// Adds the hot key section, one row for each of four commands. Without a status item the section
// is left out and hotKeys_ stays empty, so reload() has no such rows to fill.
void ComponentsPane::addHotKeys(QVBoxLayout* layout)
{
    StatusItem* item = context_.controller.services().statusItem ? context_.controller.services().statusItem() : nullptr;
    if (!item)
        return;
    layout->addSpacing(16);
    layout->addWidget(paneHeading(QStringLiteral("Hot keys"), this));
    layout->addWidget(paneNote(QStringLiteral("Each starts its command from any program. Click a box and press "
                                              "the keys."),
                               this));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(12);
    constexpr StatusItem::HotKey kinds[] = {StatusItem::HotKey::FromClipboard, StatusItem::HotKey::BlankContact,
                                            StatusItem::HotKey::ToDoFromClipboard, StatusItem::HotKey::BlankToDo};
    for (int i = 0; i < 4; ++i) {
        auto* title = new QLabel(this);
        auto* recorder = new ui::HotKeyRecorder(*item, kinds[i], this);
        recorder->setMinimumWidth(180);
        auto* state = new QLabel(this);
        state->setObjectName(StatusItem::settingsKey(kinds[i]) + QStringLiteral("State"));
        // The title stays empty here; reload() sets it, since its wording depends on a setting.
        const HotKeyRow row{title, recorder, state, static_cast<int>(kinds[i])};
        // The row is captured by copy: it holds only widget pointers and a number, and a reference
        // to this local would dangle after the loop turn. A newly recorded key refreshes its own
        // row alone.
        recorder->setRecorded([this, row] { showRegistration(row); });
        grid->addWidget(title, i, 0);
        grid->addWidget(recorder, i, 1);
        grid->addWidget(state, i, 2);
        hotKeys_.append(row);
    }
    layout->addLayout(grid);
}

// Tells why a hot key does not work. A registered or cleared key gives an empty text, which also
// wipes the message of an earlier attempt.
void ComponentsPane::showRegistration(const HotKeyRow& row)
{
    StatusItem* item = context_.controller.services().statusItem ? context_.controller.services().statusItem() : nullptr;
    if (!item)
        return;
    QString text;
    switch (item->registration(static_cast<StatusItem::HotKey>(row.hotKey))) {
    case platform::HotKeyRegistration::Taken: text = QStringLiteral("Held by another program"); break;
    case platform::HotKeyRegistration::UnknownKey: text = QStringLiteral("No such key on this keyboard"); break;
    case platform::HotKeyRegistration::Unavailable: text = QStringLiteral("Not available on this desktop"); break;
    case platform::HotKeyRegistration::Registered:
    case platform::HotKeyRegistration::Cleared: break;
    }
    row.state->setText(text);
    // An empty style sheet takes the red away again.
    row.state->setStyleSheet(text.isEmpty() ? QString() : QStringLiteral("color: #b02020;"));
}

// Brings the labels and buttons in line with what is installed now. It can be called repeatedly,
// as it only updates existing widgets.
void ComponentsPane::reload()
{
    InstallableComponents* c =
        context_.controller.services().installable ? context_.controller.services().installable() : nullptr;
    for (const Row& row : rows_) {
        // Without the component the part counts as not installed.
        const bool present = c && installed(*c, row.kind);
        row.state->setText(present ? QStringLiteral("Installed") : QStringLiteral("Not installed"));
        // At most one of the two buttons is enabled: Install for a part that is absent, Remove for
        // one that is present. Without the component both are disabled.
        row.install->setEnabled(c && !present);
        row.remove->setEnabled(c && present);
    }
    // Read at each reload, so the last two titles switch between "Task" and "To Do" when the
    // setting has changed.
    const bool daylite = context_.ud.boolForKey(QStringLiteral("useDaylite"));
    const QString titles[] = {QStringLiteral("New Contact from Clipboard"), QStringLiteral("New Blank Contact"),
                              daylite ? QStringLiteral("New Task from Clipboard") : QStringLiteral("New To Do from Clipboard"),
                              daylite ? QStringLiteral("New Task") : QStringLiteral("New To Do")};
    for (const HotKeyRow& row : hotKeys_) {
        // Indexed by the hot key's own number and not by its row, so the HotKey values must run
        // from 0 to 3 in the order of these titles.
        row.title->setText(titles[row.hotKey]);
        row.recorder->reload();
        showRegistration(row);
    }
}

} // namespace carvello::app
