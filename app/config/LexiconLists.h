#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {
class CarvelloDataLayer;
class CarvelloManagedObject;
class ManagedObjectContext;
} // namespace carvello::model

namespace carvello::app {

// One editable list of the configuration window, known by the tag of its table.
struct LexiconList {
    enum class Entity { Gender, Support, State };

    int tag = 0;
    QString name;        // "titles", "organisation hints", ...
    Entity entity = Entity::Support;
    QString type;        // the row type: "title", "company", ...; "" for states
    QString placeholder; // the word of a row added by hand
    int addButtonTag = 0; // the add-label button of the label lists; 0 for the others
};

// The twelve lists, tags 400 to 411.
const QList<LexiconList>& lexiconLists();
// The list of the tag; nullptr for a tag outside 400 to 411.
const LexiconList* lexiconListForTag(int tag);
// The label list an add-label button (200, 210, 220, 230, 240) adds to; nullptr for another tag.
const LexiconList* lexiconListForAddButton(int buttonTag);

// A file the lexicon and states tables take: named ".csv", ".txt" or ".tab" (any case).
bool isAcceptedLexiconFile(const QString& path);

// What a drop on a table did.
struct LexiconDrop {
    bool accepted = false;   // a file of an accepted kind was there
    QString fileName;        // the file imported (the first accepted one)
    bool readable = true;    // false when the file could not be read
    QList<model::CarvelloManagedObject*> added; // the new rows
    QList<qsizetype> skippedLines; // line numbers of lines without a word (states: without code and name)
    // One line for the user: what was imported, which lines were skipped.
    QString summary() const;
};

// The lexicon lists behind the configuration window's tables: their rows in the lexicon language
// (states: of the States tab's country), adding a row by hand, removing the selected rows,
// imports of dropped files, and the lexicon's export and mails. Nothing here saves: the window's
// commit does.
class LexiconLists {
public:
    // `stateCountry` names the country of the States tab (the Location pane's selStateCountry).
    LexiconLists(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                 std::function<QString()> stateCountry);

    model::ManagedObjectContext* context() const;

    // The language of new rows and of the tables: the debug language while "isDebug" is set,
    // else the current locale's.
    QString lexiconLanguage() const;
    // The code of the lexicon language with that display name; "" when none has it.
    QString languageCodeForName(const QString& name) const;

    // The rows a table shows, ascending by word (states by name); empty for another tag.
    QList<model::CarvelloManagedObject*> rows(int tag) const;
    // The row's text in a column: "stringVal", "code" or "name".
    static QString rowText(const model::CarvelloManagedObject* row, const QString& column);
    static void setRowText(model::CarvelloManagedObject* row, const QString& column, const QString& text);

    // addTitle:, addSuffix:, addOrgHint:, ... addState: by the table's tag: the new row, with
    // source "ManualUserEntry"; nullptr for another tag.
    model::CarvelloManagedObject* addRow(int tag);
    // addIgnoreLabel: by the button's tag; nullptr for another tag.
    model::CarvelloManagedObject* addIgnoreLabel(int buttonTag);
    // The remove operations: deletes the selected rows (a title or suffix without a word too);
    // answers how many.
    int removeRows(int tag, const QList<model::CarvelloManagedObject*>& selected);

    // The drop of files on a table: only the first accepted file is imported, by the tag.
    LexiconDrop importDroppedFiles(int tag, const QStringList& paths);

    // The lexicon file text, as exported.
    QString exportHintString() const;
    // Writes it to "CarvelloHintExport.txt" in the folder (the Desktop unless given), UTF-8,
    // atomically; false when it could not be written.
    bool exportHintsToFile(const QString& folder = QString()) const;
    // Puts it on the clipboard as tab-separated and as plain text.
    void exportHintsToClipboard() const;
    // The bodies of the two mails to the maker.
    QString hintsMailBody() const;
    QString statesMailBody() const;
    // Opens the mails in the user's mail program, addressed to the support address.
    void sendCarvelloHints(const QString& supportAddress) const;
    void sendCarvelloStates(const QString& supportAddress) const;

private:
    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    std::function<QString()> stateCountry_;
};

} // namespace carvello::app
