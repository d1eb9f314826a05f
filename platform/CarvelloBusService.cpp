/*
 * Owns the application's name on the session bus and answers the method calls sent to its object.
 * A call is accepted on whatever thread delivers it, queued to the object's own thread, run by the
 * dispatcher there and answered by a delayed reply. Claiming registers the object before asking
 * for the name, and releasing undoes both in the opposite order. Two flags record which of these
 * steps is in force, so release() can be called repeatedly. Without Qt D-Bus the class keeps its
 * shape but finds no bus.
 */
#include "platform/CarvelloBusService.h"

#include "platform/CarvelloBus.h"

#ifdef CARVELLO_HAVE_QT_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#endif

namespace carvello::platform {

QString CarvelloBusService::unknownMethodErrorName()
{
    return QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
}

#ifdef CARVELLO_HAVE_QT_DBUS

namespace {

// Connecting again under a known name gives back the existing connection, so claim() and release()
// work on the same one.
QDBusConnection connectionFor(const QString& busAddress)
{
    if (busAddress.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(busAddress, QStringLiteral("carvello-service ") + busAddress);
}

} // namespace

// A virtual object receives the calls on its path as raw messages, so commands need no declared
// slots.
class CarvelloBusService::Object final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override
    {
        // The interface's methods come and go with the commands built; callers use them by name.
        return QStringLiteral("<interface name=\"%1\"/>").arg(CarvelloBus::interfaceName());
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells Qt that the message was not handled here, which leaves other interfaces to
        // its own treatment.
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != CarvelloBus::interfaceName())
            return false;
        // Every command runs on the main thread, in the event loop, whichever thread the bus
        // delivered it on; so nothing is answered before the start-up finished.
        message.setDelayedReply(true);
        // The message and connection are copied into the closure because the references end with
        // this call. With the object as context, calls still queued are dropped when it is
        // destroyed.
        QMetaObject::invokeMethod(
            this, [this, message, connection]() { answer(message, connection); }, Qt::QueuedConnection);
        return true;
    }

    void answer(const QDBusMessage& message, QDBusConnection connection) const
    {
        const Reply reply = dispatcher ? dispatcher(message.member(), message.arguments())
                                       : Reply::failure(unknownMethodErrorName(), QStringLiteral("Carvello is starting."));
        // The error name alone decides about failure; a message without a name would still be sent
        // as success. An invalid result gives a reply without arguments, which
        // CarvelloBus::sendCommand() reads as the null descriptor.
        if (!reply.errorName.isEmpty())
            connection.send(message.createErrorReply(reply.errorName, reply.errorMessage));
        else if (reply.result.isValid())
            connection.send(message.createReply(reply.result));
        else
            connection.send(message.createReply());
    }

    Dispatcher dispatcher;
};

CarvelloBusService::CarvelloBusService(const QString& busAddress, QObject* parent)
    : QObject(parent)
    , busAddress_(busAddress)
    , object_(std::make_unique<Object>())
{
}

// Releasing here, before the members go, keeps the bus from holding a pointer to a destroyed
// object.
CarvelloBusService::~CarvelloBusService() { release(); }

CarvelloBusService::Claim CarvelloBusService::claim()
{
    QDBusConnection connection = connectionFor(busAddress_);
    if (!connection.isConnected() || !connection.interface())
        return Claim::NoBus;
    // Registered ahead of the name, so that a caller who sees the name finds the object too. The
    // flag keeps a repeated claim from registering it twice.
    if (!registered_)
        registered_ = connection.registerVirtualObject(CarvelloBus::objectPath(), object_.get());
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection.interface()->registerService(
        CarvelloBus::serviceName(), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owned_ = true;
        return Claim::Owned;
    }
    // Without the name the object is withdrawn again, which leaves the service ready for another
    // claim.
    if (registered_) {
        connection.unregisterObject(CarvelloBus::objectPath());
        registered_ = false;
    }
    return Claim::Taken;
}

void CarvelloBusService::setDispatcher(Dispatcher dispatcher) { object_->dispatcher = std::move(dispatcher); }

void CarvelloBusService::release()
{
    // Returns early so that a service which claimed nothing does not open a connection just to
    // release it.
    if (!owned_ && !registered_)
        return;
    QDBusConnection connection = connectionFor(busAddress_);
    if (owned_ && connection.interface())
        connection.interface()->unregisterService(CarvelloBus::serviceName());
    if (registered_)
        connection.unregisterObject(CarvelloBus::objectPath());
    owned_ = registered_ = false;
}

#else

// Holds the dispatcher so that setDispatcher() works in this build too, though nothing calls it.
class CarvelloBusService::Object {
public:
    Dispatcher dispatcher;
};

CarvelloBusService::CarvelloBusService(const QString& busAddress, QObject* parent)
    : QObject(parent)
    , busAddress_(busAddress)
    , object_(std::make_unique<Object>())
{
}
// Defined here because the unique_ptr needs the complete Object type to destroy it, and the header
// just declares it.
CarvelloBusService::~CarvelloBusService() = default;
CarvelloBusService::Claim CarvelloBusService::claim() { return Claim::NoBus; }
void CarvelloBusService::setDispatcher(Dispatcher dispatcher) { object_->dispatcher = std::move(dispatcher); }
void CarvelloBusService::release() {}

#endif

} // namespace carvello::platform
