#include "app/ui/GooglePane.h"

namespace carvello::app {

GooglePane::GooglePane(QWidget* parent)
    : PlaceholderPane(QStringLiteral("Google Contacts"), QStringLiteral("Google Contacts is not available yet. The Google account and its groups will be set up here."), parent)
{
}

} // namespace carvello::app
