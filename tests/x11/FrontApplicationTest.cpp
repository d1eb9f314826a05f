/*
 * Checks which name the X11 source gives for the active application, using bare windows made over
 * a separate xcb connection. Each case sets identifying properties on a window, names that window
 * in the root's _NET_ACTIVE_WINDOW and then asks the source. The window tests are built only with
 * CARVELLO_HAVE_XCB_XKB; the one without a display is always built.
 */
#include "X11Display.h"
#include "platform/FrontApplication.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>
#endif

namespace carvello::testing {
namespace {

using platform::openX11FrontApplicationSource;

#ifdef CARVELLO_HAVE_XCB_XKB

// Windows made on the test's X server, one of which the root window names as active.
class FrontApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_X11();
        connection_ = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error state is checked instead
        // of a null pointer.
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then the connection can still be null.
        if (connection_)
            xcb_disconnect(connection_);
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. The reply belongs to
        // the caller and is freed here.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    void setProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint8_t format, const QByteArray& data)
    {
        // The length counts elements, not bytes: a 4-byte window id at format 32 gives 4 / (32 /
        // 8) = 1.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, name, type, format,
                            static_cast<uint32_t>(data.size() / (format / 8)), data.constData());
    }

    xcb_window_t window()
    {
        // The window is never mapped, as only its id and properties matter here.
        const xcb_window_t id = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return id;
    }

    void activate(xcb_window_t id)
    {
        setProperty(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32,
                    QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
        xcb_aux_sync();
    }

    void xcb_aux_sync()
    {
        // Requests are handled in order, so waiting for this reply ensures that the properties
        // sent before it are set when the source looks.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(FrontApplicationTest, NamesTheActiveWindowsApplication)
{
    const auto source = openX11FrontApplicationSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->frontApplicationIdentifier(), ""); // nothing active yet

    // WM_CLASS holds the instance and then the class, each ended by a NUL. The explicit lengths
    // keep both: "navigator" and "firefox-esr" take 9 + 1 + 11 + 1 = 22 bytes.
    const struct {
        const char* name;
        QByteArray applicationId;
        QByteArray wmClass;
        const char* expected;
    } cases[] = {
        {"application id first", "org.example.TextEditor", QByteArray("text-editor\0Text-editor\0", 24),
         "org.example.TextEditor"},
        {"the class", {}, QByteArray("navigator\0firefox-esr\0", 22), "firefox-esr"},
        {"the instance when the class is empty", {}, QByteArray("xterm\0\0", 7), "xterm"},
        {"nothing to name", {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps properties of the previous one from leaking in.
        const xcb_window_t id = window();
        if (!c.applicationId.isEmpty())
            setProperty(id, atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING"), 8, c.applicationId);
        if (!c.wmClass.isEmpty())
            setProperty(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, c.wmClass);
        activate(id);
        EXPECT_EQ(source->frontApplicationIdentifier().toStdString(), c.expected);
    }
    // The property now holds window 0, so the same source must drop the name of a window that was
    // active before.
    activate(XCB_WINDOW_NONE);
    EXPECT_EQ(source->frontApplicationIdentifier(), "");
}

#endif

TEST(FrontApplicationWithoutX11, NamesNothing)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // Without a display the opener returns null, while the default factory still gives a usable
    // source that answers with an empty name.
    EXPECT_EQ(openX11FrontApplicationSource(), nullptr);
    EXPECT_EQ(platform::makeDefaultFrontApplicationSource()->frontApplicationIdentifier(), "");
    // The environment belongs to the whole process, so the saved value is put back for later
    // tests.
    qputenv("DISPLAY", saved);
}

} // namespace
} // namespace carvello::testing
