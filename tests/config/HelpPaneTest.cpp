// The Help and Updates panes and the uninstall survey, on the offscreen platform against a site
// on 127.0.0.1.
#include "config/ConfigFixture.h"
#include "help/HelpFixture.h"

#include "app/help/UpdateCheck.h"
#include "app/ui/ConfigurationWindow.h"
#include "app/ui/HelpPane.h"
#include "app/ui/RemoveReasonPanel.h"
#include "app/ui/UpdatesPane.h"
#include "platform/SupportPaths.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>

namespace carvello::testing {
namespace {

// A one-page PDF written here.
QByteArray tinyPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and the writer second, both before the buffer is
        // read. Finishing the painting is what completes the PDF, so reading data() inside the
        // scope would give a truncated document.
        QPdfWriter writer(&buffer);
        writer.setTitle("Hot keys");
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), "Press Ctrl+Alt+V to capture.");
    }
    return buffer.data();
}

// Runs the configuration window against a local help site. A test fills site_.pages, launches, and
// then opens a pane through its toolbar action.
class HelpWindow : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Drops the last character of the server's base address, because the page keys begin with
        // their own slash. This happens before the launch in the test body, so a test can still
        // replace the address.
        helpSite_ = site_.server.base().chopped(1);
    }
    HelpSite site_;
};

TEST_F(HelpWindow, ShowingThePaneOpensTheFirstPdfAndTheCredits)
{
    // The index names the topic folder, and the folder's own listing names the answers. The folder
    // is listed as "Capture/", but its page is requested without the slash and the topic menu
    // shows "Capture".
    site_.pages["/plain/CurrentVersion/faqs/"] = listing({"Capture/"});
    site_.pages["/plain/CurrentVersion/faqs/Capture"] = listing({"Hot keys.pdf", "Rows.rtf"});
    site_.pages["/plain/CurrentVersion/faqs/Capture/Hot keys.pdf"] = tinyPdf();
    site_.pages["/plain/CurrentVersion/faqs/Capture/Rows.rtf"] = "{\\rtf1 One row, {\\b one} contact.}";
    site_.pages["/secure/CurrentVersion/HelpCredits.rtf"] = "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}Made by Velmora}";
    launchWithController();
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.findChild<QAction*>("Carvello Demo Toolbar Identifier")->trigger();
    EXPECT_EQ(window.currentPane(), "Help");
    app::HelpPane* pane = window.helpPane();
    QPdfDocument* pdf = pane->pdfDocument();
    // The pages arrive over HTTP while events are processed, so the test waits for a loaded
    // document. The PDF stands first in the listing, which is why its tab is the one in front.
    ASSERT_TRUE(waitUntil([&] { return pdf->status() == QPdfDocument::Status::Ready && pdf->pageCount() == 1; }));
    EXPECT_EQ(pane->faqTypeTabView()->currentWidget()->objectName(), "pdf");
    EXPECT_EQ(pane->helpTabView()->currentWidget()->objectName(), "faq");
    EXPECT_EQ(pane->topicChoice()->currentText(), "Capture");
    ASSERT_TRUE(waitUntil([&] { return pane->creditsTextView()->toPlainText() == "Made by Velmora"; }));

    // Choosing the RTF answer shows it as text.
    pane->faqChoice()->setCurrentText("Rows");
    ASSERT_TRUE(waitUntil([&] { return pane->faqTextView()->toPlainText() == "One row, one contact."; }));
    EXPECT_EQ(pane->faqTypeTabView()->currentWidget()->objectName(), "string");
    // The tabs set the window's height.
    pane->helpTabView()->setCurrentWidget(pane->helpTabView()->findChild<QWidget*>("ask"));
    EXPECT_EQ(window.contentHeight(), 400);
}

TEST_F(HelpWindow, AnUnreachableSiteLeavesThePaneEmpty)
{
    // Replaces the address from SetUp and must come before the launch.
    helpSite_ = "http://127.0.0.1:9";
    launchWithController();
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.findChild<QAction*>("Carvello Demo Toolbar Identifier")->trigger();
    app::HelpPane* pane = window.helpPane();
    // The menus are also empty before any answer has come. Text in the credits view shows that the
    // failed load has been handled, and only then do the checks below mean anything.
    ASSERT_TRUE(waitUntil([&] { return !pane->creditsTextView()->toPlainText().isEmpty(); }));
    EXPECT_EQ(pane->topicChoice()->count(), 0);
    EXPECT_FALSE(pane->faqChoice()->isEnabled());
    EXPECT_EQ(pane->faqTypeTabView()->currentWidget()->objectName(), "string");
}

