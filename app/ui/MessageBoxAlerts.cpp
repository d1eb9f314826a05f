/*
 * Shows alerts as Qt message boxes. runModal blocks and returns a number for the pressed button,
 * while present reports the end through a callback, which for a sheet runs after present has
 * returned. Both fill the box through setPlainTexts.
 */
#include "app/ui/MessageBoxAlerts.h"

#include "platform/Bundle.h"

#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace carvello::app::ui {

namespace {

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Critical: return QMessageBox::Critical;
    case AlertStyle::Warning: return QMessageBox::Warning;
    case AlertStyle::Informational: break;
    }
    return QMessageBox::Information;
}

// Both texts are shown as they stand: a message that looks like markup is not read as rich text.
void setPlainTexts(QMessageBox& box, const QString& message, const QString& smallText)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(smallText);
    // setTextFormat on the box reaches the main label only. Qt makes the informative label once
    // there is a text for it, so the search follows setInformativeText and finds nothing when that
    // text is empty.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

} // namespace

int DialogAlertPresenter::runModal(const utilities::AlertRequest& request)
{
    QMessageBox box(request.critical ? QMessageBox::Critical : QMessageBox::Information, platform::Bundle::name(),
                    QString());
    setPlainTexts(box, request.message, request.informativeText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : request.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // The second button gives kAlertFirstButtonReturn + 1. A clicked button outside the list, such
    // as the OK that Qt adds to a box without buttons, has index -1 and counts as the first.
    return utilities::kAlertFirstButtonReturn + static_cast<int>(chosen < 0 ? 0 : chosen);
}

void MessageBoxRequestAlertPresenter::present(const RequestAlert& alert, std::function<void()> dismissed)
{
    auto* box = new QMessageBox(iconFor(alert.style), platform::Bundle::name(), QString());
    // Without a parent to delete it, the box deletes itself once closed, after exec() as well as
    // after open().
    box->setAttribute(Qt::WA_DeleteOnClose);
    setPlainTexts(*box, alert.message, alert.smallText);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
    if (alert.sheetParent) {
        box->setWindowModality(Qt::WindowModal);
        box->winId(); // a native window, to hang below its parent
        // windowHandle() is null until winId() has made the native window.
        box->windowHandle()->setTransientParent(alert.sheetParent);
        box->open();
        return;
    }
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
}

} // namespace carvello::app::ui
