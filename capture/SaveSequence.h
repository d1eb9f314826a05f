#pragma once

#include "capture/StoreAdapter.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

// What the save sequence reaches of the desktop and the panel, filled by the controller.
class SaveSeams {
public:
    virtual ~SaveSeams() = default;
    // Whether Option (Alt) is held now.
    virtual bool isOptionKeyDown() const = 0;
    // Whether the contact panel is on screen.
    virtual bool isPanelVisible() const = 0;
    // Ends editing in the panel; false when a field refuses its value.
    virtual bool commitEditing() = 0;
    virtual void closeCurrentCarvello() = 0;
    // Closes the panel and quits under autoQuit.
    virtual void closeCarvello() = 0;
    // Makes the row table's selected row the current record and updates the panel.
    virtual void manageWindowState() = 0;
    virtual void postRequestAlert(const QString& message, const QString& smallText) = 0;
    virtual void playSound(const QString& name) = 0;
    virtual void appToFrontByIdent(const QString& bundleIdentifier) = 0;
    // Puts the text on the clipboard as plain text.
    virtual void setClipboardText(const QString& text) = 0;
    // Runs a script composed for another program (the envelope key press).
    virtual void executeAppleScript(const QString& source) = 0;
};

// The outputs after the stores: archive, watch folder, post-processing script.
class SaveOutputs {
public:
    virtual ~SaveOutputs() = default;
    virtual void writeArchive(const QVariantMap& record) = 0;
    virtual void watchFolder(const QVariantMap& record) = 0;
    virtual void executeScript(const QVariantMap& record) = 0;
};

// Writes a contact record into the stores its flags choose, in the fixed order Entourage, Address
// Book (with up to three groups), DayLite, Google Contacts, then the archive, watch-folder and
// post-processing outputs, and ends the capture. Rows of tab-separated input are saved row by row
// with one Address Book save after the last row, or to Google Contacts alone as batches.
class SaveSequence {
public:
    SaveSequence(platform::UserDefaults& ud, SaveSeams& seams, SaveOutputs& outputs);
    ~SaveSequence();

    // Adds a store; a store without an adapter answers "not chosen here".
    void addStore(std::unique_ptr<StoreAdapter> adapter);
    StoreAdapter& adapter(Store store);

    // Writes the record into its stores; answers the record of the last store, in the order
    // Entourage, Address Book, DayLite, that gave an identifier, and nothing once a Google Contacts
    // insert was started. Applies useFirstForNickname to the record. Counts totalNewContacts for
    // what is written now; a started insert is counted by its store when it is answered.
    SavedRecord commitData(QVariantMap& record, bool isTabData);

    // The save of the current record, from the panel or in auto-save mode. An auto-save without
    // the panel on screen needs no window to end editing.
    void saveNewCVContact(QVariantMap& record);
    // Saves every row; answers false when the panel refused to end editing.
    bool saveAllTabContacts(QVariantList& rows);
    // Saves the selected rows (indexes into rows) and, under removeTabDataAfterSave, removes them.
    bool saveSelectedItems(QVariantList& rows, QList<int>& selected, QVariantMap& current);
    // Removes the selected rows: none left, the current record becomes empty; otherwise row 0 is
    // selected when nothing is, and that row becomes the current record.
    void removeSelectedItems(QVariantList& rows, QList<int>& selected, QVariantMap& current);

    // The envelope hand-off of the record's longer address.
    void easyEnvelope(const QVariantMap& record);
    // The text the envelope hand-off puts on the clipboard; empty when both addresses are.
    static QString envelopeText(const QVariantMap& record);

    // Set at every commit: the record was analysed again in the panel.
    bool isReExtraction() const { return isReExtraction_; }
    void setIsReExtraction(bool value) { isReExtraction_ = value; }

private:
    bool rowsGoToGoogleAlone() const;
    void saveRows(QVariantList& rows, const QList<int>& indexes);
    void countNew(qlonglong count);

    platform::UserDefaults& ud_;
    SaveSeams& seams_;
    SaveOutputs& outputs_;
    std::vector<std::unique_ptr<StoreAdapter>> adapters_; // by Store order
    bool isReExtraction_ = false;
};

} // namespace carvello::capture
