/*
 * Builds the to-dos with what they need from the desktop (clipboard, scripts, modifier keys,
 * clock, mouse and screen) and passes the shell's calls on to them. The panel is made late: the
 * calls that take in or start a to-do go through ensurePanel first. Panel and to-dos then know
 * each other, the panel by reference and the to-dos by a plain pointer, and the destructor cuts
 * that pointer before the panel goes.
 */
#include "app/OtherStores.h"

#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/gui/QtClipboard.h"
#include "stores/TaskStoreAdapter.h"
#include "stores/todos/CarvelloToDos.h"
#include "utilities/VoruDori.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace carvello::app {

namespace {

QRect primaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Measured from the screen's bottom, upwards, as the relays write it.
QPointF mouseLocation()
{
    // Without a screen there is no height to measure from, so the answer is (0, 0).
    if (!QGuiApplication::primaryScreen())
        return {};
    const QPoint cursor = QCursor::pos();
    // Qt counts y downwards from the top: on a screen 1080 high, a cursor at y 100 gives 980.
    return QPointF(cursor.x(), primaryScreen().height() - cursor.y());
}

} // namespace

OtherStores::OtherStores(platform::UserDefaults& ud, Options options)
    : ud_(ud), options_(std::move(options)), clipboard_(platform::makeQtClipboardReader())
{
    // The seams below dereference both adapters, so empty ones must be filled in first. options_
    // goes on owning them.
    if (!options_.dayliteTasks)
        options_.dayliteTasks = std::make_unique<stores::NotConnectedTaskStore>(QStringLiteral("DayLite"));
    if (!options_.entourageTasks)
        options_.entourageTasks = std::make_unique<stores::NotConnectedTaskStore>(QStringLiteral("Entourage"));
    // The values are matched by position, so their order must follow the members of Seams. The
    // lambdas that capture this read statusItemFrame_ and options_ when called, which lets
    // setStatusItemFrame come after construction.
    stores::CarvelloToDos::Seams seams{*clipboard_,
                                       platform::ScriptHost::standardHost(),
                                       platform::currentModifierKeySource(),
                                       *options_.dayliteTasks,
                                       *options_.entourageTasks,
                                       [] { return QDateTime::currentDateTime(); },
                                       mouseLocation,
                                       [this] { return statusItemFrame_ ? statusItemFrame_() : QRect(); },
                                       primaryScreen,
                                       [this] {
                                           // Calling an empty std::function throws, hence the
                                           // test.
                                           if (options_.beep)
                                               options_.beep();
                                       },
                                       [](const QString& message, const QString& smallText) {
                                           utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
                                               message, smallText, QStringLiteral("OK"));
                                       },
                                       {},
                                       {}};
    todos_ = std::make_unique<stores::CarvelloToDos>(ud_, std::move(seams));
}

OtherStores::~OtherStores()
{
    if (todos_)
        todos_->setPanel(nullptr);
}

void OtherStores::ensurePanel()
{
    // One panel serves the whole life of this object. Without a maker the to-do calls still run,
    // with no panel set.
    if (panel_ || !options_.makeToDoPanel)
        return;
    panel_ = options_.makeToDoPanel(ud_, *todos_);
    todos_->setPanel(panel_.get());
}

void OtherStores::setIcalCalendarsArray() { todos_->setIcalCalendarsArray(); }

void OtherStores::toDoFromClipboard()
{
    ensurePanel();
    todos_->toDoFromClipboard();
}

void OtherStores::blankToDo()
{
    ensurePanel();
    todos_->blankToDo();
}

void OtherStores::carvelloToDoFromServiceFile(const QString& path)
{
    ensurePanel();
    todos_->carvelloToDoFromServiceFile(path);
}

void OtherStores::thingsEventFromServiceFile(const QString& path)
{
    ensurePanel();
    todos_->thingsEventFromServiceFile(path);
}

} // namespace carvello::app
