#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "utilities/Format.h"

namespace carvello::capture {

// What carries one capture from its source through the preparation and the analysis to the
// panel or the save: the record being captured and the texts and context around it. One per
// application; the capture components share it, the panel and the save read and clear it.
struct CaptureState {
    QVariantMap currentCVContact;     // the record being captured, shown or saved

    // Text description of the last extraction result; only the trace reads it.
    QString txtResults() const { return lastResult.isValid() ? utilities::describe(lastResult) : QString(); }

    bool extractionDebugging = false; // Caps Lock was held when the capture started
    bool isTabData = false;           // the capture is rows of tab-separated data
    QStringList tabDataRowStringsArray; // the row texts of a tab-data capture
    QVariantList tabDataArray;        // one record per analysed row, in row order
    QVariant lastResult;              // the last extraction result (described only when read)
    QString expressPastedString;      // the prepared text analysed for a single contact
    QVariantMap socialDictionary;     // social profile addresses of this capture
    QString originalData;             // the captured text after normalisation (edges trimmed)
    QString sourceData;               // the text that may be appended to the notes
    QString citationData;             // the citation of the source document
    QString sourceBID;                // identifier of the application the text came from
    QString augmentedEmailAddress;    // e-mail address from the sender line of a citation
    QString flaggedNote;              // text cut out of the capture by a note-flag word
    QString sourceAttr;               // display copy of the source text
    QString appendixAttr;             // display copy of the flagged note
    bool notesIncludeCreateDate = false;
    bool notesIncludeDefaultNote = false;
    bool notesIncludeSourceData = false;
    bool notesIncludeCitation = false;
    bool doSafari = false;            // a social profile of the record is marked to be opened
    bool contactPanelIsOpen = false;  // the panel shows a capture (the panel clears it on close)
    bool isReExtraction = false;      // keep the flagged note of the previous analysis

    // How the panel's note toggles and e-mail fields stand after the last capture.
    bool includeDefaultNoteEnabled = false;
    bool includeSourceDataEnabled = false;
    bool includeCitationEnabled = false;
    bool homeEmailFromCitation = false; // shown in red: taken from the citation's sender
    bool workEmailFromCitation = false;

    // The setter's trimming of the original data.
    void setOriginalData(const QString& text);
};

} // namespace carvello::capture
