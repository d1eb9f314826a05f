/*
 * Swallows tool tip events by returning true from the event filter, asking the settings again each
 * time, and passes other events on.
 */
#include "app/ui/ToolTipFilter.h"

#include "platform/UserDefaults.h"

#include <QEvent>

namespace carvello::app {

bool ToolTipFilter::tipsHidden() const
{
    return ud_.integerForKey(QStringLiteral("NSInitialToolTipDelay")) >= 30000;
}

bool ToolTipFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && tipsHidden())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace carvello::app
