#pragma once

#include "app/ui/PaneContext.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QTabWidget;

namespace carvello::capture::panel {
class FieldBinder;
}

namespace carvello::stores::daylite {
class DayliteComponent;
}

namespace carvello::app {

// The DayLite tab of the Storage pane: what new contacts take for DayLite (categories, type,
// industry and region, keywords, priority, taglines, opportunities, linked notes, the extra
// fields and their trigger codes, how matches are looked for). The pop-ups and
// keyword lists are DayLite's lists; a line says when DayLite is not installed or not connected.
class DaylitePane : public QWidget {
    Q_OBJECT
public:
    explicit DaylitePane(const PaneContext& context, QWidget* parent = nullptr);

    // dayliteDBTabView (the Storage pane adds the SMS tab).
    QTabWidget* tabs() const { return tabs_; }
    QLabel* statusLine() const { return status_; }
    // Fills the pop-ups and keyword lists from DayLite again, keeping the chosen settings.
    void reload();

private:
    stores::daylite::DayliteComponent* daylite() const;
    QStringList namesFor(const QString& settingKey) const;
    QComboBox* popUp(const QString& settingKey, QWidget* parent);
    QWidget* keywords(bool organization, QWidget* parent);
    QWidget* integerBox(const QString& text, const QString& settingKey, QWidget* parent);

    PaneContext context_;
    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;
    // The pop-ups filled from DayLite, by the settings key they choose, and their binders.
    QHash<QString, QComboBox*> popUps_;
    QHash<QComboBox*, capture::panel::FieldBinder*> popUpBinders_;
    QList<capture::panel::FieldBinder*> keywordBinders_;
    QPointer<stores::daylite::DayliteComponent> followed_;
};

} // namespace carvello::app
