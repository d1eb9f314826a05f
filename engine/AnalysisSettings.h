#pragma once

#include <QString>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::engine {

// Settings that the capture code and the contact panel write for the engine to read.
namespace CaptureSetting {
// Bool: reduce the text to its contact rows and address blocks; no name line.
inline const QString vacuumMode = QStringLiteral("vacuumMode");
// Bool: the rest of a row goes with the token found in it.
inline const QString zapMode = QStringLiteral("zapMode");
// Bool: the user chose the country in the panel (handed over with setXCountry); no detection.
inline const QString manualCountryAssigned = QStringLiteral("manualCountryAssigned");
// Bool: take organisation names and job titles from the rows by their hint words.
inline const QString evaluateOrgDataTEMP = QStringLiteral("evaluateOrgDataTEMP");
// Integer: 1 takes the organisation before the job title, any other value the title first.
inline const QString orgNameBeforeTitleTEMP = QStringLiteral("orgNameBeforeTitleTEMP");
} // namespace CaptureSetting

// The other settings an analysis reads.
namespace AnalysisSettingKey {
inline const QString totalEvaluations = QStringLiteral("totalEvaluations");         // integer, +1 per analysis
inline const QString unlabelledDataUseHome = QStringLiteral("unlabelledDataUseHome"); // 1: prefix "home"
inline const QString tabDataUse2NameFields = QStringLiteral("tabDataUse2NameFields"); // 2: join two name fields
inline const QString maxWordsInJobOrOrgName = QStringLiteral("maxWordsInJobOrOrgName");
inline const QString isDebug = QStringLiteral("isDebug");
inline const QString debugCountryName = QStringLiteral("debugCountryName"); // a country code or name
inline const QString interpret800 = QStringLiteral("interpret800");
} // namespace AnalysisSettingKey

// The settings of one analysis, read once at its start so that every step sees the same values.
struct AnalysisSettings {
    bool useHomePrefix = false;        // unlabelledDataUseHome is exactly 1
    bool evaluateOrgData = false;      // evaluateOrgDataTEMP
    bool organisationFirst = false;    // orgNameBeforeTitleTEMP is exactly 1
    bool joinTwoNameFields = false;    // tabDataUse2NameFields is exactly 2
    bool vacuumMode = false;
    bool zapMode = false;
    quint64 maxWordsInJobOrOrgName = 0; // compared unsigned: a negative setting allows any count
    bool manualCountryAssigned = false;
    bool isDebug = false;
    QString debugCountryName;
    bool interpret800 = false;

    // The snapshot of the given settings (absent keys read as NO, 0 or the null text).
    static AnalysisSettings read(const platform::UserDefaults& defaults);
};

// Adds one to totalEvaluations (in memory at once; the file is written in the background).
void countEvaluation(platform::UserDefaults& defaults);

} // namespace carvello::engine
