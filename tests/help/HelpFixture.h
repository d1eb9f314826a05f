/*
 * Lets help tests run against a local server, with callbacks that record calls instead of acting
 * on the desktop. A test fills the site's pages, calls help() and then reads the counters and
 * lists. The help object is built on the first help() call, so a different timeout must be set
 * before that.
 */
#pragma once

#include "app/help/HelpCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeGoogleServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <QTest>

#include <memory>

namespace carvello::testing {

// A small web server on 127.0.0.1 playing the maker's plain ("/plain") and secure ("/secure")
// sites: a page per path; a path in hanging never answers.
class HelpSite {
public:
    HelpSite()
    {
        // The handler captures this, so the site object must stay at one address while the server
        // can call it. Pages are looked up per request, so a test may add or change them at any
        // time.
        server.override = [this](const FakeRequest& request) -> std::optional<FakeResponse> {
            FakeResponse response;
            response.contentType = "text/html; charset=UTF-8";
            // Checked before pages, so a path listed in both hangs.
            if (hanging.contains(request.path)) {
                response.hang = true;
            } else if (pages.contains(request.path)) {
                response.body = pages.value(request.path);
            } else {
                response.status = 404;
                response.body = "not here";
            }
            return response;
        };
    }
    // No slash is added here, so the base has to end in one for the path to come out as "/plain".
    QString plain() const { return server.base() + QStringLiteral("plain"); }
    QString secure() const { return server.base() + QStringLiteral("secure"); }
    QList<FakeRequest> requestsTo(const QString& path) const { return server.requestsTo(path); }

    FakeGoogleServer server;
    QHash<QString, QByteArray> pages;
    QStringList hanging;
};

// A directory listing as the maker's server writes it: a parent link, then one item per name.
inline QByteArray listing(const QStringList& names)
{
    // Names go in unescaped, as both link and text, so they should hold no HTML special
    // characters. listing({"a.html"}) gives two items, the parent link and a.html; an empty list
    // leaves just the parent link.
    QByteArray page = "<html><body><ul><li><a href=\"/CurrentVersion/\"> Parent Directory</a></li>\n";
    for (const QString& name : names)
        page += "<li><a href=\"" + name.toUtf8() + "\"> " + name.toUtf8() + "</a></li>\n";
    return page + "</ul></body></html>";
}

// The help feature over temporary settings pointed at the site, with recording services.
class HelpTest : public ::testing::Test {
protected:
    HelpTest()
    {
        ud_ = std::make_unique<platform::UserDefaults>(home_.filePath("settings.plist"));
        ud_->setStringForKey(site_.plain(), "carvelloURL");
        ud_->setStringForKey(site_.secure(), "carvelloSecureURL");
    }

    app::HelpServices services()
    {
        app::HelpServices s;
        s.whoAmI = [] {
            return QVariantMap{{"name", "Ann Lee"}, {"email", "ann@example.org"}, {"location", "Bern, CH"}};
        };
        // Reads online_ at each call, so a test can go offline after help() has built the object.
        s.testInternetConnection = [this] {
            ++reachabilityTests_;
            return online_;
        };
        // Both kinds of alert share one list in call order, and the prefix tells them apart:
        // alert("Failed", "Retry") is stored as "alert Failed | Retry", while requestAlert stores
        // "Failed | Retry".
        s.requestAlert = [this](const QString& m, const QString& s) { alerts_ << m + " | " + s; };
        s.alert = [this](const QString& m, const QString& s) { alerts_ << "alert " + m + " | " + s; };
        s.supportEmailAddress = [] { return QStringLiteral("help@example.com"); };
        s.versionInfo = [] { return QStringLiteral("5.0 (12)"); };
        s.beep = [this] { ++beeps_; };
        // Returning true reports success although no browser is started.
        s.openUrl = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        s.sendMail = [this](const QString& to, const QString& subject, const QString& body) {
            mails_ << QStringList{to, subject, body};
        };
        s.setClipboardText = [this](const QString& text) { clipboard_ = text; };
        s.removeComponents = [this] {
            ++removals_;
            return QStringList{};
        };
        s.terminate = [this] { ++terminations_; };
        s.logFile = [this] { return home_.filePath("carvello.log"); };
        return s;
    }

    app::HelpCenter& help()
    {
        // Later calls return the same object, so its state carries over within a test.
        if (!help_)
            help_ = std::make_unique<app::HelpCenter>(*ud_, services(), app::HelpFetcher::Options{timeoutMs_});
        return *help_;
    }

    // Order matters: members are destroyed in reverse, so help_ goes before the settings it was
    // built from, and those go before the temporary home holding their file.
    TempHome home_;
    HelpSite site_;
    std::unique_ptr<platform::UserDefaults> ud_;
    std::unique_ptr<app::HelpCenter> help_;
    // Kept short so that a test of a hanging path does not wait long.
    int timeoutMs_ = 400;
    bool online_ = true;
    int reachabilityTests_ = 0;
    int beeps_ = 0;
    int removals_ = 0;
    int terminations_ = 0;
    QStringList alerts_;
    QList<QUrl> opened_;
    QList<QStringList> mails_;
    QString clipboard_;
};

} // namespace carvello::testing
