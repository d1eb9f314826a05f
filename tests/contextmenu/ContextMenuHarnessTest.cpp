// Loads the plug-in as its host does (dlopen, the factory, the interface table) and drives it.
#include "contextmenu/CarvelloContextMenu.h"
#include "platform/CarvelloBusService.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace carvello::testing {
namespace {

class ContextMenuHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not at some later call in a test.
        // RTLD_LOCAL keeps the plug-in's symbols out of the lookups of other libraries.
        handle_ = ::dlopen(CARVELLO_CONTEXT_MENU_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        // The factory is found by its plain name, so the plug-in has to export it unmangled.
        factory_ = reinterpret_cast<CarvelloPluginFactoryFunction>(::dlsym(handle_, "CarvelloPluginFactory"));
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the handle can still
        // be null. Instances have to be released before this point, since their code goes with the
        // library.
        if (handle_)
            ::dlclose(handle_);
    }

    void* make() { return factory_(nullptr, CARVELLO_CONTEXTUAL_MENU_TYPE_ID); }
    // An instance starts with a pointer to its function table, as in COM, so the instance pointer
    // is read as a pointer to a table pointer.
    static CarvelloContextualMenuInterface* table(void* instance)
    {
        return *static_cast<CarvelloContextualMenuInterface**>(instance);
    }

    // The items offered for a clipboard with these MIME types (no context at all for nullptr).
    std::vector<CarvelloCommandRecord> examine(void* menu, const std::vector<const char*>* types)
    {
        // There is room for two records though one item at most is expected, so an item added
        // twice would show in the count.
        CarvelloCommandRecord items[2] {};
        CarvelloCommandList list{items, 2, 0};
        const CarvelloMenuContext context{types ? types->data() : nullptr, types ? types->size() : 0};
        // A null types pointer passes no context at all, while an empty vector passes a context
        // with no types. The plug-in has to accept both without an error.
        EXPECT_EQ(table(menu)->ExamineContext(menu, types ? &context : nullptr, &list), CARVELLO_NO_ERR);
        return std::vector<CarvelloCommandRecord>(items, items + list.count);
    }

    void* handle_ = nullptr;
    CarvelloPluginFactoryFunction factory_ = nullptr;
};

TEST_F(ContextMenuHarness, FactoryServesOnlyTheContextualMenuType)
{
    // Interface IDs are refused here. They belong to QueryInterface on an instance, while the
    // factory is asked for a type.
    EXPECT_EQ(factory_(nullptr, CARVELLO_IUNKNOWN_ID), nullptr);
    EXPECT_EQ(factory_(nullptr, CARVELLO_CONTEXTUAL_MENU_INTERFACE_ID), nullptr);
    void* instance = make();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(table(instance)->reserved, nullptr);
    // A new instance starts with a count of 1, held by the caller, so a single Release brings it
    // to 0.
    EXPECT_EQ(table(instance)->Release(instance), 0u);
}

