#pragma once

#include "utilities/UrlOpener.h"

namespace carvello::app::ui {

// Hands URLs (mail, web pages, movies, files) to the desktop's own programs.
class DesktopUrlOpener final : public utilities::UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace carvello::app::ui
