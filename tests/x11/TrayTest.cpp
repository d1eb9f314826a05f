/*
 * Plays the desktop panel's part towards the application's tray icon and runs the status item
 * through its life. TrayHost claims the tray selection over its own X connection, announces itself
 * and collects dock requests. The test then builds a StatusItem on a real TrayStatusItemView with
 * a fake hot key registry, waits for the icon to dock, and works the menu, the scripts submenu and
 * the blinking icon. The host must exist before the icon is shown, and the event loop must run
 * between the two sides for their messages to arrive.
 */
#include "X11Display.h"
#include "XClient.h"
#include "app/StatusItemFakes.h"

#include "app/StatusItem.h"
#include "app/ui/StatusIcons.h"
#include "app/ui/TrayStatusItemView.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <cstring>

namespace carvello::testing {
namespace {

// Asks the server for the number of a name. The 0 lets the server create a name it does not know
// yet, so the order in which host and application ask does not matter. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A system tray as a panel runs it (the XEmbed protocol): it owns the tray selection of screen 0
// and notes the icon windows that ask to be docked.
class TrayHost {
public:
    // Claims the selection first and announces it afterwards, so that a client which reacts to the
    // announcement already finds an owner.
    TrayHost()
    {
        xcb_connection_t* c = client_.connection();
        // The iterator starts at the first screen, the one that the S0 in the selection name
        // stands for.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        // This window is not mapped; it exists to own the selection and to be the address for dock
        // requests.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        selection_ = atom(c, "_NET_SYSTEM_TRAY_S0");
        opcode_ = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(c, window_, selection_, XCB_CURRENT_TIME);
        // Tell running clients that a tray is here.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom(c, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window_;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        // Requests are buffered on the client side; the round trip makes sure that the server has
        // handled them before the test looks for a tray.
        client_.sync();
    }
    ~TrayHost()
    {
        // The server drops a selection whose owner window is gone, so no tray is left behind for a
        // later test.
        xcb_destroy_window(client_.connection(), window_);
        client_.sync();
    }

    // The icon windows that asked to be docked so far.
    const std::vector<xcb_window_t>& docked()
    {
        // Takes what has arrived without blocking, so waitFor can call this again and again; the
        // windows found add up over the calls.
        while (xcb_generic_event_t* event = xcb_poll_for_event(client_.connection())) {
            // The top bit marks an event sent by another client, as dock requests are: 161 & 0x7f
            // gives 33, the client message type.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                // Word 1 holds the opcode and word 2 the icon window; messages with another opcode
                // are passed over.
                if (message->type == opcode_ && message->data.data32[1] == 0) // SYSTEM_TRAY_REQUEST_DOCK
                    docked_.push_back(message->data.data32[2]);
            }
            // xcb hands the event over to the caller, who has to free it.
            std::free(event);
        }
        return docked_;
    }

private:
    XClient client_;
    xcb_window_t window_ = 0;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    std::vector<xcb_window_t> docked_;
};

// Icons have no comparison of their own; drawn at one fixed size they can be compared pixel by
// pixel.
QImage iconImage(const QIcon& icon) { return icon.pixmap(22, 22).toImage(); }

TEST(Tray, IconDocksAndItsMenuRunsTheOperations)
{
    REQUIRE_X11();
    TrayHost host;
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    TempHome home;
    platform::UserDefaults ud(home.filePath("settings.plist"));
    ud.setBoolForKey(true, "useAddressBook");
    // Stored with its file ending, while the menu lists plain names; the check mark on "Archive"
    // below shows that the two are matched.
    ud.setStringForKey("Archive.scpt", "postProcessScriptName");
    FakeHotKeyRegistry registry;
    app::ui::TrayStatusItemView view;
    QStringList ran;
    app::StatusItem::Operations operations;
    operations.carvelloFromClipboard = [&] { ran << "fromClipboard"; };
    operations.carvelloBlankContact = [&] { ran << "blankContact"; };
    operations.configure = [&] { ran << "configure"; };
    operations.terminateStatusItem = [&] { ran << "quit"; };
    operations.buildScriptNames = [] { return QStringList{"Archive", "Log"}; };
    app::StatusItem item(ud, registry, view, operations);
    // Recorded before the menu is looked at, where the combination is expected as the shortcut of
    // the clipboard item.
    item.recordHotKey(app::StatusItem::HotKey::FromClipboard, {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier});
    item.loadHotKeyRecorders();
    item.initAsStatusItem();
    item.buildScriptsMenu();
    ASSERT_TRUE(item.isShown());
    ASSERT_TRUE(waitFor([&] { return !host.docked().empty(); })) << "the icon never asked the tray to dock it";

    // The menu as the user sees it.
    QMenu* menu = view.menu();
    EXPECT_EQ(view.item(app::kFromClipboardItem)->text(), "New Contact from Clipboard");
    EXPECT_EQ(view.item(app::kFromClipboardItem)->shortcut(),
              QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_V));
    EXPECT_EQ(view.item(app::kBlankContactItem)->text(), "New Contact  (Address Book)");
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    const QString shot = QDir(QStringLiteral(CARVELLO_TEST_OUTPUT_DIR)).filePath("status-menu.png");
    EXPECT_TRUE(menu->grab().save(shot)) << shot.toStdString();
    menu->hide();

    // The list is cleared before each trigger and must then hold exactly one name, which catches a
    // wrong operation as well as one run twice. The int() casts give the pairs one common type, as
    // the initializer list needs.
    for (const auto& [tag, operation] : {std::pair{int(app::kFromClipboardItem), "fromClipboard"},
                                         std::pair{int(app::kBlankContactItem), "blankContact"},
                                         std::pair{int(app::kConfigureItem), "configure"},
                                         std::pair{int(app::kQuitItem), "quit"}}) {
        ran.clear();
        view.item(tag)->trigger();
        EXPECT_EQ(ran, QStringList{operation}) << tag;
    }
    // The scripts submenu marks the chosen script and chooses another.
    const QList<QAction*> scripts = view.scriptsMenu()->actions();
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[0]->isChecked());
    scripts[1]->trigger();
    EXPECT_EQ(ud.stringForKey("postProcessScriptName"), "Log");

    // The blink cycle ends on the resting icon.
    const QImage resting = iconImage(app::ui::statusIcon("carvello100"));
    item.startBlinker();
    // Waits for a picture that differs from the resting one; otherwise the check after stopBlinker
    // would also pass if the icon had not blinked.
    ASSERT_TRUE(waitFor([&] { return iconImage(view.trayIcon()->icon()) != resting; }, 2000));
    item.stopBlinker();
    // Compared without waiting: stopBlinker itself has to put the resting icon back.
    EXPECT_EQ(iconImage(view.trayIcon()->icon()), resting);

    item.removeStatusItem();
    EXPECT_EQ(view.trayIcon(), nullptr);
}

} // namespace
} // namespace carvello::testing
