/*
 * Lets the user set up SMS addresses for one store and start adding them to existing contacts. The
 * check box and the two text fields are bound to settings keys, while the group list is filled
 * from outside through showGroups. A choice in the list is saved, and the button passes the store
 * and the chosen group to the controller.
 */
#include "app/ui/SmsGroupsPage.h"

#include "app/config/ConfigurationController.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvello::app {

SmsGroupsPage::SmsGroupsPage(const PaneContext& context, const QString& storeTab, QWidget* parent)
    : QWidget(parent), context_(context), storeTab_(storeTab)
{
    auto* layout = new QVBoxLayout(this);
    auto* capture = new QCheckBox(QStringLiteral("Add the e-mail address of a mobile phone's text messages"), this);
    context_.bind(capture, QStringLiteral("captureSMS"));
    layout->addWidget(capture);

    auto* form = new QFormLayout;
    form->setContentsMargins(20, 0, 0, 0);
    auto* label = new QLineEdit(this);
    label->setMaximumWidth(160);
    context_.bind(label, QStringLiteral("smsLabel"));
    form->addRow(QStringLiteral("Filed under the label:"), label);
    auto* program = new QLineEdit(this);
    program->setPlaceholderText(QStringLiteral("the program that finds a number's carrier gateway"));
    context_.bind(program, QStringLiteral("smsLookupProgram"));
    form->addRow(QStringLiteral("Lookup program:"), program);
    layout->addLayout(form);

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("groupMessageTextField"));
    layout->addSpacing(6);
    layout->addWidget(caption_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("smsGroups"));
    groups_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    groups_->setMinimumContentsLength(20);
    row->addWidget(groups_);
    update_ = new QPushButton(QStringLiteral("Add SMS Addresses"), this);
    update_->setToolTip(QStringLiteral("Adds the SMS e-mail address of each mobile number to the contacts of the chosen entry"));
    row->addWidget(update_);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    // A store that smsGroupTab does not know leaves the caption empty until showGroups sets one.
    if (const SmsGroupTab* tab = smsGroupTab(storeTab_))
        caption_->setText(tab->caption);
    // There is nothing to update until showGroups brings at least one entry.
    update_->setEnabled(false);
    // The key does not contain the store, so the pages of all stores share one saved group name.
    connect(groups_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty())
            context_.ud.setStringForKey(name, QStringLiteral("currentSMSGroupName"));
    });
    connect(update_, &QPushButton::clicked, this,
            [this] { context_.controller.smsUpdate(storeTab_, groups_->currentText()); });
}

void SmsGroupsPage::showGroups(const QString& caption, const QStringList& groups, const QString& current)
{
    caption_->setText(caption);
    // Without the blocker, refilling would overwrite the saved choice: with the entries A and B
    // and B saved, addItems makes A current and the slot would store A. It lasts to the end of the
    // method, so falling back to the first entry is not saved either.
    const QSignalBlocker quiet(groups_);
    groups_->clear();
    groups_->addItems(groups);
    const int at = groups.indexOf(current);
    // Index -1 leaves an empty list without a choice.
    groups_->setCurrentIndex(at >= 0 ? at : (groups.isEmpty() ? -1 : 0));
    update_->setEnabled(!groups.isEmpty());
}

} // namespace carvello::app
