#pragma once

#include "engine/AnalysisSettings.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The steps of CarvelloTool::analyzeString and the state they hand on to each other. Internal to
// the engine; tests go through analyzeString.
namespace carvello::model {
class Country;
}

namespace carvello::engine {

class CarvelloTool;

// The result keys formed with one prefix ("home" or "work"): "homeIM", "workAddrDict.city", ...
struct PrefixedKeys {
    QString im;
    QString imType;
    QString url;
    QString email;
    QString phone;
    QString street;
    QString city;
    QString state;
    QString postal;
    QString country;

    static PrefixedKeys forPrefix(const QString& prefix);
};

// One analysis from its settings to its result.
struct AnalysisState {
    AnalysisSettings settings;
    QVariantMap result;
    PrefixedKeys keys;      // the prefix chosen for unlabelled data
    PrefixedKeys otherKeys; // the prefix not chosen
    QStringList rows;       // the text's rows; after the name line, the rows left for the main loop
    qsizetype rowCount = 0; // rows after clean-up or reduction (0 for a text without rows)
    QString workingText;    // the name line
    int addressType = 1;
    bool countryFound = false;   // the country came from the text or from the user
    bool nameRowRemoved = false; // the country step removed the first row, the name line's own
    bool streetFirst = false;    // the first row is a street above its postal line: no name line
    bool vacuumReduced = false;  // addrs was refilled by this analysis
    QStringList workRows;        // rows left for the address steps
};

namespace analysis {

// Step 2: the text cut into rows; false when it gives none.
bool splitIntoRows(CarvelloTool& tool, AnalysisState& a, const QString& text);
// Step 3: country of a text without rows; the whole text is the name line.
void readCountryOfTextWithoutRows(CarvelloTool& tool, AnalysisState& a, const QString& text);
// Step 4: rows cleaned (or reduced in vacuum mode); false when none is left.
bool cleanOrReduceRows(CarvelloTool& tool, AnalysisState& a);
// Step 5: the country row found, written and taken out of the rows.
void detectCountryInRows(CarvelloTool& tool, AnalysisState& a);
// Step 6: name, phone, e-mail, messaging and web address of the first row.
void readNameLine(CarvelloTool& tool, AnalysisState& a);
// True (and noted in the state) when the first row is a street with its number above a postal line
// of the country in force.
bool startsWithStreet(CarvelloTool& tool, AnalysisState& a);
// Hand-over: the rows the main loop visits.
void handOverRows(AnalysisState& a);
// Step 7: every row offered to the recognisers; the unclaimed ones become the work rows.
void classifyRows(CarvelloTool& tool, AnalysisState& a);
// Step 8: repeats dropped, organisation and job taken by their hint words.
void evaluateOrganisationAndJob(CarvelloTool& tool, AnalysisState& a);
// Step 9: a trailing country line dropped, vacuum addresses written.
void removeCountryTraces(CarvelloTool& tool, AnalysisState& a);
// Step 10: the postal address read from the work rows by their number.
void readAddressRows(CarvelloTool& tool, AnalysisState& a);
// Step 11: company flag, suite line and the user's casing.
void assembleResult(CarvelloTool& tool, AnalysisState& a);

// --- Shared by the steps ---------------------------------------------------------------------

// The text under the key; "" when absent.
QString textAt(const QVariantMap& result, const QString& key);
// "notes" becomes the piece, two CRs and the notes so far (the piece alone when there are none).
void prependNote(QVariantMap& result, const QString& piece);
// "slogan" becomes the slogan so far, two CRs and the line (the line alone when there is none).
void appendSloganLine(QVariantMap& result, const QString& line);
// The name parts of parseName written under the name keys (and "org"); false when it found none.
bool writeNameParts(QVariantMap& result, const QVariantMap& parts, bool withOrganisation);
// Stores the country's localeName under the country key; nothing for no country.
void writeCountry(AnalysisState& a, const model::Country* country);
// A diagnostic line of the analysis: while extraction debugging is on and logging is enabled.
void debugLog(const CarvelloTool& tool, const QString& format, const QVariant& value);
// Removes every occurrence of a text taken from data (a country name, a hint word), literally and
// ignoring case.
QString removedIgnoringCase(const QString& text, const QString& what);

} // namespace analysis
} // namespace carvello::engine
