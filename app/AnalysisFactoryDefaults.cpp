/*
 * Builds a fresh map of default settings: the platform's address-slot labels first, then the fixed
 * values of the analysis on top.
 */
#include "app/AnalysisFactoryDefaults.h"

#include "platform/AddressLabels.h"

namespace carvello::app {

QVariantMap analysisFactoryDefaults()
{
    QVariantMap values = platform::addressSlotLabelDefaults();
    // insert replaces the value of a key already present, so a value set from here on wins over a
    // platform label of the same name.
    values.insert(QStringLiteral("unlabelledDataUseHome"), 0);
    values.insert(QStringLiteral("maxWordsInJobOrOrgName"), 5);
    values.insert(QStringLiteral("tabDataUse2NameFields"), 1);
    values.insert(QStringLiteral("phoneLabel1"), 3);
    values.insert(QStringLiteral("phoneLabel2"), 2);
    values.insert(QStringLiteral("phoneLabel3"), 4);
    values.insert(QStringLiteral("phoneLabel4"), 0);
    values.insert(QStringLiteral("interpret800"), true);
    values.insert(QStringLiteral("evaluateOrgDataTEMP"), true);
    values.insert(QStringLiteral("orgNameBeforeTitleTEMP"), 0);
    values.insert(QStringLiteral("nameCase"), 0);
    values.insert(QStringLiteral("useDefaultCountry"), false);
    values.insert(QStringLiteral("minPostalLength"), 3);
    return values;
}

} // namespace carvello::app
