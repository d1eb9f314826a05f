/*
 * Supplies a placeholder pane with a fixed title and message, adding no behaviour of its own.
 */
#include "app/ui/EntouragePane.h"

namespace carvello::app {

EntouragePane::EntouragePane(QWidget* parent)
    : PlaceholderPane(QStringLiteral("Entourage"), QStringLiteral("Entourage is not available on this computer. Its categories and projects will be chosen here."), parent)
{
}

} // namespace carvello::app
