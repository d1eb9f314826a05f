#pragma once

namespace carvello::testing {
// True when the test program runs on its own X server.
extern bool g_haveX11;
} // namespace carvello::testing

#define REQUIRE_X11()                                                                                                  \
    do {                                                                                                               \
        if (!::carvello::testing::g_haveX11)                                                                           \
            GTEST_SKIP() << "Xvfb not installed";                                                                      \
    } while (0)
