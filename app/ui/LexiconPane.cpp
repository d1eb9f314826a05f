/*
 * Builds the tabs of word tables, the menus for the order of unlabelled phone numbers, and the
 * buttons that export or mail the words. Each table is found by its tag and loads its own rows
 * when it is made, while the phone menus get their stored order only from reload(). Drops and
 * exports report to the same status label, so the latest message replaces the one before. Changes
 * go through the controller, and the phone menus then show what it returns.
 */
#include "app/ui/LexiconPane.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/LexiconTable.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

LexiconPane::LexiconPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    LexiconLists& lists = context_.controller.lexicon();
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // Makes one tab with its tables side by side in equal widths and returns the page, so that
    // more can be added to it. The pairs give the tag and the heading of each table.
    auto page = [this, &lists](const QString& title, const QList<QPair<int, QString>>& tables) {
        auto* widget = new QWidget(tabs_);
        auto* row = new QHBoxLayout(widget);
        for (const auto& [tag, name] : tables) {
            auto* table = new LexiconTable(lists, tag, name, widget);
            // status_ is created further down. The handler reads it through this only when a drop
            // is reported, by which time the constructor has set it.
            connect(table, &LexiconTable::dropReported, this, [this](const QString& text) { status_->setText(text); });
            tables_ << table;
            row->addWidget(table, 1);
        }
        tabs_->addTab(widget, title);
        return widget;
    };
    page(QStringLiteral("Names"), {{400, QStringLiteral("Titles")}, {401, QStringLiteral("Suffixes")},
                                   {407, QStringLiteral("Name labels")}});
    page(QStringLiteral("Organizations"),
         {{402, QStringLiteral("Organization hints")}, {403, QStringLiteral("Job title hints")}});
    page(QStringLiteral("Addresses"), {{404, QStringLiteral("Street hints")}, {405, QStringLiteral("Address labels")}});
    QWidget* phones = page(QStringLiteral("Phones and e-mail"), {{409, QStringLiteral("Phone labels")},
                                                                 {408, QStringLiteral("E-mail labels")},
                                                                 {410, QStringLiteral("Web labels")}});
    page(QStringLiteral("Note flags"), {{406, QStringLiteral("Note flag words")}});

    // The unlabelled phone order, beside the phone labels.
    auto* order = new QWidget(phones);
    auto* form = new QFormLayout(order);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(paneHeading(QStringLiteral("Unlabelled numbers"), order));
    const QStringList keys{QStringLiteral("Home"), QStringLiteral("Home fax"), QStringLiteral("Mobile"),
                           QStringLiteral("Work"), QStringLiteral("Work fax")};
    // Four positions choose among five kinds of number, so one kind is left over if all choices
    // differ. The tags run from 851 to 854 and the object names from phoneLabel1 to phoneLabel4.
    for (int i = 0; i < 4; ++i) {
        auto* menu = new QComboBox(order);
        menu->addItems(keys);
        menu->setObjectName(QStringLiteral("phoneLabel%1").arg(i + 1));
        menu->setProperty("tag", 851 + i);
        // activated comes only from a choice by the user, so showPhoneOrder() can set the menus
        // without calling managePhoneLabels() again. Choosing "Work" in the third menu calls
        // managePhoneLabels(2, 3), and the list it returns is shown in all the menus, as other
        // positions may have changed too.
        connect(menu, &QComboBox::activated, this,
                [this, i](int value) { showPhoneOrder(context_.controller.managePhoneLabels(i, value)); });
        form->addRow(QStringLiteral("%1.").arg(i + 1), menu);
        phone_ << menu;
    }
    // The cast relies on page() giving each page a QHBoxLayout. Added without a stretch, the form
    // leaves the spare width to the tables.
    static_cast<QHBoxLayout*>(phones->layout())->addWidget(order);

    layout->addWidget(tabs_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lexiconStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    auto* exportFile = new QPushButton(QStringLiteral("Export to Desktop"), this);
    auto* exportClip = new QPushButton(QStringLiteral("Copy All"), this);
    auto* mail = new QPushButton(QStringLiteral("Share by Mail…"), this);
    exportFile->setObjectName(QStringLiteral("exportHintsToFile"));
    exportClip->setObjectName(QStringLiteral("exportHintsToClipboard"));
    mail->setObjectName(QStringLiteral("sendCarvelloHints"));
    connect(exportFile, &QPushButton::clicked, this, [this] {
        status_->setText(context_.controller.lexicon().exportHintsToFile()
                             ? QStringLiteral("The words were written to CarvelloHintExport.txt on the Desktop.")
                             : QStringLiteral("CarvelloHintExport.txt could not be written on the Desktop."));
    });
    connect(exportClip, &QPushButton::clicked, this, [this] {
        context_.controller.lexicon().exportHintsToClipboard();
        status_->setText(QStringLiteral("The words are on the clipboard."));
    });
    connect(mail, &QPushButton::clicked, this, [this] {
        // The address comes from a function that may not be set; the mail is then requested with
        // an empty address.
        const auto& address = context_.controller.services().supportEmailAddress;
        context_.controller.lexicon().sendCarvelloHints(address ? address() : QString());
    });
    buttons->addWidget(exportFile);
    buttons->addWidget(exportClip);
    buttons->addStretch(1);
    buttons->addWidget(mail);
    layout->addLayout(buttons);
}

// Returns null for a tag that has no table on this pane, such as 411, the states.
LexiconTable* LexiconPane::table(int tag) const
{
    for (LexiconTable* table : tables_)
        if (table->view()->tag() == tag)
            return table;
    return nullptr;
}

// The values are indexes into the five kinds of number. The shorter list sets the limit: menus
// without a value keep their choice, and surplus values are ignored.
void LexiconPane::showPhoneOrder(const QList<int>& values)
{
    for (int i = 0; i < phone_.size() && i < values.size(); ++i)
        phone_.at(i)->setCurrentIndex(values.at(i));
}

void LexiconPane::endEditing()
{
    for (LexiconTable* table : tables_)
        table->endEditing();
}

// Resetting a table's model drops an open editor with its text, so call endEditing() first if that
// text is to be kept.
void LexiconPane::reload()
{
    for (LexiconTable* table : tables_)
        table->reload();
    showPhoneOrder(context_.controller.phoneLabels());
}

} // namespace carvello::app
