#pragma once

#include <QString>

#include <memory>

namespace carvello::platform {

// Which application is in front: its desktop-file id without ".desktop" ("org.gnome.TextEditor"),
// standing for the Mac's bundle identifier.
class FrontApplicationSource {
public:
    virtual ~FrontApplicationSource() = default;
    // "" when no application can be named.
    virtual QString frontApplicationIdentifier() const = 0;
};

// Names nothing: no window system to ask.
class NoFrontApplicationSource : public FrontApplicationSource {
public:
    QString frontApplicationIdentifier() const override { return QStringLiteral(""); }
};

// Answers whatever the test set.
class FakeFrontApplicationSource : public FrontApplicationSource {
public:
    explicit FakeFrontApplicationSource(QString identifier = QStringLiteral("")) : identifier(std::move(identifier)) {}
    QString frontApplicationIdentifier() const override { return identifier; }
    QString identifier;
};

// The X11 display named by DISPLAY: the window _NET_ACTIVE_WINDOW names on the root window, and
// its _GTK_APPLICATION_ID, else its WM_CLASS (the class, else the instance name). nullptr when
// DISPLAY is empty, the display does not open or the build has no xcb.
std::unique_ptr<FrontApplicationSource> openX11FrontApplicationSource();

// The X11 source, opened at the first question; when none opens it names nothing.
std::unique_ptr<FrontApplicationSource> makeDefaultFrontApplicationSource();

} // namespace carvello::platform
