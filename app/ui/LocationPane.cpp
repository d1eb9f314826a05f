/*
 * Builds the choice of continents and regions on the left, and the tabs for countries and states
 * on the right. User actions go to LocationPreferences first, and the lists are then filled again
 * from it, so the widgets hold no state of their own that matters. showing_ is set while lists are
 * being filled, and the handlers return at once when they see it; otherwise filling a list would
 * count as a choice. The region and country lists are empty until reload(), and the country menu
 * of the states tab is filled when that tab is opened.
 */
#include "app/ui/LocationPane.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/LexiconTable.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

LocationPane::LocationPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    LocationPreferences& location = context_.controller.location();
    auto* layout = new QVBoxLayout(this);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("internationalSplitView"));
    split_->setChildrenCollapsible(false);

    auto* left = new QWidget(split_);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 6, 0);
    leftLayout->addWidget(paneHeading(QStringLiteral("Continents"), left));
    auto* grid = new QGridLayout;
    const QStringList words = LocationPreferences::continents();
    for (int i = 0; i < words.size(); ++i) {
        auto* box = new QCheckBox(words.at(i), left);
        context_.bind(box, LocationPreferences::continentKey(words.at(i)));
        connect(box, &QCheckBox::toggled, this, [this] {
            if (showing_)
                return;
            // The region data must be loaded again before the two lists are drawn, since both read
            // their rows from the preferences.
            context_.controller.location().loadRegionData();
            showRegions();
            showCountries();
        });
        // Three boxes to a line: the fifth (i = 4) goes to row 1, column 1, counted from 0.
        grid->addWidget(box, i / 3, i % 3);
        continents_ << box;
    }
    leftLayout->addLayout(grid);
    leftLayout->addWidget(paneHeading(QStringLiteral("Regions"), left));
    regions_ = new QListWidget(left);
    regions_->setObjectName(QStringLiteral("regions"));
    // itemChanged also fires when a row's flags or check mark are set from code, which
    // showRegions() does for each row; showing_ keeps those from being stored.
    connect(regions_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (showing_)
            return;
        // The region is named by its row number alone, so the list must keep the order of
        // useRegionsArray().
        context_.controller.location().setRegionOn(regions_->row(item), item->checkState() == Qt::Checked);
        showCountries();
        showRegions();
    });
    leftLayout->addWidget(regions_, 1);

    tabs_ = new QTabWidget(split_);
    auto* countriesPage = new QWidget(tabs_);
    countriesPage->setObjectName(QStringLiteral("Countries"));
    auto* countriesLayout = new QVBoxLayout(countriesPage);
    countriesLayout->addWidget(paneNote(QStringLiteral("The country menus of new contacts list these countries."), countriesPage));
    countries_ = new QListWidget(countriesPage);
    countries_->setObjectName(QStringLiteral("countries"));
    countries_->setProperty("tag", 900);
    countriesLayout->addWidget(countries_, 1);
    doDefault_ = new QCheckBox(QStringLiteral("Use the selected country for new addresses"), countriesPage);
    context_.bind(doDefault_, QStringLiteral("doDefaultCountry"));
    countriesLayout->addWidget(doDefault_);
    // Ticking makes the current row the default country; with no current row, -1 is passed.
    // showCountries() then sets the box from the stored setting, so it shows what was kept rather
    // than what was clicked.
    connect(doDefault_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_)
            return;
        LocationPreferences& location = context_.controller.location();
        if (on)
            location.chooseDefaultCountry(countries_->currentRow());
        else
            location.toggleDefaultCountry();
        showCountries();
    });
    // Moving through the list records the selected country in any case, but changes the default
    // country only while the box is ticked. Both lists are then drawn again from the preferences.
    connect(countries_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        context_.controller.location().selectCountry(row);
        if (!doDefault_->isChecked())
            return;
        context_.controller.location().chooseDefaultCountry(row);
        showCountries();
        showRegions();
    });
    tabs_->addTab(countriesPage, QStringLiteral("Countries"));

    auto* statesPage = new QWidget(tabs_);
    statesPage->setObjectName(QStringLiteral("States"));
    auto* statesLayout = new QVBoxLayout(statesPage);
    auto* countryRow = new QFormLayout;
    stateCountries_ = new QComboBox(statesPage);
    stateCountries_->setObjectName(QStringLiteral("stateCountries"));
    stateCountries_->setProperty("tag", 920);
    countryRow->addRow(QStringLiteral("Country:"), stateCountries_);
    statesLayout->addLayout(countryRow);
    // Tag 411 gives the table its name and code columns.
    states_ = new LexiconTable(context_.controller.lexicon(), 411, QStringLiteral("States"), statesPage);
    statesLayout->addWidget(states_, 1);
    auto* mailRow = new QHBoxLayout;
    mailRow->addStretch(1);
    auto* mail = new QPushButton(QStringLiteral("Share by Mail…"), statesPage);
    mail->setObjectName(QStringLiteral("sendCarvelloStates"));
    connect(mail, &QPushButton::clicked, this, [this] {
        const auto& address = context_.controller.services().supportEmailAddress;
        context_.controller.lexicon().sendCarvelloStates(address ? address() : QString());
    });
    mailRow->addWidget(mail);
    statesLayout->addLayout(mailRow);
    connect(stateCountries_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (showing_)
            return;
        // The country must be set before the reload so that the rows are fetched for the new
        // choice.
        context_.controller.location().setSelStateCountry(name);
        states_->reload();
    });
    tabs_->addTab(statesPage, QStringLiteral("States"));
    // Connected after both tabs are added, so the signal for the first tab becoming current does
    // not run this handler. The pages are told apart by object name, which must stay the same even
    // if a tab's title changes.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = tabs_->widget(index);
        if (!page)
            return;
        context_.controller.tabWillSelect(ConfigurationController::TabView::Other, page->objectName());
        if (page->objectName() == QLatin1String("States")) {
            // The first item added to an empty menu becomes current, and without the guard its
            // name would be stored as the chosen country.
            showing_ = true;
            stateCountries_->clear();
            for (const model::Country* country : context_.controller.dataLayer()->allCountries())
                stateCountries_->addItem(country->localeName());
            // If the stored country is not in the menu, findText() gives -1 and the menu shows no
            // choice.
            stateCountries_->setCurrentIndex(stateCountries_->findText(context_.controller.location().selStateCountry()));
            showing_ = false;
            // The menu's own handler was held back by showing_, so the states are fetched here.
            states_->reload();
        }
    });

    split_->addWidget(left);
    split_->addWidget(tabs_);
    layout->addWidget(split_, 1);
    (void)location;
}

