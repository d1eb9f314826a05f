#pragma once

// A second client of the test's X server: it types through XTest and grabs keys of its own, as
// another program on the desktop would.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <vector>

namespace carvello::testing {

namespace keysym {
constexpr unsigned ControlL = 0xffe3;
constexpr unsigned AltL = 0xffe9;
constexpr unsigned SuperL = 0xffeb;
constexpr unsigned ShiftL = 0xffe1;
constexpr unsigned CapsLock = 0xffe5;
constexpr unsigned NumLock = 0xff7f;
constexpr unsigned F5 = 0xffc2;
} // namespace keysym

class XClient {
public:
    XClient() : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        if (auto* mapping = xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr)) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
            keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
            perKeycode_ = mapping->keysyms_per_keycode;
            std::free(mapping);
        }
    }
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_) && perKeycode_ > 0; }
    xcb_connection_t* connection() const { return connection_; }

    xcb_keycode_t keycode(unsigned sym) const
    {
        for (size_t row = 0; perKeycode_ && row < keysyms_.size() / perKeycode_; ++row) {
            if (keysyms_[row * perKeycode_] == sym)
                return static_cast<xcb_keycode_t>(min_ + row);
        }
        return 0;
    }

    // Presses the keys in order and lets go of them in reverse, as a person types a combination.
    void type(std::initializer_list<unsigned> syms)
    {
        for (unsigned sym : syms)
            xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = std::rbegin(syms); it != std::rend(syms); ++it)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode(*it), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // Grabs the key on the root window as another program would; false when someone holds it.
    bool grab(unsigned sym, uint16_t modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode(sym), XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    // Round trip: everything sent so far has reached the server.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    int min_ = 8;
    int perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

// Runs the event loop until the condition holds or the time is up; answers the condition.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace carvello::testing
