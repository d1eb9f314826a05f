#include "app/ui/DaylitePane.h"

namespace carvello::app {

DaylitePane::DaylitePane(QWidget* parent)
    : PlaceholderPane(QStringLiteral("DayLite"), QStringLiteral("DayLite is not available on this computer. Its categories and keywords will be chosen here."), parent)
{
}

} // namespace carvello::app
