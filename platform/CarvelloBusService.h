#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace carvello::platform {

// The application's own end of the session bus: the one-per-session name "com.velmora.carvello"
// and the object "/com/velmora/carvello", whose method calls on the interface of that name are
// handed to a dispatcher. Calls that arrive before a dispatcher is set wait in the bus's queue
// until the event loop runs.
class CarvelloBusService : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Owned,   // this process owns the name now
        Taken,   // another process owns it
        NoBus,   // there is no session bus (or no bus support in this build)
    };

    // What a method call answers: its result (none for an invalid QVariant), or an error.
    struct Reply {
        QVariant result;
        QString errorName; // empty: success
        QString errorMessage;
        static Reply failure(const QString& name, const QString& message) { return {{}, name, message}; }
    };
    // Gets the method's name and its arguments as the bus delivered them.
    using Dispatcher = std::function<Reply(const QString& method, const QVariantList& arguments)>;

    // An empty address means the session bus.
    explicit CarvelloBusService(const QString& busAddress = {}, QObject* parent = nullptr);
    ~CarvelloBusService() override;

    // Registers the object, then asks for the name without queueing for it.
    Claim claim();
    void setDispatcher(Dispatcher dispatcher);
    // Gives the name back and unregisters the object.
    void release();

    // "org.freedesktop.DBus.Error.UnknownMethod".
    static QString unknownMethodErrorName();

private:
    class Object;
    QString busAddress_;
    std::unique_ptr<Object> object_;
    bool registered_ = false;
    bool owned_ = false;
};

} // namespace carvello::platform
