/*
 * Drives the alert presenter in its two modes, as a sheet over a window and as a blocking dialog,
 * by finding the open message box and clicking its button. A sheet leaves present at once, so its
 * checks simply follow the call; the dialog holds present until it is answered, so its checks run
 * from a timer started before. In both modes the callback must run exactly once.
 */
#include "app/ui/MessageBoxAlerts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

// The presenter hands out no pointer to its box, so the visible one is looked up among the
// top-level widgets; null when none is open.
QMessageBox* openBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(MessageBoxRequestAlert, SheetHangsBelowItsWindowAndShowsTextsAsTheyStand)
{
    QWidget panel;
    panel.resize(400, 300);
    panel.show();
    app::RequestAlert alert;
    alert.message = "WARNING: <b>The current data</b> is not valid!";
    alert.smallText = "Window cannot be closed & <i>stays</i> %@";
    alert.style = app::AlertStyle::Warning;
    // The panel was shown first because a widget has no window handle until its native window
    // exists.
    alert.sheetParent = panel.windowHandle();
    int dismissed = 0;
    app::ui::MessageBoxRequestAlertPresenter presenter;
    presenter.present(alert, [&] { ++dismissed; });

    // A sheet does not block: it is open, over the panel, until the user answers.
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowHandle()->transientParent(), panel.windowHandle());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // This is the object name Qt itself gives the label of the informative text.
    auto* small = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->textFormat(), Qt::PlainText);
    EXPECT_EQ(small->text(), alert.smallText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), "OK");
    EXPECT_TRUE(box->grab().save(QDir::current().filePath("request-alert.png")));

    box->buttons().first()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dismissed, 1);
}

TEST(MessageBoxRequestAlert, WithoutAWindowItIsModalAndReturnsWhenAnswered)
{
    app::RequestAlert alert;
    alert.message = "Carvello cannot open its data store.";
    alert.style = app::AlertStyle::Critical;
    int dismissed = 0;
    bool wasModal = false;
    // Has to be set before present, whose own event loop is what lets the timer fire.
    QTimer::singleShot(50, [&] {
        if (QMessageBox* box = openBox()) {
            wasModal = box->windowModality() == Qt::ApplicationModal && box->icon() == QMessageBox::Critical;
            box->buttons().first()->click();
        }
    });
    app::ui::MessageBoxRequestAlertPresenter().present(alert, [&] { ++dismissed; });
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(dismissed, 1);
}

} // namespace
} // namespace carvello::testing
