#include "app/ui/HelpPane.h"

namespace carvello::app {

HelpPane::HelpPane(QWidget* parent)
    : PlaceholderPane(QStringLiteral("Help"), QStringLiteral("Questions, answers and short films about Carvello will be here."), parent)
{
}

} // namespace carvello::app
