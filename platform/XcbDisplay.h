#pragma once

#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>

#include <optional>

namespace carvello::platform {

struct XcbDisplay {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

// A connection of the caller's own to the display that DISPLAY names, with the root window of its
// default screen; none when there is no display to reach. The caller disconnects.
std::optional<XcbDisplay> connectToDisplay();

} // namespace carvello::platform
#endif
