/*
 * Answers alerts at once with the first button's code instead of waiting for a user, and does
 * nothing on terminate when no application object exists.
 */
#include "utilities/AlertPresenter.h"

#include "utilities/Log.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace carvello::utilities {

int LoggingAlertPresenter::runModal(const AlertRequest& request)
{
    Log::logAlways(format("No alert window available; answered \"%@\"", request.buttons.value(0)));
    return kAlertFirstButtonReturn;
}

void EventLoopTerminator::terminate()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace carvello::utilities
