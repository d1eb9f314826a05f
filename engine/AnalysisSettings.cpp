/*
 * Copies the settings of one analysis out of the user defaults into a plain struct, and keeps a
 * running total of analyses in the same store.
 */
#include "engine/AnalysisSettings.h"

#include "platform/UserDefaults.h"

namespace carvello::engine {

AnalysisSettings AnalysisSettings::read(const platform::UserDefaults& defaults)
{
    AnalysisSettings s;
    s.useHomePrefix = defaults.integerForKey(AnalysisSettingKey::unlabelledDataUseHome) == 1;
    s.evaluateOrgData = defaults.boolForKey(CaptureSetting::evaluateOrgDataTEMP);
    s.organisationFirst = defaults.integerForKey(CaptureSetting::orgNameBeforeTitleTEMP) == 1;
    // Only a stored 2 turns this on; 0, 1 and an absent key all leave it false, just as only a
    // stored 1 counts for the two integer settings above.
    s.joinTwoNameFields = defaults.integerForKey(AnalysisSettingKey::tabDataUse2NameFields) == 2;
    s.vacuumMode = defaults.boolForKey(CaptureSetting::vacuumMode);
    s.zapMode = defaults.boolForKey(CaptureSetting::zapMode);
    s.maxWordsInJobOrOrgName = static_cast<quint64>(defaults.integerForKey(AnalysisSettingKey::maxWordsInJobOrOrgName));
    s.manualCountryAssigned = defaults.boolForKey(CaptureSetting::manualCountryAssigned);
    s.isDebug = defaults.boolForKey(AnalysisSettingKey::isDebug);
    s.debugCountryName = defaults.stringForKey(AnalysisSettingKey::debugCountryName);
    s.interpret800 = defaults.boolForKey(AnalysisSettingKey::interpret800);
    return s;
}

void countEvaluation(platform::UserDefaults& defaults)
{
    // An absent total reads as 0, so the first call stores 1.
    const qlonglong total = defaults.integerForKey(AnalysisSettingKey::totalEvaluations);
    defaults.setIntegerForKey(total + 1, AnalysisSettingKey::totalEvaluations);
}

} // namespace carvello::engine
