#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores {

// The application controller's Entourage share: whether Entourage is installed, and the category,
// project and SMS recipient lists the contact panel and the SMS preferences show.
class EntourageComponent {
public:
    static inline const QString kNoAssignedCategory = QStringLiteral("No Assigned Category");
    static inline const QString kAllContacts = QStringLiteral("All Contacts");

    explicit EntourageComponent(platform::UserDefaults& ud) : ud_(ud) {}

    bool isEntourageInstalled() const { return isEntourageInstalled_; }
    void setIsEntourageInstalled(bool installed) { isEntourageInstalled_ = installed; }

    // "- No Category -" followed by Entourage's category names.
    void loadEntourageCategories();
    QStringList entourageGroupNamesArray() const { return groupNames_; }
    void setEntourageGroupNamesArray(const QStringList& names);

    // "- No Project -" followed by Entourage's project names.
    void loadEntourageProjects();
    QStringList projectNamesArray() const { return projectNames_; }
    void setProjectNamesArray(const QStringList& names);
    // Each new category or project list reaches the observers (the panel's pop-ups).
    void observeLists(std::function<void()> changed) { observers_.push_back(std::move(changed)); }

    // cvUserName, cvEmail and cvLocation from the me contact; then the SMS recipient list: the
    // category names, "No Assigned Category" when there is at least one, and "All Contacts";
    // currentSMSGroupName becomes its first entry.
    void loadEntourageSMSCategories();
    QStringList smsGroups() const { return smsGroups_; }
    void setSmsGroups(const QStringList& groups) { smsGroups_ = groups; }

private:
    platform::UserDefaults& ud_;
    bool isEntourageInstalled_ = false;
    QStringList groupNames_;
    QStringList projectNames_;
    QStringList smsGroups_;
    std::vector<std::function<void()>> observers_;
};

} // namespace carvello::stores
