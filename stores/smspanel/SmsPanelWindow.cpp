/*
 * Shows a running group update in a small tool window: begin sets up the bar and brings the window
 * forward, advance moves it and handles pending clicks, and end hides it. The stop button merely
 * calls the callback given at construction, so the update itself decides when to stop.
 */
#include "stores/smspanel/SmsPanelWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvello::stores {

SmsPanelWindow::SmsPanelWindow(std::function<void()> onStop, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , bar_(new QProgressBar(this))
    , message_(new QLabel(this))
    , stop_(new QPushButton(QStringLiteral("Stop"), this))
{
    setWindowTitle(QStringLiteral("SMS E-mail Addresses"));
    message_->setMinimumWidth(360);
    // Contact names may contain characters such as "<", which must show as typed and not as
    // markup.
    message_->setTextFormat(Qt::PlainText);
    bar_->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    connect(stop_, &QPushButton::clicked, this, [onStop = std::move(onStop)] {
        if (onStop)
            onStop();
    });
}

void SmsPanelWindow::begin(int count)
{
    // Qt shows a range of 0 to 0 as a busy bar.
    bar_->setRange(0, count);
    bar_->setValue(0);
    message_->clear();
    show();
    raise();
    activateWindow();
}

void SmsPanelWindow::advance(int value, const QString& message)
{
    bar_->setValue(value);
    message_->setText(message);
    bar_->repaint();
    message_->repaint();
    // The update holds the main thread: a click on Stop gets through here.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void SmsPanelWindow::end() { hide(); }

} // namespace carvello::stores