TEST_F(HelpWindow, TheUpdatesPaneTellsOfANewVersionAndItsPage)
{
    site_.pages["/secure/CurrentVersion/carvelloUpdates.xml"] =
        "<rss><channel><item><title>Carvello 9.1</title><link>https://example.org/9.1</link>"
        "<version>9.1</version></item></channel></rss>";
    launchWithController();
    app::UpdateSettings updates(*defaults_, {"9.0", {}, 10});
    // The fixture keeps a bare pointer to this local object, so it is set before the window is
    // built and cleared at the end of the test, before TearDown runs.
    updates_ = &updates;
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.findChild<QAction*>("Carvello Updates Toolbar Identifier")->trigger();
    app::UpdatesPane* pane = window.updatesPane();
    EXPECT_EQ(pane->status()->text(), "You have Carvello 9.0.");
    pane->checkNow()->click();
    // The button for the page appears once the feed has been read: 9.1 in the feed against the
    // installed 9.0. isVisibleTo asks about the pane alone, so the window's own visibility plays
    // no part.
    ASSERT_TRUE(waitUntil([&] { return pane->openPage()->isVisibleTo(pane); }));
    EXPECT_EQ(pane->status()->text(), "Carvello 9.1 is available (you have 9.0): https://example.org/9.1");
    updates_ = nullptr;
}

TEST_F(HelpWindow, TheEndOfTheUninstallWritesNothingBack)
{
    launchWithController();
    const QString support = platform::SupportPaths::supportFolder();
    // Without this check the test could pass merely because the file had never been written.
    ASSERT_TRUE(QFileInfo::exists(settingsPath()));
    delegate_->removeComponents();
    // What the desktop's removal does to the files.
    QDir(support).removeRecursively();
    QFile::remove(settingsPath());
    // A changed setting followed by a synchronize would normally write the file again, so this is
    // the write that has to be suppressed after the removal.
    defaults_->setBoolForKey(true, "rmTooCheap");
    defaults_->synchronize();
    delegate_->terminateAfterRemoval();
    delegate_->killCarvello();
    // Destroying the delegate here puts its destructor ahead of the two checks, so a write during
    // shutdown would be caught as well.
    delegate_.reset();
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    EXPECT_FALSE(QFileInfo::exists(support));
}

class SurveySheet : public HelpTest {};

TEST_F(SurveySheet, TheSampleTabComesOnceAndGoesAgain)
{
    help().collectInfo();
    QWidget window;
    app::RemoveReasonPanel panel(*ud_, help(), &window);
    QTabWidget* tabs = panel.removeTabView();
    auto* inconsistent = panel.findChild<QCheckBox*>("rmInconsistent");
    ASSERT_TRUE(inconsistent);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    // The second round shows that the tab can return after being taken out, and that ticking again
    // gives two tabs, not three.
    for (int round = 0; round < 2; ++round) {
        inconsistent->setChecked(true);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentWidget(), panel.sampleDataTabViewItem());
        EXPECT_TRUE(panel.sendButton()->isEnabled());
        inconsistent->setChecked(false);
        EXPECT_EQ(tabs->count(), 1);
    }
    // The box is unticked by now, so the text alone decides: two characters leave the button
    // disabled, and three enable it.
    panel.findChild<QLineEdit*>("rmImproveText")->setText("ok");
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    panel.findChild<QLineEdit*>("rmImproveText")->setText("ok!");
    EXPECT_TRUE(panel.sendButton()->isEnabled());
}

TEST_F(SurveySheet, OfflineTheSurveyIsOfferedAndOnlyTheRemovalGoes)
{
    online_ = false;
    // The page is served although nothing should ask for it; the empty request list at the end
    // proves that the removal sent nothing.
    site_.pages["/secure/CurrentVersion/removeCarvello.php"] = "ok";
    QWidget window;
    // The static call returns no panel, so the test finds it as a child of the window.
    app::RemoveReasonPanel::collectInfo(*ud_, help(), &window);
    auto* panel = window.findChild<app::RemoveReasonPanel*>();
    ASSERT_TRUE(panel);
    // A ticked reason does not enable sending while offline, which leaves removal without sending
    // as the way on.
    panel->findChild<QCheckBox*>("rmTooComplicated")->setChecked(true);
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    panel->removeOnlyButton()->click();
    EXPECT_EQ(removals_, 1);
    QMessageBox* done = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (done = window.findChild<QMessageBox*>("removalDone")) != nullptr; }));
    EXPECT_EQ(done->text(), "All of the Carvello components have been removed");
    // The removal has already run, but the program may end only after the message is confirmed.
    // Termination follows the click with a delay, hence the second wait.
    EXPECT_EQ(terminations_, 0);
    done->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(waitUntil([&] { return terminations_ == 1; }));
    EXPECT_TRUE(site_.server.requests.isEmpty());
}

} // namespace
} // namespace carvello::testing
