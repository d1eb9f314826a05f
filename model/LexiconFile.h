#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace carvello::model {

class ManagedObjectContext;

// The lexicon file: one language's titles, suffixes and lexicon words as UTF-8 text, TAB-separated
// fields, every line ended by a CR. The header line is "type\tlanguageCode\tlong\tshort"; title and
// suffix rows are "kind, language, word"; lexicon rows "kind, language, stringVal, code, intVal,
// subType".
namespace LexiconFile {

// "type\tlanguageCode\tlong\tshort" (without its CR).
QString headerLine();

// The lexicon file of the language: the header, the titles and suffixes with a non-empty word,
// then the rows of the kinds company, job, street, name, address, email, phone, url and trigger,
// each group ascending by word. An absent code is written as "". The header alone without a context.
QString exportTextForLanguageInContext(const QString& language, ManagedObjectContext* context);

// A trigger word with its mode, read from a "noteFlag" word whose mode is written as a prefix:
// "-" mode 1, "%@-" 2, "%@" 4, "%DCC@" 5, "%DCC#" 6, "%DCK@" 7, "%DCK#" 8, "%DOC@" 9, "%DOC#" 10,
// "%DOK@" 11, "%DOK#" 12 (the prefix removed); any other word stays whole with mode 3. Only the
// word's first characters are tested (none of a one-character word, one of two, three of three to
// five, five of longer words), so "%DCC@" alone stays whole.
struct TriggerWord {
    QString word;
    int mode = 3;
};
TriggerWord triggerWordFromNoteFlag(const QString& word);

// The archive name of a processed file: "<name without its extension>_<yyyy-MM-dd HH-mm-ss Z>_<n>.zip",
// with the zone as "+hhmm" / "-hhmm".
QString archiveName(const QString& fileName, const QDateTime& when, int number);

// Reads lexicon files into a context, storing the rows it lacks. One importer serves one import
// run, so that the labels it could not convert are collected over all its files.
class LexiconImporter {
public:
    // `internal`: the files are the backup (sources "userData" for lexicon rows, "dataBootstrap"
    // for titles and suffixes) rather than the user's own files ("userImportFile").
    LexiconImporter(ManagedObjectContext* context, bool internal);

    // Stores the rows of a lexicon file's text that the context lacks. Lines with fewer than three
    // fields, the header and lines of unknown kinds are skipped.
    void importText(const QString& text);

    // The words of "label" rows that were neither a phone label nor stored under any kind, in the
    // order they were met.
    QStringList unconvertedLabels() const { return unconvertedLabels_; }

private:
    void importFields(const QStringList& fields);
    void storeSupportRow(const QStringList& fields, bool fourFieldCode);
    void convertLabel(const QStringList& fields);
    void convertNoteFlag(const QStringList& fields);
    void storeGenderRow(const QStringList& fields);
    void insertSupport(const QString& kind, const QString& language, const QString& word, const QVariantMap& extra);

    ManagedObjectContext* context_;
    QString supportSource_;
    QString genderSource_;
    QStringList unconvertedLabels_;
};

// The text of the report of unconverted labels: its heading, then each word followed by a CR.
QString unconvertedLabelsReport(const QStringList& words);

} // namespace LexiconFile
} // namespace carvello::model
