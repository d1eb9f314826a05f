/*
 * Lays out two columns of starting values for new contacts, most of them bound to settings keys as
 * they are created. The address boxes also work on each other: toggling Home or Work runs a shared
 * handler that enables or clears the per-field boxes. The sound menus are wired by hand, because
 * their entries come from the controller in reload(). The constructor does not call reload(), so
 * the menus stay empty until the pane's owner does.
 */
#include "app/ui/DefaultsPane.h"

#include "app/config/ConfigurationController.h"
#include "capture/panel/FieldBinder.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace carvello::app {

DefaultsPane::DefaultsPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addSpacing(12);
    layout->addLayout(right, 1);

    left->addWidget(paneHeading(QStringLiteral("Address defaults"), this));
    auto* apply = new QHBoxLayout;
    auto* home = new QCheckBox(QStringLiteral("Home address"), this);
    auto* work = new QCheckBox(QStringLiteral("Work address"), this);
    context_.bind(home, QStringLiteral("newContactApplyDefaultsHome"));
    context_.bind(work, QStringLiteral("newContactApplyDefaultsWork"));
    apply->addWidget(home);
    apply->addWidget(work);
    apply->addStretch(1);
    left->addLayout(apply);
    auto* grid = new QGridLayout;
    // The first text completes the settings keys, the second is what the user sees. "PostalCode"
    // gives useDefaultPostalCode for the box and defaultPostalCode for its value, so changing the
    // first would lose touch with stored settings.
    const QList<QPair<QString, QString>> fields{{QStringLiteral("City"), QStringLiteral("City")},
                                                {QStringLiteral("State"), QStringLiteral("State")},
                                                {QStringLiteral("PostalCode"), QStringLiteral("Postal code")},
                                                {QStringLiteral("Country"), QStringLiteral("Country")}};
    QList<QCheckBox*> uses;
    for (int i = 0; i < fields.size(); ++i) {
        auto* use = new QCheckBox(fields.at(i).second, this);
        context_.bind(use, QStringLiteral("useDefault") + fields.at(i).first);
        auto* value = new QLineEdit(this);
        context_.bind(value, QStringLiteral("default") + fields.at(i).first);
        grid->addWidget(use, i, 0);
        grid->addWidget(value, i, 1);
        uses << use;
    }
    left->addLayout(grid);
    // Without an address type no default applies.
    auto settle = [this, home, work, uses] {
        // Runs after either address box is toggled, and tells the controller before adjusting the
        // field boxes.
        context_.controller.setHasAddressTypeSelected();
        const bool any = home->isChecked() || work->isChecked();
        // With neither type ticked, the field boxes are cleared as well as disabled. Ticking Home
        // again enables them but does not bring the ticks back; the texts beside them are left
        // alone.
        for (QCheckBox* use : uses) {
            use->setEnabled(any);
            if (!any)
                use->setChecked(false);
        }
    };
    connect(home, &QCheckBox::toggled, this, settle);
    connect(work, &QCheckBox::toggled, this, settle);

    left->addSpacing(8);
    left->addWidget(paneHeading(QStringLiteral("Tab names"), this));
    auto* names = new QFormLayout;
    auto* homeName = new QLineEdit(this);
    auto* workName = new QLineEdit(this);
    context_.bind(homeName, QStringLiteral("cvHomeName"));
    context_.bind(workName, QStringLiteral("cvWorkName"));
    names->addRow(QStringLiteral("Home:"), homeName);
    names->addRow(QStringLiteral("Work:"), workName);
    left->addLayout(names);
    left->addStretch(1);

    right->addWidget(paneHeading(QStringLiteral("Note for new contacts"), this));
    // Not bound to a setting here; other code reaches the editor through noteText().
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("additionalTextView"));
    // The Tab key moves on to the next field instead of inserting a tab into the note.
    note_->setTabChangesFocus(true);
    right->addWidget(note_, 1);
    right->addWidget(paneHeading(QStringLiteral("Sounds"), this));
    auto* soundForm = new QFormLayout;
    const QList<QPair<QString, QString>> soundKeys{{QStringLiteral("basicAlert"), QStringLiteral("After a save:")},
                                                   {QStringLiteral("AutoSaveAlert"), QStringLiteral("After an automatic save:")}};
    for (const auto& [key, label] : soundKeys) {
        auto* menu = new QComboBox(this);
        // The object name doubles as the settings key: reload() reads it to find the stored sound.
        menu->setObjectName(key);
        sounds_ << menu;
        // The activated signal comes from a choice by the user, not from changes made in code, so
        // refilling the menu in reload() cannot overwrite the setting. The lambda keeps its own
        // copy of the key because the list it comes from ends with the constructor.
        connect(menu, &QComboBox::activated, this, [this, menu, key = key] {
            context_.ud.setStringForKey(menu->currentText(), key);
        });
        soundForm->addRow(label, menu);
    }
    right->addLayout(soundForm);
    auto* tips = new QCheckBox(QStringLiteral("Hide tool tips"), this);
    context_.bind(tips, QStringLiteral("hideTooltips"));
    // Connected after the bind, so whatever the bind sets on the box while it runs does not call
    // the controller.
    connect(tips, &QCheckBox::toggled, this, [this] { context_.controller.toggleTooltips(); });
    right->addWidget(tips);
}

void DefaultsPane::reload()
{
    for (QComboBox* menu : sounds_) {
        menu->clear();
        menu->addItems(context_.controller.alertSoundsArray());
        const QString chosen = context_.ud.stringForKey(menu->objectName());
        // The position is -1 when the stored sound is no longer offered. The menu then shows its
        // first entry, while the setting keeps the old name until the user picks another.
        const int at = menu->findText(chosen);
        if (at >= 0)
            menu->setCurrentIndex(at);
        // With no sounds to offer, the menu is disabled.
        menu->setEnabled(menu->count() > 0);
    }
}

} // namespace carvello::app
