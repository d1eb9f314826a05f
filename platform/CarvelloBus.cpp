#include "platform/CarvelloBus.h"

#include "platform/Bundle.h"
#include "platform/DescriptorJson.h"

#include <QJsonValue>

#ifdef CARVELLO_HAVE_QT_DBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace carvello::platform::CarvelloBus {

QString serviceName() { return Bundle::identifier(); }
QString interfaceName() { return Bundle::identifier(); }
QString objectPath() { return QLatin1Char('/') + Bundle::identifier().replace(QLatin1Char('.'), QLatin1Char('/')); }
QString badArgumentErrorName() { return Bundle::identifier() + QStringLiteral(".Error.BadArgument"); }

#ifdef CARVELLO_HAVE_QT_DBUS

namespace {

// Qt keeps connections by name, so putting the address into the name gives each address its own
// connection, which later calls reuse.
QDBusConnection connectionFor(const QString& busAddress)
{
    if (busAddress.isEmpty())
        return QDBusConnection::sessionBus();
    const QString name = QStringLiteral("carvello-script-host ") + busAddress;
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, name);
    if (!connection.isConnected())
        QDBusConnection::disconnectFromBus(name); // so that a later call tries again
    return connection;
}

// Qt sends a QVariantList as "av" and a QStringList as "as", so a list made up of texts alone is
// converted. ["a", "b"] goes out as "as", ["a", 3] as "av", and an empty list as "as" because the
// loop finds nothing against it.
QVariant marshalledDirectParameter(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return value;
    const QVariantList items = value.toList();
    QStringList texts;
    for (const QVariant& item : items) {
        if (item.typeId() != QMetaType::QString)
            return items; // "av"
        texts << item.toString();
    }
    return texts; // "as"
}

// A reply argument as plain values (maps, lists, texts, numbers) that JSON can carry.
QVariant plainValue(const QVariant& value)
{
    // Recursion peels off variants nested in variants.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(qvariant_cast<QDBusVariant>(value).variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return qvariant_cast<QDBusObjectPath>(value).path();
    // Qt has already turned basic types and lists of texts into ordinary values; what remains as a
    // QDBusArgument is a container still to be read.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(value);
    if (argument.currentSignature() == QLatin1String("a{sv}")) {
        QVariantMap map;
        argument >> map;
        // Reading the dictionary unpacks one level. A list or dictionary inside it is still a
        // QDBusArgument, so each value goes through the same conversion.
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plainValue(it.value());
        return map;
    }
    if (argument.currentSignature() == QLatin1String("av")) {
        QVariantList list;
        argument >> list;
        for (QVariant& item : list)
            item = plainValue(item);
        return list;
    }
    // Other container signatures, such as structures, give an invalid value, which sendCommand()
    // passes on as a JSON null.
    return {};
}

// Sorts bus error names into the script errors: a bad argument, no running application, or no
// answer in time. Names outside these groups count as a failure of the command itself.
int errorNumberOf(const QString& errorName)
{
    if (errorName == badArgumentErrorName())
        return ScriptError::BadArgument;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return ScriptError::ApplicationNotAvailable;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return ScriptError::TimedOut;
    return ScriptError::HandlerFailed;
}

} // namespace

bool isAvailable() { return true; }

// Applies to incoming calls the same unwrapping that sendCommand() uses on replies, keeping the
// number and order of the arguments.
QVariantList plainArguments(const QVariantList& arguments)
{
    QVariantList plain;
    for (const QVariant& argument : arguments)
        plain << plainValue(argument);
    return plain;
}

ScriptRun sendCommand(const QString& command, const std::optional<QVariant>& directParameter,
                      const QVariantMap& namedArguments, const QString& busAddress, int timeoutMs)
{
    QDBusConnection connection = connectionFor(busAddress);
    if (!connection.isConnected())
        return ScriptRun::failure(QStringLiteral("Carvello cannot be reached: there is no session bus."),
                                  ScriptError::ApplicationNotAvailable);

    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), command);
    QVariantList arguments;
    // An absent direct parameter takes no place in the call at all, so the receiver sees one
    // argument instead of two.
    if (directParameter)
        arguments << marshalledDirectParameter(*directParameter);
    // The map is appended as one element, even when empty, so the last argument is the dictionary
    // in each call.
    arguments << namedArguments;
    call.setArguments(arguments);

    // Blocks the calling thread without running its event loop, for at most timeoutMs.
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // An error reply may carry no text; its name then serves as the message, so that the
        // failure is not blank.
        ScriptRun run = ScriptRun::failure(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage(),
                                           errorNumberOf(reply.errorName()));
        run.errorInfo.insert(QStringLiteral("DBusErrorName"), reply.errorName());
        return run;
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        return ScriptRun::failure(QStringLiteral("Carvello did not answer."), ScriptError::TimedOut);

    ScriptRun run;
    const QVariantList results = reply.arguments();
    // Just the first value of a reply counts. An empty reply is how a command without a result
    // answers.
    run.result = results.isEmpty() ? AppleEventDescriptor::nullDescriptor()
                                   : DescriptorJson::fromJson(QJsonValue::fromVariant(plainValue(results.first())));
    return run;
}

// An unreachable bus and a failed query both give an empty list, so emptiness alone does not tell
// which it was.
QStringList registeredNames(const QString& busAddress)
{
    QDBusConnection connection = connectionFor(busAddress);
    if (!connection.isConnected() || !connection.interface())
        return {};
    const QDBusReply<QStringList> names = connection.interface()->registeredServiceNames();
    return names.isValid() ? names.value() : QStringList();
}

#else

bool isAvailable() { return false; }

// Without a bus there are no wrapped values, so the arguments pass through as they are.
QVariantList plainArguments(const QVariantList& arguments) { return arguments; }

ScriptRun sendCommand(const QString&, const std::optional<QVariant>&, const QVariantMap&, const QString&, int)
{
    return ScriptRun::failure(QStringLiteral("Carvello cannot be reached: this build has no bus support."),
                              ScriptError::ApplicationNotAvailable);
}

QStringList registeredNames(const QString&) { return {}; }

#endif

} // namespace carvello::platform::CarvelloBus
