#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSplitter;
class QTabWidget;

namespace carvello::app {

class LexiconTable;

// The parts of the world Carvello works with: continents, their regions, the countries of the
// ticked regions with the default country, and the states of a country.
class LocationPane : public QWidget {
    Q_OBJECT
public:
    LocationPane(const PaneContext& context, QWidget* parent = nullptr);

    QSplitter* split() const { return split_; }
    QListWidget* regions() const { return regions_; }
    QListWidget* countries() const { return countries_; }
    QTabWidget* tabs() const { return tabs_; }
    LexiconTable* statesTable() const { return states_; }
    // Region rows, countries and selections from the location state.
    void reload();

private:
    void showRegions();
    void showCountries();

    PaneContext context_;
    QSplitter* split_;
    QList<QCheckBox*> continents_;
    QListWidget* regions_;
    QListWidget* countries_;
    QCheckBox* doDefault_;
    QTabWidget* tabs_;
    QComboBox* stateCountries_;
    LexiconTable* states_;
    bool showing_ = false;
};

} // namespace carvello::app
