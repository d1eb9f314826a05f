#include "app/ui/UpdatesPane.h"

namespace carvello::app {

UpdatesPane::UpdatesPane(QWidget* parent)
    : PlaceholderPane(QStringLiteral("Updates"), QStringLiteral("How Carvello looks for new versions will be set here."), parent)
{
}

} // namespace carvello::app
