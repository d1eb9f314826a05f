/*
 * Opens an X connection and steps to the screen that the display name selects, closing the
 * connection again on each failing path.
 */
#include "platform/XcbDisplay.h"

#ifdef CARVELLO_HAVE_XCB_XKB
#include <QtGlobal>

namespace carvello::platform {

std::optional<XcbDisplay> connectToDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object must still go to
    // xcb_disconnect to be freed.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return XcbDisplay{connection, screens.data->root};
}

} // namespace carvello::platform
#endif
