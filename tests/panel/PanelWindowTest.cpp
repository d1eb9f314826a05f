/*
 * Drives the real contact panel and checks what reaches the capture state, the saved cards, the
 * browser scripts and the program launcher. Each test calls start(), feeds a text in through the
 * capture feature, acts on the window or its controller and reads the result back through the
 * fixture. A save is judged by the .vcf files on disk, so an empty cards() list shows that a
 * contact was displayed and no more. The capture state outlives the closed window, which is why
 * the open flag and the source identifier can be checked afterwards.
 */
#include "PanelProgramFixture.h"
#include "capture/panel/ContactPanelPresenter.h"
#include "capture/panel/FieldClasses.h"
#include "capture/panel/ToolbarDelegate.h"
#include "model/CarvelloDataLayer.h"
#include "model/Gender.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/Bundle.h"
#include "platform/Workspace.h"
#include "utilities/KeyPath.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace carvello::testing {

namespace {

using namespace capture::panel;

class PanelWindow : public PanelProgramTest {};

TEST_F(PanelWindow, ACapturedSignatureIsShownEditedAndSavedAsOneCard)
{
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    // Shown, not saved.
    ASSERT_TRUE(window().isVisible());
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(textOf(Tag::firstName), "Jane Q.");
    EXPECT_EQ(textOf(Tag::lastName), "Roe");
    EXPECT_EQ(textOf(Tag::org), "Acme Widgets, Inc.");
    EXPECT_EQ(textOf(Tag::job), "Director of Sales");
    EXPECT_EQ(textOf(Tag::workEmail), "jane.roe@acmewidgets.example");
    EXPECT_EQ(textOf(Tag::workCity), "Springfield");
    EXPECT_FALSE(textOf(Tag::workPhone).isEmpty());
    // Compared up to the bracket, since the page label inside it comes from the toolbar item.
    EXPECT_TRUE(window().windowTitle().startsWith("Jane Q. Roe - (")) << window().windowTitle().toStdString();
    EXPECT_EQ(window().height(), 435);
    const QString workPhone = textOf(Tag::workPhone);

    // The phone swap moves the work phone home; the date toggle adds the creation line.
    window().swapButtons[0][int(SwapKind::Phone)]->click();
    // The signature gives no home phone, so the exchange leaves the work field empty.
    EXPECT_EQ(textOf(Tag::homePhone), workPhone);
    EXPECT_EQ(textOf(Tag::workPhone), "");
    // The button's first state is read, not assumed; the check on the card further down depends on
    // it.
    const bool dated = window().includeCreateDateButton->isChecked();
    window().includeCreateDateButton->click();
    EXPECT_NE(window().includeCreateDateButton->isChecked(), dated);

    // An edit of the last name retitles the panel with all three names.
    auto* last = qobject_cast<QLineEdit*>(control(Tag::lastName));
    last->setFocus();
    last->selectAll();
    QTest::keyClicks(last, "Roe-Smith");
    // Typing changes the text alone. QLineEdit reports an edit as finished on Return or on loss of
    // focus, and neither happens here, so the signal is sent by hand.
    emit last->editingFinished();
    EXPECT_TRUE(window().windowTitle().startsWith("Jane Q. Roe-Smith - (")) << window().windowTitle().toStdString();

    window().saveButton->click();
    EXPECT_FALSE(window().isVisible());
    ASSERT_EQ(cards().size(), 1);
    const QString card = allCards();
    EXPECT_TRUE(card.contains("FN:Jane Q. Roe-Smith")) << card.toStdString();
    // A vCard value escapes its commas with a backslash, which the C++ literal has to double.
    EXPECT_TRUE(card.contains("ORG:Acme Widgets\\, Inc.")) << card.toStdString();
    // dated is the state before the click: if it was false, the click added the creation line; if
    // true, the click took it out.
    EXPECT_EQ(card.contains("date created: "), !dated) << card.toStdString();
    EXPECT_TRUE(card.contains("TYPE=HOME")) << card.toStdString();
    EXPECT_FALSE(capture_->state().contactPanelIsOpen);
}

TEST_F(PanelWindow, RowsShowInTheTableTheFilterNarrowsThemAndSaveAllSavesEveryRow)
{
    start();
    // Tabs part the columns and newlines the rows, so the text is read as a table of three
    // contacts.
    capture_->carvelloScriptFromStringVacuumAutoSave(
        "Ann Lee\tLee Tools LLC\t617-555-1212\nBo Ray\tRay Widgets Inc.\t508-555-1313\n"
        "Cy Kim\tKim Traders Ltd\t413-555-1414\n",
        false, false);
    ASSERT_EQ(capture_->state().tabDataArray.size(), 3) << capture_->state().tabDataRowStringsArray.join("|").toStdString();
    ASSERT_TRUE(window().isVisible());
    ASSERT_TRUE(window().isRowPaneOpen());
    EXPECT_EQ(window().mainButtonTabView->currentWidget(), window().saveAllButton);
    QAbstractItemModel* rows = window().tabDataTableView->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // Row 1 is Bo Ray; column 1 holds the last name and column 0, read further down, the first
    // name.
    EXPECT_EQ(rows->index(1, 1).data().toString(), "Ray");

    // The filter ignores letter case, and the one row it leaves becomes the record shown in the
    // fields.
    window().rowSearchField->setText("ray");
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(textOf(Tag::firstName), "Bo");
    // An edit goes into the row being shown.
    auto* first = qobject_cast<QLineEdit*>(control(Tag::firstName));
    first->setText("Bob");
    emit first->editingFinished();
    // A filter that matches nothing empties the fields. This must not reach the row shown before:
    // "Bob" is still there once the filter is cleared.
    window().rowSearchField->setText("nobody");
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(textOf(Tag::firstName), "");
    window().rowSearchField->setText("");
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(1, 0).data().toString(), "Bob");

