/*
 * A context-menu plug-in with a COM-style interface: it offers one command when the selection has
 * a text type and, once that is chosen, sends a D-Bus message asking for a contact from the
 * clipboard. The host gets an instance from CarvelloPluginFactory and calls it through the
 * function table. The factory and the reference counting share a registry of live instances under
 * one mutex. Examining and handling keep no state between them; only the command ID links them.
 */
#include "contextmenu/CarvelloContextMenu.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

const CarvelloUUIDBytes kTypeID = CARVELLO_CONTEXTUAL_MENU_TYPE_ID;
const CarvelloUUIDBytes kInterfaceID = CARVELLO_CONTEXTUAL_MENU_INTERFACE_ID;
const CarvelloUUIDBytes kIUnknownID = CARVELLO_IUNKNOWN_ID;
const CarvelloUUIDBytes kFactoryID = CARVELLO_FACTORY_ID;

bool same(const CarvelloUUIDBytes& a, const CarvelloUUIDBytes& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }

// The table pointer stays the first member: COM-style callers read the function table through the
// start of the instance.
struct Instance {
    const CarvelloContextualMenuInterface* table;
    CarvelloUUIDBytes factoryID;
    uint32_t refCount;
};

// The live instances of the factory: a call on an instance that is not (or no longer) among them
// does nothing, so a release too many never underflows or touches freed memory.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::set<void*>& liveInstances()
{
    static std::set<void*> instances;
    return instances;
}
// Reads the registry without locking, so the caller must already hold registryMutex.
bool isLive(void* self) { return self && liveInstances().count(self) != 0; }

uint32_t addRef(void* self)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!isLive(self))
        return 0;
    return ++static_cast<Instance*>(self)->refCount;
}

uint32_t release(void* self)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!isLive(self))
        return 0;
    auto* instance = static_cast<Instance*>(self);
    if (instance->refCount == 0)
        return 0;
    const uint32_t count = --instance->refCount;
    if (count == 0) {
        // Leaves the registry under the same lock that dropped the count to 0, so no other thread
        // can find the instance while it is deleted.
        liveInstances().erase(self);
        delete instance;
    }
    return count;
}

int32_t queryInterface(void* self, CarvelloUUIDBytes iid, void** out)
{
    if (out)
        *out = nullptr;
    if (!out || (!same(iid, kInterfaceID) && !same(iid, kIUnknownID)))
        return CARVELLO_E_NOINTERFACE;
    // Doubles as the test for a live instance, since addRef answers 0 for an unknown one. On
    // success the caller owns the new reference and has to release it.
    if (addRef(self) == 0)
        return CARVELLO_E_NOINTERFACE;
    *out = self;
    return CARVELLO_S_OK;
}

// The MIME type without its parameters, lower-cased: "text/plain;charset=utf-8" is "text/plain".
std::string essence(const char* type)
{
    std::string text(type ? type : "");
    // Without a semicolon find gives npos, and substr keeps the whole text.
    text = text.substr(0, text.find(';'));
    // The unsigned char parameter matters: isspace is undefined for negative char values.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isTextKind(const char* type)
{
    static const char* const kinds[] = {"text/plain", "text/rtf", "application/rtf", "text/html"};
    const std::string kind = essence(type);
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; });
}

int32_t examineContext(void*, const CarvelloMenuContext* context, CarvelloCommandList* commands)
{
    if (!context || !commands)
        return CARVELLO_NO_ERR;
    bool text = false;
    for (size_t i = 0; context->mimeTypes && i < context->mimeTypeCount && !text; ++i)
        text = isTextKind(context->mimeTypes[i]);
    // No text type or a full list still counts as success; the list is just left as it was.
    if (!text || !commands->items || commands->count >= commands->capacity)
        return CARVELLO_NO_ERR;
    // Claims the next free slot: with count 2 and capacity 3, items[2] is filled and count becomes
    // 3.
    CarvelloCommandRecord& record = commands->items[commands->count++];
    std::memset(&record, 0, sizeof record);
    static const char name[] = "Carvello";
    // sizeof name is 9 with the terminator, so 8 characters are copied and the length is 8.
    std::memcpy(record.name, name, sizeof name - 1);
    record.nameLength = sizeof name - 1;
    record.commandID = CARVELLO_MENU_COMMAND_ID;
    return CARVELLO_NO_ERR;
}

// Tells Carvello to make a contact from the clipboard. The call expects no reply, so the menu
// never waits for the capture; the bus starts Carvello when it is not running. Failures are silent.
void sendContactFromClipboard()
{
    DBusError error;
    dbus_error_init(&error);
    // A private connection keeps this call apart from a bus connection the host process may share.
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        dbus_error_free(&error);
        return;
    }
    // By default libdbus ends the process when the bus goes away, which here would be the host.
    dbus_connection_set_exit_on_disconnect(connection, false);
    if (DBusMessage* message = dbus_message_new_method_call("com.velmora.carvello", "/com/velmora/carvello",
                                                            "com.velmora.carvello", "contactFromClipboard")) {
        DBusMessageIter arguments;
        DBusMessageIter dictionary;
        dbus_message_iter_init_append(message, &arguments);
        // The named arguments: none given.
        if (dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &dictionary)
            && dbus_message_iter_close_container(&arguments, &dictionary)) {
            dbus_message_set_no_reply(message, true);
            dbus_message_set_auto_start(message, true);
            dbus_connection_send(connection, message, nullptr);
            // Sending only queues the message; it has to be written out before the connection is
            // closed below.
            dbus_connection_flush(connection);
        }
        dbus_message_unref(message);
    }
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

int32_t handleSelection(void*, const CarvelloMenuContext*, int32_t commandID)
{
    if (commandID == CARVELLO_MENU_COMMAND_ID)
        sendContactFromClipboard();
    return CARVELLO_NO_ERR;
}

void postMenuCleanup(void*) {}

// The entries are positional and must keep the order of the interface's members.
const CarvelloContextualMenuInterface testInterfaceFtbl = {
    nullptr, queryInterface, addRef, release, examineContext, handleSelection, postMenuCleanup,
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* CarvelloPluginFactory(void*, CarvelloUUIDBytes typeID)
{
    if (!same(typeID, kTypeID))
        return nullptr;
    // The count starts at 1 for the caller, whose release balances it.
    auto* instance = new Instance{&testInterfaceFtbl, kFactoryID, 1};
    std::lock_guard<std::mutex> lock(registryMutex());
    liveInstances().insert(instance);
    return instance;
}
