#include "X11Display.h"
#include "XClient.h"
#include "app/StatusItemFakes.h"
#include "capture/CaptureFakes.h"
#include "engine/ReferenceStoreFixture.h"

#include "app/FactoryDefaults.h" // the fixture's factory settings
#include "app/KeyCombination.h"
#include "app/StatusItem.h"
#include "platform/HotKeys.h"

#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/TextPreparation.h"
#include "platform/FrontApplication.h"
#include "platform/gui/QtClipboard.h"
#include "utilities/KeyPath.h"
#include "utilities/RecordingScriptHost.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

namespace carvello::testing {
namespace {

using utilities::valueForKeyPath;

// A clipboard capture over the real clipboard and the real engine, ending in fakes of the panel
// and the save.
class ClipboardCaptureTest : public ReferenceStoreFixture {
protected:
    void SetUp() override
    {
        REQUIRE_X11();
        // The base fixture goes first: tool is dereferenced on the next line, and defaults() is
        // used all the way down.
        ReferenceStoreFixture::SetUp();
        // The order from here on is fixed by the dereferences: record needs analyzer, application
        // needs both, preparation needs record and application, and sources needs record,
        // preparation and clipboard.
        analyzer = std::make_unique<capture::CarvelloToolAnalyzer>(*tool);
        record = std::make_unique<capture::ContactRecord>(defaults(), *analyzer, display, hooks);
        application = std::make_unique<capture::ResultApplication>(
            defaults(), *record, *analyzer, capture::storePhoneFormatter(context(), defaults()), sms);
        preparation = std::make_unique<capture::TextPreparation>(defaults(), *record, *application, noteFlags, display,
                                                                 saver, hooks);
        clipboard = platform::makeQtClipboardReader();
        sources = std::make_unique<capture::CaptureSources>(
            defaults(), *record, *preparation,
            capture::CaptureSources::Seams{*clipboard, front, scripts, keys, display}, hooks);
        sources->setCitationFolder(QStringLiteral("/nonexistent"));
    }

