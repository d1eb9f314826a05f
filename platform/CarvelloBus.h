#pragma once

#include "platform/ScriptHost.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {

// Carvello's scripting commands on the session bus. A command is a method of the interface named
// like the command; its arguments are the direct parameter when the command has one (text "s", a
// list of texts "as", another list "av", integer "x", real "d", boolean "b"), then always the named
// arguments as a dictionary "a{sv}" that holds only the arguments given, so that an absent one
// keeps its meaning. A bad argument is answered with the error badArgumentErrorName().
namespace CarvelloBus {

// "com.velmora.carvello": the bus name and the interface.
QString serviceName();
QString interfaceName();
// "/com/velmora/carvello".
QString objectPath();
// "com.velmora.carvello.Error.BadArgument": stands for the script error -10000.
QString badArgumentErrorName();

// True when this build can talk to a bus at all.
bool isAvailable();

// Sends a command and waits up to the time limit for the answer. A command without a result gives
// the null descriptor; an error reply, a missing bus or service, or no answer in time give a
// failed run. An empty bus address means the session bus.
ScriptRun sendCommand(const QString& command, const std::optional<QVariant>& directParameter,
                      const QVariantMap& namedArguments, const QString& busAddress, int timeoutMs);

// The arguments of a call as the bus delivered them, made plain: dictionaries as QVariantMap,
// lists of variants as QVariantList (texts stay QStringList), variants unwrapped.
QVariantList plainArguments(const QVariantList& arguments);

// The names registered on the bus (session bus for an empty address); empty without a bus.
QStringList registeredNames(const QString& busAddress = {});

} // namespace CarvelloBus
} // namespace carvello::platform
