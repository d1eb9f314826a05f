#pragma once

#include "stores/TaskStoreAdapter.h"
#include "stores/daylite/DayliteRecordBuilders.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

class CarvelloDayLite;
class DayliteComponent;

// The outcome of saving one record to DayLite.
struct DayliteSaveResult {
    enum class Outcome {
        Created,  // a contact (key given) or an organisation (no key) was made, every step done
        Opened,   // a match was found and opened in DayLite; nothing made
        Cancelled, // the user cancelled at the match dialog; nothing made
        Failed,   // DayLite made nothing, or a step failed
    };
    Outcome outcome = Outcome::Failed;
    QString contactID; // the new contact's key in decimal; "" otherwise
};

// Saving a record to DayLite: the organisation looked up by name, a person searched by e-mail,
// phone and name as the settings ask, the match dialog, then the record builders and the link to
// an existing organisation. Also the DayLite tasks of the to-dos.
class DayliteSave {
public:
    DayliteSave(CarvelloDayLite& adapter, const platform::UserDefaults& ud) : adapter_(adapter), ud_(ud), builders_(adapter, ud) {}

    DayliteSaveResult updateDayliteCV(const QVariantMap& record);
    // The match dialog: 1000, 1001 or 1002 for the first, second or third button.
    int showAlertMsgWithSmallMsgIsContact(const QString& message, const QString& smallMessage, bool isContact);
    // The new task's key in decimal; "-1" when the script failed or a value is not a number.
    QString createDayliteTask(const QVariantMap& task);

    // The name search text: with the beginning search each name part is cut to charCount - 1
    // characters and ends in "*"; the whole-name search takes the parts as they are.
    static QString nameSearchText(const QString& first, const QString& last, bool wholeNames, int charCount);

private:
    QVariantMap duplicateHit(const QVariantMap& record);
    DayliteSaveResult created(const BuildResult& built, bool isPerson);
    void openInDaylite(const QVariantMap& identifier);

    CarvelloDayLite& adapter_;
    const platform::UserDefaults& ud_;
    DayliteRecordBuilders builders_;
};

// DayLite's tasks for the to-dos, through the component the function answers (none yet: not
// connected).
class DayliteTaskStore final : public TaskStoreAdapter {
public:
    DayliteTaskStore(std::function<DayliteComponent*()> component, const platform::UserDefaults& ud)
        : component_(std::move(component)), ud_(ud)
    {
    }
    QString storeName() const override { return QStringLiteral("DayLite"); }
    // The key, in decimal, of DayLite's first task category of that name; "0" when none.
    QVariant taskCategoryIdForName(const QString& name) override;
    Created createTask(const QVariantMap& task) override;
    void openTask(const QVariant& identifier) override;

private:
    std::function<DayliteComponent*()> component_;
    const platform::UserDefaults& ud_;
};

} // namespace carvello::stores::daylite
