#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace carvello::app {

// What one fetch brought back. A reply that never came (no network, refused, timed out, an address
// refused before sending) has reached false.
struct HelpReply {
    bool reached = false;
    int status = 0; // the HTTP status when reached
    QByteArray body;

    // A page came: the server answered below 400.
    bool ok() const { return reached && status < 400; }
};

// Fetches the maker's pages, documents and queries: asynchronously, each with a time limit and a
// size limit, every callback on the main thread, exactly once. A request that carries anything
// about the user goes only to an HTTPS address (plain HTTP only to this machine, for tests).
class HelpFetcher : public QObject {
    Q_OBJECT
public:
    struct Options {
        int timeoutMs = 20000;
        qint64 maxReplyBytes = 16 * 1024 * 1024;
    };
    enum class Carries { Nothing, AboutUser };
    using Done = std::function<void(const HelpReply&)>;

    explicit HelpFetcher(Options options, QObject* parent = nullptr);
    ~HelpFetcher() override;

    void fetch(const QUrl& address, Carries carries, Done done);

    // Whether an address may receive what the user typed or ticked: HTTPS, or plain HTTP to a
    // loopback address.
    static bool mayCarryUserData(const QUrl& address);

private:
    Options options_;
    QNetworkAccessManager* network_;
};

} // namespace carvello::app