// Builds the rows anew with their check marks. showing_ is a plain flag, not a counter: calling
// this inside another guarded stretch would end that guard early.
void LocationPane::showRegions()
{
    showing_ = true;
    const LocationPreferences& location = context_.controller.location();
    regions_->clear();
    for (const LocationPreferences::RegionRow& row : location.useRegionsArray()) {
        auto* item = new QListWidgetItem(row.name, regions_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.on ? Qt::Checked : Qt::Unchecked);
    }
    // A negative row means that no region is selected, and the list is left without a current row.
    if (location.selectedRegionRow() >= 0)
        regions_->setCurrentRow(location.selectedRegionRow());
    showing_ = false;
}

void LocationPane::showCountries()
{
    showing_ = true;
    const LocationPreferences& location = context_.controller.location();
    countries_->clear();
    countries_->addItems(location.countryNamesArray());
    // Setting the row and the box below sends the same signals as a click, so both must stay
    // inside the guarded stretch.
    countries_->setCurrentRow(location.selectedCountryRow());
    doDefault_->setChecked(context_.ud.boolForKey(QStringLiteral("doDefaultCountry")));
    showing_ = false;
}

// Draws from what the preferences hold now: it does not load the region data again, and it leaves
// the states tab alone.
void LocationPane::reload()
{
    showRegions();
    showCountries();
}

} // namespace carvello::app