    // Puts the data on the X server's clipboard and waits until this program owns it.
    void putOnClipboard(QMimeData* data)
    {
        QClipboard* board = QGuiApplication::clipboard();
        // The clipboard takes ownership of the data, so the tests allocate it with new and never
        // delete it.
        board->setMimeData(data, QClipboard::Clipboard);
        QElapsedTimer clock;
        clock.start();
        // Events are handled in short slices until the clipboard is owned; after five seconds the
        // loop gives up and the assertion below reports it.
        while (!board->ownsClipboard() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(board->ownsClipboard());
    }

    void capture()
    {
        // The script host is given its answer before the capture runs, and again on each call of
        // this helper.
        scripts.answer(platform::AppleEventDescriptor::descriptorWithString(QStringLiteral("")));
        sources->carvelloFromClipboard();
    }

    const QVariantMap& contact() { return record->state().currentCVContact; }

    // Members are destroyed from the bottom up, so sources goes first and analyzer last. Each
    // object therefore disappears before the ones it was built from; keep that order when adding a
    // member.
    std::unique_ptr<capture::CarvelloToolAnalyzer> analyzer;
    FakeDisplay display;
    FakeSaver saver;
    capture::NoSmsLookup sms;
    capture::FixedNoteFlagSource noteFlags;
    capture::CaptureHooks hooks;
    platform::NoFrontApplicationSource front;
    RecordingScriptHost scripts;
    std::unique_ptr<platform::ClipboardReader> clipboard;
    std::unique_ptr<capture::ContactRecord> record;
    std::unique_ptr<capture::ResultApplication> application;
    std::unique_ptr<capture::TextPreparation> preparation;
    std::unique_ptr<capture::CaptureSources> sources;
};

TEST_F(ClipboardCaptureTest, HtmlLinksGiveTheirTargets)
{
    auto* data = new QMimeData;
    // The plain text holds only the link labels, so the addresses expected below can come only
    // from the href values in the HTML.
    data->setText("Jane Doe\nAcme Widgets Inc.\nEmail me\nTwitter\nLinkedIn");
    data->setHtml("<html><body><p>Jane Doe<br>Acme Widgets Inc.<br>"
                  "<a href=\"mailto:jane.doe@acmewidgets.com\">Email me</a><br>"
                  "<a href=\"http://twitter.com/janedoe\">Twitter</a><br>"
                  "<a href=\"http://www.linkedin.com/in/janedoe\">LinkedIn</a></p></body></html>");
    putOnClipboard(data);
    capture();

    EXPECT_EQ(contact().value("twitter").toString(), "twitter.com/janedoe");
    EXPECT_EQ(contact().value("linkedIn").toString(), "www.linkedin.com/in/janedoe");
    EXPECT_TRUE(contact().value("openTwitter").toBool());
    EXPECT_TRUE(contact().value("openLinkedIn").toBool());
    // The mail link's target stood in the analysed text.
    const QString email = contact().value("workEmail").toString() + contact().value("homeEmail").toString();
    // Joining the two fields accepts the address as either work or home mail, but fails if both
    // are filled.
    EXPECT_EQ(email, "jane.doe@acmewidgets.com");
    EXPECT_EQ(valueForKeyPath(contact(), "nameDict.first"), "Jane");
    EXPECT_EQ(valueForKeyPath(contact(), "nameDict.last"), "Doe");
    EXPECT_EQ(display.shown, 1);
}

TEST_F(ClipboardCaptureTest, TabSeparatedRowsGiveARowTable)
{
    auto* data = new QMimeData;
    // Tabs part the fields and newlines part the rows. The newline at the end must not produce a
    // third, empty row.
    data->setText("Jane Doe\tAcme Widgets Inc.\t617-555-1212\nBob Roe\tBeta Tools LLC\t508-555-1313\n");
    putOnClipboard(data);
    capture();

    const capture::CaptureState& state = record->state();
    ASSERT_TRUE(state.isTabData);
    EXPECT_EQ(state.tabDataRowStringsArray,
              (QStringList{"Jane Doe\tAcme Widgets Inc.\t617-555-1212", "Bob Roe\tBeta Tools LLC\t508-555-1313"}));
    // This has to stop the test on a wrong size, since at(0) and at(1) below need both rows.
    ASSERT_EQ(state.tabDataArray.size(), 2);
    const QVariantMap jane = state.tabDataArray.at(0).toMap();
    const QVariantMap bob = state.tabDataArray.at(1).toMap();
    EXPECT_EQ(valueForKeyPath(jane, "nameDict.first"), "Jane");
    EXPECT_EQ(valueForKeyPath(bob, "nameDict.first"), "Bob");
    EXPECT_EQ(contact(), jane); // the first row is the one shown
}

// The clipboard hot key as a person uses it: pressed anywhere, it starts a clipboard capture.
TEST_F(ClipboardCaptureTest, TheHotKeyStartsAClipboardCapture)
{
    auto registry = platform::openX11HotKeyRegistry();
    ASSERT_TRUE(registry);
    FakeStatusItemView view;
    app::StatusItem::Operations operations;
    // The hot key runs the same helper as the other tests, so the script host is primed on this
    // path too.
    operations.carvelloFromClipboard = [this] { capture(); };
    QStringList alerts;
    operations.postAlert = [&alerts](const QString& message, const QString&) { alerts << message; };
    // The combination is stored before loadHotKeyRecorders is called, which reads it from the
    // defaults and registers it.
    defaults().setObjectForKey(app::KeyCombination::toStored({Qt::Key_V, Qt::ControlModifier | Qt::AltModifier}),
                               "fromClipboardHotKey");
    app::StatusItem item(defaults(), *registry, view, operations);
    item.loadHotKeyRecorders();
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    auto* data = new QMimeData;
    data->setText("Jane Doe\nAcme Widgets Inc.\njane.doe@acmewidgets.com");
    // The data must be in place before the keys are typed, because the key press itself sets off
    // the capture.
    putOnClipboard(data);
    XClient keyboard;
    keyboard.type({keysym::ControlL, keysym::AltL, 'v'});
    // The key press arrives later as an event, so the test waits; a count of one means the capture
    // got as far as showing the panel.
    ASSERT_TRUE(waitFor([&] { return display.shown == 1; }));
    EXPECT_EQ(valueForKeyPath(contact(), "nameDict.last"), "Doe");

    // Another program that holds the blank-contact combination: the user is told.
    XClient other;
    // Control with Mod1 is the X form of the Ctrl+Alt used in the next call. The grab has to come
    // first, so that recording the same combination meets a key already taken.
    ASSERT_TRUE(other.grab('b', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    ::testing::internal::CaptureStderr();
    item.recordHotKey(app::StatusItem::HotKey::BlankContact, {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier});
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The list was empty after loading, so exactly one alert is expected by now, and the same
    // reason must also appear in the captured log.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("held by another program")) << alerts[0].toStdString();
    EXPECT_NE(log.find("held by another program"), std::string::npos) << log;

    // At quit every key is let go: another program can have it.
    item.unregisterHotKeys();
    // X lets only one client grab a given key combination, so this succeeds only if the Ctrl+Alt+V
    // grab made at loading has been released.
    EXPECT_TRUE(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
}

} // namespace
} // namespace carvello::testing