TEST_F(ContextMenuHarness, ReferenceCountsAndInterfaces)
{
    void* instance = make();
    ASSERT_NE(instance, nullptr);
    CarvelloContextualMenuInterface* t = table(instance);
    EXPECT_EQ(t->AddRef(instance), 2u);
    EXPECT_EQ(t->Release(instance), 1u);

    const struct {
        const char* name;
        CarvelloUUIDBytes id;
        int32_t status;
    } cases[] = {
        {"contextual menu", CARVELLO_CONTEXTUAL_MENU_INTERFACE_ID, CARVELLO_S_OK},
        {"IUnknown", CARVELLO_IUNKNOWN_ID, CARVELLO_S_OK},
        {"the type is no interface", CARVELLO_CONTEXTUAL_MENU_TYPE_ID, CARVELLO_E_NOINTERFACE},
        {"the factory is no interface", CARVELLO_FACTORY_ID, CARVELLO_E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        // Starts as a non-null junk value, so a refusal passes only if QueryInterface itself sets
        // the pointer to null.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(t->QueryInterface(instance, c.id, &out), c.status) << c.name;
        if (c.status == CARVELLO_S_OK) {
            EXPECT_EQ(out, instance) << c.name;
            EXPECT_EQ(t->Release(instance), 1u) << c.name; // the query added one
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
            EXPECT_EQ(t->AddRef(instance), 2u) << c.name; // unchanged by the refusal
            EXPECT_EQ(t->Release(instance), 1u) << c.name;
        }
    }
    EXPECT_EQ(t->Release(instance), 0u);
    // A release too many answers 0 and touches nothing (AddressSanitizer watches the freed record).
    EXPECT_EQ(t->Release(instance), 0u);
    // AddRef cannot bring the instance back: the count stays 0 and a query is refused like one for
    // an unknown interface.
    EXPECT_EQ(t->AddRef(instance), 0u);
    void* out = nullptr;
    EXPECT_EQ(t->QueryInterface(instance, CARVELLO_IUNKNOWN_ID, &out), CARVELLO_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ContextMenuHarness, ExamineContextOffersTheItemOnlyForText)
{
    void* menu = make();
    ASSERT_NE(menu, nullptr);
    // The cases pin down the match: the part before the semicolon counts, without its trailing
    // space and in either case, and it has to match in full. So "TEXT/PLAIN ; charset=UTF-8" is
    // text, but "text/plainer" is not.
    const struct {
        const char* name;
        std::vector<const char*> types;
        bool offered;
    } cases[] = {
        {"empty clipboard", {}, false},
        {"image only", {"image/png"}, false},
        {"plain text with a charset", {"text/plain;charset=utf-8"}, true},
        {"HTML only", {"text/html"}, true},
        {"RTF", {"text/rtf"}, true},
        {"text last of several", {"image/png", "application/x-qt-image", "TEXT/PLAIN ; charset=UTF-8"}, true},
        {"a longer type that starts like text", {"text/plainer", "text/html-fragment"}, false},
        {"files", {"text/uri-list", "x-special/gnome-copied-files"}, false},
    };
    for (const auto& c : cases) {
        const std::vector<CarvelloCommandRecord> items = examine(menu, &c.types);
        ASSERT_EQ(items.size(), c.offered ? 1u : 0u) << c.name;
        if (c.offered) {
            // The name comes with its length, so the string is built from both and needs no
            // closing zero.
            EXPECT_EQ(std::string(items[0].name, items[0].nameLength), "Carvello");
            EXPECT_EQ(items[0].commandID, CARVELLO_MENU_COMMAND_ID);
        }
    }
    // No context: no item, even with text on the clipboard.
    EXPECT_TRUE(examine(menu, nullptr).empty());
    // A full list gets nothing appended.
    const std::vector<const char*> text{"text/plain"};
    // C++ has no arrays of length zero, so the array holds one record while the list states a
    // capacity of 0.
    CarvelloCommandRecord none[1] {};
    CarvelloCommandList full{none, 0, 0};
    const CarvelloMenuContext context{text.data(), text.size()};
    EXPECT_EQ(table(menu)->ExamineContext(menu, &context, &full), CARVELLO_NO_ERR);
    EXPECT_EQ(full.count, 0u);
    table(menu)->PostMenuCleanup(menu);
    EXPECT_EQ(table(menu)->Release(menu), 0u);
}

// The chosen item sends contactFromClipboard, with no named arguments, to the application's bus
// name; any other command sends nothing. Nothing waits for the application's answer.
TEST_F(ContextMenuHarness, HandleSelectionSendsTheCommandToTheBusService)
{
    platform::CarvelloBusService service;
    QStringList received;
    service.setDispatcher([&](const QString& method, const QVariantList& arguments) {
        // Notes the method and the number of bus arguments, so the expected "contactFromClipboard
        // 1" checks both.
        received << method + QStringLiteral(" ") + QString::number(arguments.size());
        return platform::CarvelloBusService::Reply{};
    });
    // The name has to be owned before the menu sends anything, or there would be no one to receive
    // it.
    ASSERT_EQ(service.claim(), platform::CarvelloBusService::Claim::Owned);

    void* menu = make();
    ASSERT_NE(menu, nullptr);
    // The foreign command goes first. If it were sent after all, it would stand ahead of the real
    // one and spoil the exact list below.
    EXPECT_EQ(table(menu)->HandleSelection(menu, nullptr, 1999), CARVELLO_NO_ERR);
    EXPECT_EQ(table(menu)->HandleSelection(menu, nullptr, CARVELLO_MENU_COMMAND_ID), CARVELLO_NO_ERR);
    QElapsedTimer timer;
    timer.start();
    // The service lives in this same thread, so the command arrives only while an event loop runs.
    // Short loops of 20 ms end the wait soon after the first arrival, or after 10 seconds.
    while (received.isEmpty() && timer.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QEventLoop loop;
    // Another 200 ms gives a second, unwanted message the time to arrive before the list is
    // compared.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(received, QStringList{QStringLiteral("contactFromClipboard 1")});

    // With no one on the bus name the choice still returns at once and reports nothing.
    service.release();
    EXPECT_EQ(table(menu)->HandleSelection(menu, nullptr, CARVELLO_MENU_COMMAND_ID), CARVELLO_NO_ERR);
    EXPECT_EQ(table(menu)->Release(menu), 0u);
}

} // namespace
} // namespace carvello::testing
