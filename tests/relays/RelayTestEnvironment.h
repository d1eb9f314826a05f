#pragma once

namespace carvello::testing {
// True when the test program runs on its own X server.
extern bool g_relayHaveX11;
} // namespace carvello::testing
