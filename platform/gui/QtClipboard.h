#pragma once

#include "platform/Clipboard.h"

#include <memory>

namespace carvello::platform {

// The application's clipboard (QGuiApplication::clipboard()); nothing offered when there is no
// GUI application.
std::unique_ptr<ClipboardReader> makeQtClipboardReader();

} // namespace carvello::platform