    window().saveAllButton->click();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(cards().size(), 3);
    const QString all = allCards();
    // The second card carries the edited name, so Save All writes the rows as they stand now and
    // not as they were first analysed.
    for (const char* name : {"FN:Ann Lee", "FN:Bob Ray", "FN:Cy Kim"})
        EXPECT_TRUE(all.contains(name)) << name << all.toStdString();
}

TEST_F(PanelWindow, AutoSaveSkipsThePanelAndAltDoubleClickSwapsNames)
{
    start();
    // The last argument asks for the save at once, which gives one card and no window.
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, true);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(cards().size(), 1);

    capture_->carvelloScriptFromStringVacuumAutoSave("Lee Ann\nann@lee.example", false, false);
    ASSERT_TRUE(window().isVisible());
    // Whatever split the analysis made of "Lee Ann" is kept here; the test asks just that the two
    // parts change places.
    const QString first = textOf(Tag::firstName);
    const QString last = textOf(Tag::lastName);
    QTest::mouseDClick(control(Tag::firstName), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(textOf(Tag::firstName), last);
    EXPECT_EQ(textOf(Tag::lastName), first);

    // The toolbar switches pages and the title follows its label; Escape closes without saving.
    QAction* home = window().toolbar->findChild<QAction*>(HomeToolbarIdentifier);
    ASSERT_TRUE(home);
    home->trigger();
    EXPECT_EQ(window().newContactTabView->currentWidget()->objectName(), "home");
    EXPECT_TRUE(home->isChecked());
    EXPECT_FALSE(home->text().isEmpty());
    EXPECT_EQ(controller().selectedToolbarItemLabel(), home->text());
    EXPECT_TRUE(window().windowTitle().endsWith("(" + home->text() + ")")) << window().windowTitle().toStdString();
    // A rebuilt toolbar (the configuration window closed) keeps one item per identifier.
    controller().setupToolbarForMainWindow();
    EXPECT_EQ(window().toolbar->findChildren<QAction*>(HomeToolbarIdentifier).size(), 1);
    EXPECT_EQ(window().height(), 435);
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
    // Still the one card from the automatic save at the start of this test.
    EXPECT_EQ(cards().size(), 1);
    EXPECT_FALSE(capture_->state().contactPanelIsOpen);
}

TEST_F(PanelWindow, ReturnSavesOnlyOnceTheEditedFieldIsValid)
{
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());
    // setFocus() gives a widget the keyboard focus only while its window is the active one.
    window().activateWindow();
    auto* email = qobject_cast<QLineEdit*>(control(Tag::workEmail));
    email->setFocus();
    email->selectAll();
    QTest::keyClicks(email, "jane at acme");
    // Return both ends the edit and asks for the save, so the check of the field has to come
    // before the save.
    QTest::keyClick(email, Qt::Key_Return);
    // Refused: the panel stays, nothing is stored or saved.
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(utilities::valueForKeyPath(capture_->state().currentCVContact, "workEmail"), "jane.roe@acmewidgets.example");

    email->selectAll();
    QTest::keyClicks(email, "Jane.Q@Acme.EXAMPLE");
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_FALSE(window().isVisible());
    ASSERT_EQ(cards().size(), 1);
    // An accepted address is stored in lower case, so the mixed-case input is looked for in that
    // form.
    EXPECT_TRUE(allCards().contains("jane.q@acme.example")) << allCards().toStdString();
}

