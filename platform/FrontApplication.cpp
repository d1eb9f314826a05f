/*
 * Names the application of the active X11 window by asking the display server at each question.
 * The default source is a thin wrapper that opens the real one on first use; the opener connects
 * and hands the connection to X11FrontApplicationSource, which looks up its atoms once and then
 * reads window properties. Without CARVELLO_HAVE_XCB_XKB the X11 class is left out, the opener
 * gives nullptr and the wrapper answers "".
 */
#include "platform/FrontApplication.h"

#include "platform/XcbDisplay.h"

#include <QByteArray>
#include <QtGlobal>

#include <QList>

#include <cstdlib>
#include <cstring>

#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>
#endif

namespace carvello::platform {

#ifdef CARVELLO_HAVE_XCB_XKB
namespace {

// Asks the display at every call over its own connection, so the answer is the window in front now.
class X11FrontApplicationSource : public FrontApplicationSource {
public:
    // Takes over the connection, which the destructor closes. The atoms are fetched once because
    // their numbers stay valid while the connection is open.
    X11FrontApplicationSource(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root)
    {
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        applicationId_ = atom("_GTK_APPLICATION_ID");
        utf8String_ = atom("UTF8_STRING");
    }
    ~X11FrontApplicationSource() override { xcb_disconnect(connection_); }
    // A copy would disconnect the same connection a second time.
    X11FrontApplicationSource(const X11FrontApplicationSource&) = delete;
    X11FrontApplicationSource& operator=(const X11FrontApplicationSource&) = delete;

    QString frontApplicationIdentifier() const override
    {
        const QByteArray active = property(root_, activeWindow_, XCB_ATOM_WINDOW);
        // An absent property comes back as empty bytes, so this also covers a window manager that
        // does not publish the active window.
        if (active.size() < static_cast<qsizetype>(sizeof(xcb_window_t)))
            return QStringLiteral("");
        xcb_window_t window = 0;
        std::memcpy(&window, active.constData(), sizeof window);
        if (window == XCB_WINDOW_NONE)
            return QStringLiteral("");

        // The window may close between the two requests; its properties then read as empty and the
        // answer falls through to "".
        const QByteArray id = property(window, applicationId_, utf8String_);
        if (!id.isEmpty())
            return QString::fromUtf8(id);

        // WM_CLASS: the instance name and the class name, each ended by a NUL.
        const QList<QByteArray> parts = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        // "foo", NUL, "Foo", NUL splits into "foo", "Foo" and an empty part, so index 1 is the
        // class. STRING properties are Latin-1.
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            return QString::fromLatin1(parts.at(1));
        if (!parts.isEmpty() && !parts.at(0).isEmpty())
            return QString::fromLatin1(parts.at(0));
        return QStringLiteral("");
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        // The 0 lets the server create an unknown atom, so NONE is left for a failed request.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // The bytes of a window property of the type; empty when it is absent or of another type.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        // The limit counts 32-bit units, so at most 4096 bytes are returned and a longer value is
        // cut.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr);
        QByteArray bytes;
        // On a type mismatch the server reports the real type without the value; an absent
        // property has format 0.
        if (reply && reply->type == type && reply->format != 0) {
            const int length = xcb_get_property_value_length(reply);
            // Copies the bytes, because they lie inside the reply that is freed below.
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
        }
        std::free(reply);
        return bytes;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t applicationId_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
};

} // namespace
#endif

std::unique_ptr<FrontApplicationSource> openX11FrontApplicationSource()
{
#ifdef CARVELLO_HAVE_XCB_XKB
    const std::optional<XcbDisplay> display = connectToDisplay();
    if (!display)
        return nullptr;
    return std::make_unique<X11FrontApplicationSource>(display->connection, display->root);
#else
    return nullptr;
#endif
}

namespace {

// Connects on the first question, so that making it touches no display.
class FirstUseFrontApplicationSource : public FrontApplicationSource {
public:
    QString frontApplicationIdentifier() const override
    {
        if (!opened_) {
            source_ = openX11FrontApplicationSource();
            // Set even when opening failed, so a missing display is tried once and not at each
            // question.
            opened_ = true;
        }
        return source_ ? source_->frontApplicationIdentifier() : QStringLiteral("");
    }

private:
    // Mutable because the first question opens the source from within a const method.
    mutable std::unique_ptr<FrontApplicationSource> source_;
    mutable bool opened_ = false;
};

} // namespace

std::unique_ptr<FrontApplicationSource> makeDefaultFrontApplicationSource()
{
    return std::make_unique<FirstUseFrontApplicationSource>();
}

} // namespace carvello::platform
