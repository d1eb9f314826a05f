#pragma once

#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteTriggerCodes.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

// The first entry of the category lists: no category chosen.
inline const QString kNoCategory = QStringLiteral("- No Category -");

// The application controller's DayLite share: the adapter, connecting it when DayLite is chosen,
// the DayLite lists of the contact panel and the configuration window, the trigger codes of a
// capture and the tab selector of the panel's DayLite options.
class DayliteComponent : public QObject {
    Q_OBJECT
public:
    // How often, and how far apart, a connection is tried after DayLite was started.
    static constexpr int kConnectionAttempts = 5;
    static constexpr int kConnectionIntervalMs = 2000;

    DayliteComponent(platform::UserDefaults& ud, DayLite& dayLite, QObject* parent = nullptr);
    ~DayliteComponent() override;

    // The adapter; nullptr until initializeDaylite made it.
    CarvelloDayLite* dayliteContactTool() const { return tool_.get(); }
    // The adapter, made when there is none yet.
    CarvelloDayLite& adapter() { return tool(); }
    // Tests shorten the wait between attempts.
    void setConnectionInterval(int milliseconds) { attempts_.setInterval(milliseconds); }

    // Makes the adapter and connects it. DayLite not installed: one attempt, no wait. Otherwise
    // DayLite is started when it does not run, and attempts follow every two seconds on the event
    // loop, a bounded number of times, without blocking; once connected the lists are loaded
    // again. A call while attempts are under way starts no second series.
    void initializeDaylite();
    bool isConnecting() const { return attempts_.isActive(); }

    // The DayLite step of choosing stores: chosen, connect and load every list (and the extra-field
    // labels into the settings); not chosen, disconnect.
    void changeDatabases(bool dayliteChosen);
    // Every loader, in the order the store choice runs them. The loaders make no connection
    // attempts of their own: the connection is initializeDaylite's.
    void loadAllLists();

    void loadDayliteCategories();
    void loadDayliteTaskCategories();
    void loadDayliteKeywords();
    void loadDayliteOrgTypes();
    void loadDayliteOrgIndustries();
    void loadDayliteOrgRegions();
    void loadDayliteSMSCategories();
    // Creates the web labels of the social services that DayLite lacks.
    void createDayliteURLLabels();

    // Applies the trigger codes and trigger words to the record; answers the text without the cuts.
    QString doDayliteSpecial(const QString& originalData, QVariantMap& record, const QString& augmentedEmailAddress,
                             const QList<capture::NoteFlag>& triggerWords) const;

    // The tab of the panel's DayLite options that a segment of the selector shows.
    static int dayliteTabIndexForSegment(int segment);

    bool isDayliteInstalled() const { return isDayliteInstalled_; }
    // From the installed DayLite ("com.marketcircle.Daylite3").
    void setIsDayliteInstalled();
    void setIsDayliteInstalled(bool installed) { isDayliteInstalled_ = installed; }

    QStringList contactCategoryNamesArray() const { return contactCategoryNames_; }
    QStringList organizationCategoryNamesArray() const { return organizationCategoryNames_; }
    QStringList noteCategoryNamesArray() const { return noteCategoryNames_; }
    QStringList taskCategoryNamesArray() const { return taskCategoryNames_; }
    QStringList organizationTypeArray() const { return organizationTypes_; }
    QStringList organizationIndustryArray() const { return organizationIndustries_; }
    QStringList organizationRegionArray() const { return organizationRegions_; }
    QVariantList contactKeywordArray() const { return contactKeywords_; }
    QVariantList organizationKeywordArray() const { return organizationKeywords_; }
    QStringList contactOpportunityNamesArray() const { return contactOpportunityNames_; }
    QStringList contactProjectNamesArray() const { return contactProjectNames_; }
    void setContactCategoryNamesArray(const QStringList& list) { contactCategoryNames_ = list; }
    void setOrganizationCategoryNamesArray(const QStringList& list) { organizationCategoryNames_ = list; }
    void setNoteCategoryNamesArray(const QStringList& list) { noteCategoryNames_ = list; }
    void setTaskCategoryNamesArray(const QStringList& list) { taskCategoryNames_ = list; }
    void setOrganizationTypeArray(const QStringList& list) { organizationTypes_ = list; }
    void setOrganizationIndustryArray(const QStringList& list) { organizationIndustries_ = list; }
    void setOrganizationRegionArray(const QStringList& list) { organizationRegions_ = list; }
    void setContactKeywordArray(const QVariantList& list) { contactKeywords_ = list; }
    void setOrganizationKeywordArray(const QVariantList& list) { organizationKeywords_ = list; }
    void setContactOpportunityNamesArray(const QStringList& list) { contactOpportunityNames_ = list; }
    void setContactProjectNamesArray(const QStringList& list) { contactProjectNames_ = list; }
    // The SMS recipient groups of the DayLite store.
    QStringList smsGroups() const { return smsGroups_; }

signals:
    // The lists were loaded again (after a load of all lists).
    void listsChanged();

private:
    CarvelloDayLite& tool();
    void attemptAgain();
    // "" or "- No Category -" (first) followed by the names; the setting reset to the first entry
    // when the list lacks its value.
    QStringList listWithDefault(const QString& first, const QStringList& names, const QString& settingKey);

    platform::UserDefaults& ud_;
    DayLite& dayLite_;
    std::unique_ptr<CarvelloDayLite> tool_;
    QTimer attempts_;
    int attemptsLeft_ = 0;
    bool isDayliteInstalled_ = false;
    QStringList contactCategoryNames_, organizationCategoryNames_, noteCategoryNames_, taskCategoryNames_;
    QStringList organizationTypes_, organizationIndustries_, organizationRegions_;
    QVariantList contactKeywords_, organizationKeywords_;
    QStringList contactOpportunityNames_, contactProjectNames_;
    QStringList smsGroups_;
};

} // namespace carvello::stores::daylite