TEST_F(PanelWindow, MarkedWebProfilesGoToTheBrowserScriptAndItsFailureIsShown)
{
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());
    // A reference into the capture state: the profiles are put straight into the record that the
    // panel edits. Each needs an address and its own open mark.
    QVariantMap& record = capture_->state().currentCVContact;
    record["facebook"] = "https://facebook.example/jane";
    record["openFacebook"] = true;
    // A marked file address. The presenter leaves it out of the addresses to open, and the web
    // address beside it is still enough for a script call.
    record["twitter"] = "file:///etc/passwd";
    record["openTwitter"] = true;
    const QString scripts_ = QDir(platform::Bundle::resourcePath()).filePath("Scripts/");
    // Both script files are declared loadable; each of the two buttons asks for its own, by full
    // path.
    scripts.loadable = {scripts_ + "safari_MultiTab.scpt", scripts_ + "firefox_MultiTab.scpt"};
    scripts.answer(platform::AppleEventDescriptor::descriptorWithString("Opened 1"));
    window().openSocialButton->click();
    ASSERT_EQ(scripts.handlerCalls.size(), 1u);
    EXPECT_EQ(scripts.handlerCalls[0].first, scripts_ + "safari_MultiTab.scpt");
    // A text answer counts as success and raises no alert.
    EXPECT_TRUE(shell_.shown.isEmpty());

    scripts.answerFailure("No browser to open the profiles in.");
    window().openFirefoxSocialButton->click();
    ASSERT_EQ(scripts.handlerCalls.size(), 2u);
    EXPECT_EQ(scripts.handlerCalls[1].first, scripts_ + "firefox_MultiTab.scpt");
    ASSERT_EQ(shell_.shown.size(), 1);
    EXPECT_EQ(shell_.shown[0].message, "No browser to open the profiles in.");
}

TEST_F(PanelWindow, OnlyAnInstalledSourceApplicationIsStartedAfterASave)
{
    // Pointed into the temporary home so that applications installed on the machine are not found
    // there. The variable belongs to the whole process, so the old value is put back at the end.
    const QByteArray savedDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", home_.filePath("system").toUtf8());
    QStringList launches;
    platform::Workspace::Options options;
    options.procRoot = home_.filePath("proc");
    // An empty list of bus names, with the empty proc folder made below, leaves no sign of a
    // running program.
    options.busNames = [] { return QStringList(); };
    // Notes the program and reports success without starting anything. It refers to the local
    // list, which is declared before the workspace and so outlives it.
    options.launcher = [&launches](const QString& program, const QStringList&) {
        launches << program;
        return true;
    };
    platform::Workspace workspace(options);
    platform::Workspace::setSharedWorkspace(&workspace);
    QDir().mkpath(home_.filePath("proc"));
    QDir().mkpath(home_.filePath(".local/share/applications"));
    const QString program = home_.filePath("mail-bin");
    QFile bin(program);
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write("#!/bin/sh\n");
    bin.close();
    // With the execute bit set, the desktop entry's Exec line names a file that could really be
    // run.
    bin.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile desktop(home_.filePath(".local/share/applications/org.example.Mail.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    desktop.write(("[Desktop Entry]\nType=Application\nName=Mail\nExec=" + program + "\n").toUtf8());
    desktop.close();

    start();
    // Four identifiers, of which just the first may lead to a launch: an installed entry, a plain
    // program path, an entry that does not exist, and a name that climbs out of the folder and
    // back to the real entry.
    for (const QString& identifier : {QStringLiteral("org.example.Mail"), QStringLiteral("/bin/sh"),
                                      QStringLiteral("org.example.Missing"), QStringLiteral("../applications/org.example.Mail")}) {
        capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
        ASSERT_TRUE(window().isVisible());
        // Set after the capture, so the save finds this identifier whatever the capture put there.
        capture_->state().sourceBID = identifier;
        window().saveButton->click();
        // Cleared even when nothing was started, so an identifier does not carry over to the next
        // contact.
        EXPECT_EQ(capture_->state().sourceBID, "");
    }
    EXPECT_EQ(launches, QStringList{program});
    // The shared pointer refers to a local of this test and has to be cleared before that local
    // goes out of scope.
    platform::Workspace::setSharedWorkspace(nullptr);
    qputenv("XDG_DATA_DIRS", savedDataDirs);
}

TEST_F(PanelWindow, ASuffixAddedTwiceFromTheMenuIsStoredOnce)
{
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave("Jane Roe, Qxz.\njane@roe.example", false, false);
    ASSERT_TRUE(window().isVisible());
    // Searches the data layer afresh at each call, so the count covers both additions made below.
    auto suffixRows = [this] {
        int rows = 0;
        for (const model::Gender* row : model::Gender::allInContext(delegate_->dataLayer().managedObjectContext()))
            rows += row->type() == "suffix" && row->stringVal() == "Qxz" ? 1 : 0;
        return rows;
    };
    // "(Qxz)" and "Qxz:" both come down to the bare word "Qxz", so the second addition meets a row
    // that is already stored.
    controller().presenter().updateSupportData(990, "(Qxz)");
    controller().presenter().updateSupportData(990, "Qxz:");
    EXPECT_EQ(suffixRows(), 1);
    // Each addition analysed the source again: the panel shows the new analysis.
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(capture_->state().isReExtraction);
}

} // namespace
} // namespace carvello::testing
