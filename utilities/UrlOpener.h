#pragma once

#include <QUrl>

namespace carvello::utilities {

// Hands a URL to the desktop (mail program, browser). The user interface installs one; without it
// nothing is opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop accepted the URL.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The opener of a program without a user interface: logs that nothing was opened and answers false.
class LoggingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace carvello::utilities
