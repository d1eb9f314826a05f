/*
 * Passes a URL to QDesktopServices and returns its success flag unchanged.
 */
#include "app/ui/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace carvello::app::ui {

bool DesktopUrlOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

} // namespace carvello::app::ui
