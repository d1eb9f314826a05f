/*
 * Fetches the category, project and SMS recipient lists from CarvelloEntourage and keeps them for
 * the panel and the preferences. The category and project lists go through setters that notify one
 * shared set of observers. The SMS list is only stored, and its first entry becomes the current
 * SMS group.
 */
#include "stores/EntourageComponent.h"

#include "platform/UserDefaults.h"
#include "stores/entourage/CarvelloEntourage.h"
#include "stores/entourage/EntourageScripts.h"

namespace carvello::stores {

void EntourageComponent::setEntourageGroupNamesArray(const QStringList& names)
{
    groupNames_ = names;
    // The call does not say which of the two lists changed, so an observer has to read them back;
    // that is why the member is set first.
    for (const auto& changed : observers_)
        changed();
}

void EntourageComponent::setProjectNamesArray(const QStringList& names)
{
    projectNames_ = names;
    for (const auto& changed : observers_)
        changed();
}

void EntourageComponent::loadEntourageCategories()
{
    // When no categories can be had, value_or leaves the "- No Category -" entry alone in the
    // list.
    setEntourageGroupNamesArray(QStringList{EntourageScripts::kNoCategory}
                                + CarvelloEntourage::entourageCategories().value_or(QStringList()));
}

void EntourageComponent::loadEntourageProjects()
{
    setProjectNamesArray(QStringList{EntourageScripts::kNoProject} + CarvelloEntourage::entourageProjects());
}

void EntourageComponent::loadEntourageSMSCategories()
{
    // A me contact that cannot be read leaves the user's texts as they are.
    const std::pair<QString, QString> own[] = {{QStringLiteral("cvUserName"), CarvelloEntourage::myName()},
                                               {QStringLiteral("cvEmail"), CarvelloEntourage::myEmail()},
                                               {QStringLiteral("cvLocation"), CarvelloEntourage::myLocation()}};
    for (const auto& [key, value] : own) {
        if (!value.isNull())
            ud_.setStringForKey(value, key);
    }
    QStringList list = CarvelloEntourage::entourageCategories().value_or(QStringList());
    // Categories "Work" and "Home" give Work, Home, No Assigned Category, All Contacts; without
    // categories the list is All Contacts alone, so first() below has an entry to return.
    if (!list.isEmpty())
        list << kNoAssignedCategory;
    list << kAllContacts;
    ud_.setStringForKey(list.first(), QStringLiteral("currentSMSGroupName"));
    setSmsGroups(list);
}

} // namespace carvello::stores
