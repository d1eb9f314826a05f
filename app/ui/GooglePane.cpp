/*
 * Fills a marginless layout with one of two children: the account pane when the services yield a
 * sign-in object, otherwise a placeholder. The choice is made once, at construction, so a sign-in
 * that appears later needs a new pane.
 */
#include "app/ui/GooglePane.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/PlaceholderPane.h"
#include "stores/googlepane/GooglePane.h"

#include <QVBoxLayout>

namespace carvello::app {

GooglePane::GooglePane(const PaneContext& context, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto& find = context.controller.services().googleSignIn;
    stores::google::GoogleSignIn* signIn = find ? find() : nullptr;
    if (signIn)
        layout->addWidget(new stores::GooglePane(*signIn, context.ud, this));
    else
        layout->addWidget(new PlaceholderPane(QStringLiteral("Google Contacts"),
                                              QStringLiteral("Google Contacts cannot be reached from here."), this));
}

} // namespace carvello::app
