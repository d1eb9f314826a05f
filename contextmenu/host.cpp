// The small host a file-manager action runs: loads the contextual-menu plug-in described by its
// manifest, builds the menu for the clipboard's MIME types and, when the item is offered, chooses it.
#include "contextmenu/CarvelloContextMenu.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSettings>
#include <QUuid>

#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace {

// QUuid::toRfc4122 gives the bytes in the order the text shows them, as the header's tables do:
// "2F6522E9-..." starts 0x2F, 0x65, 0x22, 0xE9. Text that is no UUID gives sixteen zero bytes.
CarvelloUUIDBytes bytesOf(const QString& text)
{
    CarvelloUUIDBytes id {};
    const QByteArray raw = QUuid::fromString(text).toRfc4122();
    for (int i = 0; i < 16 && i < raw.size(); ++i)
        id.bytes[i] = uint8_t(raw[i]);
    return id;
}

// A path after "--manifest" wins and is returned without a check that it exists. With the option
// absent or last, the executable's own directory is tried before the plug-in directory; an empty
// string means neither holds a manifest.
QString findManifest(const QStringList& arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--manifest"));
    if (at >= 0 && at + 1 < arguments.size())
        return arguments[at + 1];
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(QStringLiteral("CarvelloContextMenu.manifest")),
                                     here.filePath(QStringLiteral(CARVELLO_HOST_TO_PLUGIN_DIR "/CarvelloContextMenu.manifest"))})
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before applicationDirPath and the clipboard are used.
    QGuiApplication application(argc, argv);
    const QString manifestPath = findManifest(application.arguments());
    if (manifestPath.isEmpty()) {
        std::fprintf(stderr, "CarvelloContextMenu: no manifest found\n");
        return 2;
    }
    // A file that does not exist reads as empty settings, so a wrong "--manifest" path ends at the
    // missing-factory message below.
    QSettings manifest(manifestPath, QSettings::IniFormat);
    const QString type = QStringLiteral("2F6522E9-3E66-11D5-80A7-003065B300BC");
    // Two lookups: the type leads to a factory identifier, and that to the function name dlsym
    // needs.
    const QString factory = manifest.value(QStringLiteral("Types/") + type).toString();
    const QString function = manifest.value(QStringLiteral("Factories/") + factory).toString();
    // A relative library name is resolved against the manifest's directory, not the working
    // directory.
    const QString library = QFileInfo(manifestPath).dir().filePath(manifest.value(QStringLiteral("Plugin/Library")).toString());
    if (factory.isEmpty() || function.isEmpty()) {
        std::fprintf(stderr, "CarvelloContextMenu: the manifest names no factory for the contextual-menu type\n");
        return 2;
    }
    // RTLD_NOW makes unresolved functions fail here, where dlerror can report them, not at a later
    // call.
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "CarvelloContextMenu: %s\n", ::dlerror());
        return 2;
    }
    auto make = reinterpret_cast<CarvelloPluginFactoryFunction>(::dlsym(handle, function.toUtf8().constData()));
    void* unknown = make ? make(nullptr, bytesOf(type)) : nullptr;
    if (!unknown) {
        std::fprintf(stderr, "CarvelloContextMenu: the factory made no instance\n");
        ::dlclose(handle);
        return 2;
    }
    // The instance's first field points at the function table, hence the double pointer.
    auto* unknownTable = *static_cast<CarvelloContextualMenuInterface**>(unknown);
    void* menu = nullptr;
    const int32_t status = unknownTable->QueryInterface(unknown, CARVELLO_CONTEXTUAL_MENU_INTERFACE_ID, &menu);
    // The factory's reference is given up whether or not the query succeeded; from here on only
    // menu is used.
    unknownTable->Release(unknown);
    if (status != CARVELLO_S_OK || !menu) {
        ::dlclose(handle);
        return 2;
    }
    auto* table = *static_cast<CarvelloContextualMenuInterface**>(menu);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QStringList formats = data ? data->formats() : QStringList();
    // Owns the bytes that pointers borrows, so it must outlive every call taking the context.
    std::vector<QByteArray> names;
    for (const QString& format : formats)
        names.push_back(format.toUtf8());
    std::vector<const char*> pointers;
    for (const QByteArray& name : names)
        pointers.push_back(name.constData());
    const CarvelloMenuContext context{pointers.data(), pointers.size()};
    CarvelloCommandRecord items[4] {};
    CarvelloCommandList commands{items, 4, 0};
    table->ExamineContext(menu, &context, &commands);
    // Exit status: 0 when an item was chosen, 1 when none was offered, 2 when setup failed.
    int result = 1;
    for (uint32_t i = 0; i < commands.count; ++i) {
        // Running the action is the user's choice of the item.
        table->HandleSelection(menu, &context, items[i].commandID);
        result = 0;
    }
    if (result != 0)
        std::fprintf(stderr, "CarvelloContextMenu: the clipboard holds no text\n");
    // Cleanup needs the live instance, and Release runs library code, so both come before dlclose.
    table->PostMenuCleanup(menu);
    table->Release(menu);
    ::dlclose(handle);
    return result;
}
