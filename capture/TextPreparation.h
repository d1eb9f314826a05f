#pragma once

#include "capture/CaptureSeams.h"

#include <QString>
#include <QStringList>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

class ContactRecord;
class ResultApplication;

// A captured text made uniform: LF, CR LF, U+2028 and " * " become CR, the edges lose line
// breaks, tabs and spaces, no-break spaces become spaces.
QString normalizeCapturedText(const QString& text);

// The text without its note-flag parts, and the flagged note with the new parts in front.
struct FlaggedNoteCut {
    QString text;
    QString flaggedNote;
};
// Applies the note-flag words (sorted by word, descending) in three passes: modes 0, 1 and 3, then
// 2 and 4, then 13 and 14. Words match ignoring case and literally.
FlaggedNoteCut cutNoteFlags(const QString& text, QList<NoteFlag> flags, const QString& flaggedNote);

// Every ":\n", ": \n", ":\r" and ": \r" made ": ".
QString joinLabels(const QString& text);

// Whether a prepared text is one contact or rows, and the text or rows to analyse.
struct RowsVerdict {
    bool rows = false;
    bool byRecordDelimiter = false;
    QString text;        // one contact: the text to analyse
    QStringList rowTexts; // rows: the row texts, delimiters made tabs
};
// By the user's record delimiter when the text holds it; else by the count of delimiters (tabs,
// else quote-comma-quote forms, else comma-space, else comma) against line breaks. Comma-separated
// text needs three lines or more with the same count on every line before it counts as rows.
RowsVerdict decideRows(const QString& text, const QString& recordDelimiter);

// The text preparation and the dispatch of every capture: normalises the text, starts a new
// record, cuts out the DayLite codes and note flags, decides between one contact and rows, has
// the result applied and shows the record or saves it at once.
class TextPreparation {
public:
    TextPreparation(platform::UserDefaults& ud, ContactRecord& record, ResultApplication& application,
                    const NoteFlagSource& noteFlags, RecordDisplay& display, RecordSaver& saver, CaptureHooks& hooks);

    void preflightPanelString(const QString& text);
    QString extractFlaggedNote(const QString& text);
    void carvelloWithClipText(const QString& text);
    // The panel's source text analysed again; nothing when the panel keeps editing.
    void reextract();

    // The status menu's mode switches: the new state and the menu item's title.
    struct ModeToggle {
        bool on = false;
        QString title;
    };
    ModeToggle toggleAutoSaveMode();
    ModeToggle toggleVacuumMode();
    ModeToggle toggleZapMode();

private:
    ModeToggle toggle(const QString& key, const QString& name, bool reextractWhenOpen);

    platform::UserDefaults& ud_;
    ContactRecord& record_;
    ResultApplication& application_;
    const NoteFlagSource& noteFlags_;
    RecordDisplay& display_;
    RecordSaver& saver_;
    CaptureHooks& hooks_;
};

} // namespace carvello::capture
