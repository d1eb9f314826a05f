#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace carvello::engine {
class CarvelloTool;
}
namespace carvello::model {
class ManagedObjectContext;
}
namespace carvello::platform {
class UserDefaults;
}

// What the capture reaches outside its own folder, each behind a small interface that the
// controller fills and tests fake.
namespace carvello::capture {

// The extraction engine as the capture uses it.
class ContactAnalyzer {
public:
    virtual ~ContactAnalyzer() = default;
    // The extraction result of one text (empty for a blank one).
    virtual QVariantMap analyzeString(const QString& text) = 0;
    // The locale name of the country in force for the next analysis; "" when there is none.
    virtual QString xCountryLocaleName() const = 0;
};

// The landed engine, or the one the controller holds at the moment of each call (none yet: empty
// results and no country).
class CarvelloToolAnalyzer : public ContactAnalyzer {
public:
    explicit CarvelloToolAnalyzer(engine::CarvelloTool& tool) : tool_([&tool] { return &tool; }) {}
    explicit CarvelloToolAnalyzer(std::function<engine::CarvelloTool*()> tool) : tool_(std::move(tool)) {}
    QVariantMap analyzeString(const QString& text) override;
    QString xCountryLocaleName() const override;

private:
    std::function<engine::CarvelloTool*()> tool_;
};

// Shows a capture: the contact panel. Its window, placement and drawers are the panel's own.
class RecordDisplay {
public:
    virtual ~RecordDisplay() = default;
    // True while the contact panel is on screen.
    virtual bool isPanelVisible() const = 0;
    // Shows the current record in the panel, the source drawer opened when asked, in front.
    virtual void showRecord(bool openSourceDrawer) = 0;
    // Opens the record's marked social profiles in the browser instead of the panel.
    virtual void openSocialViews() = 0;
    // Brings Carvello to the front.
    virtual void bringToFront() = 0;
    // Ends editing in the key window; false when a field refuses to give up.
    virtual bool commitEditing() = 0;
    // The text of the panel's source-data view.
    virtual QString sourceDataText() const = 0;
};

// No panel: nothing is shown and editing always ends.
class NoRecordDisplay : public RecordDisplay {
public:
    bool isPanelVisible() const override { return false; }
    void showRecord(bool) override {}
    void openSocialViews() override {}
    void bringToFront() override {}
    bool commitEditing() override { return true; }
    QString sourceDataText() const override { return {}; }
};

// Saves a capture at once, without the panel (auto-save).
class RecordSaver {
public:
    virtual ~RecordSaver() = default;
    virtual void saveNewCVContact() = 0;
    virtual void saveAllTabContacts() = 0;
};

// Saves nothing.
class NoRecordSaver : public RecordSaver {
public:
    void saveNewCVContact() override {}
    void saveAllTabContacts() override {}
};

// The carrier gateway of a mobile number.
class SmsLookup {
public:
    virtual ~SmsLookup() = default;
    // The gateway text for the number's digits; "" when unknown.
    virtual QString smsValueForPhone(const QString& digits) = 0;
    // Gateway replies that are not addresses.
    virtual QStringList ignoredSMSResponses() const = 0;
};

// Knows no gateway.
class NoSmsLookup : public SmsLookup {
public:
    QString smsValueForPhone(const QString&) override { return QStringLiteral(""); }
    QStringList ignoredSMSResponses() const override { return {}; }
};

// The ten digits a mobile number is looked up by: its decimal digits without a leading "1", the
// first ten of them; "" when fewer than ten remain.
QString smsLookupDigits(const QString& phone);
// Whether a lookup reply is a gateway text: not empty, none of the ignored replies, and without
// "Unknown".
bool isUsableGateway(const QString& gateway, const QStringList& ignored);
// The SMS e-mail address of a mobile number: the same ten digits that were looked up, followed by
// the gateway text; "" when the number has no ten digits or the reply is no gateway.
QString smsEmailAddress(const QString& phone, SmsLookup& lookup);

// A note-flag word and its mode.
struct NoteFlag {
    QString word;
    int mode = 0;
};

// The user's note-flag words.
class NoteFlagSource {
public:
    virtual ~NoteFlagSource() = default;
    virtual QList<NoteFlag> noteFlags() const = 0;
};

// The "trigger" rows of the engine's language in the store.
class StoreNoteFlagSource : public NoteFlagSource {
public:
    StoreNoteFlagSource(std::function<model::ManagedObjectContext*()> context, std::function<QString()> language)
        : context_(std::move(context)), language_(std::move(language))
    {
    }
    QList<NoteFlag> noteFlags() const override;

private:
    std::function<model::ManagedObjectContext*()> context_;
    std::function<QString()> language_;
};

// A fixed list.
class FixedNoteFlagSource : public NoteFlagSource {
public:
    explicit FixedNoteFlagSource(QList<NoteFlag> flags = {}) : flags(std::move(flags)) {}
    QList<NoteFlag> noteFlags() const override { return flags; }
    QList<NoteFlag> flags;
};

// The phone layout of the stored formats ("" for "", the number unchanged when none fits).
using PhoneFormatter = std::function<QString(const QString&)>;
PhoneFormatter storePhoneFormatter(model::ManagedObjectContext* context, const platform::UserDefaults& ud);

// Calls into parts of the controller that live elsewhere; each does nothing (or answers the
// neutral value) until the controller sets it.
struct CaptureHooks {
    // Refreshes the country names of the panel's country menus.
    std::function<void()> loadCountryData;
    // The chosen stores changed: the new record's store flags are read; no store is called.
    std::function<void(const QVariantMap& record)> changeDatabases;
    std::function<void(bool)> setIsMultiDatabase;
    // The Google check before a string or service-file capture; false stops the capture.
    std::function<bool()> googleCheck;
    // Applies the DayLite trigger codes of the original data to the record; answers the text
    // without them.
    std::function<QString(const QString& text)> doDayliteSpecial;
    // The DayLite keyword lists after a reload, and the labels of the contact's extra fields.
    std::function<QVariantList()> contactKeywordArray;
    std::function<QVariantList()> organizationKeywordArray;
    std::function<QStringList()> contactExtraFieldNames;
    // An audible signal.
    std::function<void()> beep;
};

} // namespace carvello::capture
