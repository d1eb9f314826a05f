/*
 * Shows what the update check knows and starts one on request. The UpdateSettings object is
 * fetched through updates() at each use and may be null, in which case the check button is
 * disabled. reload() connects its checked signal to show(), so a finished check writes its outcome
 * into the label and the page button.
 */
#include "app/ui/UpdatesPane.h"

#include "app/config/ConfigurationController.h"
#include "app/help/HelpCenter.h"
#include "app/help/UpdateCheck.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvello::app {

UpdatesPane::UpdatesPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paneHeading(QStringLiteral("New versions"), this));
    layout->addWidget(paneNote(QStringLiteral("Carvello reads the list of its versions from its web site every two "
                                              "days and tells you when a newer one is out. It never downloads or "
                                              "installs anything by itself."),
                               this));
    auto* automatic = new QCheckBox(QStringLiteral("Look for new versions automatically"), this);
    context_.bind(automatic, QStringLiteral("SUEnableAutomaticChecks"));
    layout->addWidget(automatic);
    auto* row = new QHBoxLayout;
    check_ = new QPushButton(QStringLiteral("Check Now"), this);
    check_->setObjectName(QStringLiteral("checkForUpdates"));
    page_ = new QPushButton(QStringLiteral("Open Its Page"), this);
    page_->setObjectName(QStringLiteral("openUpdatePage"));
    page_->setVisible(false);
    row->addWidget(check_);
    row->addWidget(page_);
    row->addStretch(1);
    layout->addLayout(row);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("updateStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    layout->addStretch(1);

    connect(check_, &QPushButton::clicked, this, [this] {
        if (UpdateSettings* u = updates()) {
            // Makes sure the checked signal is connected before the check starts. It also sets the
            // button and the label itself, so the two lines below must come after it.
            reload();
            check_->setEnabled(false);
            status_->setText(QStringLiteral("Looking for a new version…"));
            u->checkForUpdates();
        }
    });
    connect(page_, &QPushButton::clicked, this, [this] {
        const auto& help = context_.controller.services().help;
        // Without a help center, an opener or an address the click does nothing.
        if (HelpCenter* h = help ? help() : nullptr; h && h->services().openUrl && !pageAddress_.isEmpty())
            h->services().openUrl(pageAddress_);
    });
    reload();
}

// Null when no lookup function is set or when it finds nothing; callers must test for it.
UpdateSettings* UpdatesPane::updates() const
{
    const auto& find = context_.controller.services().updates;
    return find ? find() : nullptr;
}

void UpdatesPane::reload()
{
    UpdateSettings* u = updates();
    check_->setEnabled(u && !u->isChecking());
    // connected_ keeps repeated reloads from connecting the same object again, which would run
    // show() several times for one check.
    if (u && u != connected_) {
        connected_ = u;
        connect(u, &UpdateSettings::checked, this, [this](const UpdateCheckResult& result) { show(result); });
    }
    if (u && u->lastResult())
        show(*u->lastResult());
    else
        status_->setText(u ? QStringLiteral("You have Carvello %1.").arg(u->currentVersion())
                           : QStringLiteral("Looking for new versions is not available."));
}

void UpdatesPane::show(const UpdateCheckResult& result)
{
    UpdateSettings* u = updates();
    check_->setEnabled(u && !u->isChecking());
    status_->setText(UpdateSettings::describe(result, u ? u->currentVersion() : QString()));
    // A newer version offered without a page is still described in the label, but the button stays
    // hidden.
    const bool newer = result.kind == UpdateCheckResult::Kind::NewerVersion && !result.offer.page.isEmpty();
    // Any other result clears the address, so the button cannot open the page of an earlier one.
    pageAddress_ = newer ? result.offer.page : QUrl();
    page_->setVisible(newer);
}

} // namespace carvello::app
