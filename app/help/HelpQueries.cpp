/*
 * Turns the stored settings into what the help feature sends: the parameters of a help request,
 * those of the uninstall survey, and the text and subject of a sample report. The parameter
 * builders return ordered name and value pairs in plain text, and queryText encodes them into the
 * string that HelpAddresses puts behind its "?". Values are read from the settings at the moment
 * of the call, so edits have to be stored before. Only toggleChecks writes a setting; nothing is
 * sent from here.
 */
#include "app/help/HelpQueries.h"

#include "platform/UserDefaults.h"
#include "utilities/Format.h"

#include <QUrl>

namespace carvello::app {

namespace {

QString flag(const platform::UserDefaults& ud, const QString& key)
{
    return ud.boolForKey(key) ? QStringLiteral("1") : QStringLiteral("0");
}

// Turns a null string into an empty one, so that the builders below do not pass on a null for a
// setting without a value.
QString text(const platform::UserDefaults& ud, const QString& key)
{
    const QString value = ud.stringForKey(key);
    return value.isNull() ? QStringLiteral("") : value;
}

QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

// Only the values are encoded, so a key must consist of characters that are valid in a query as
// they stand. A value "a b&c" under the key "request" becomes request=a%20b%26c; its "&" can no
// longer be taken for the start of the next parameter. Other characters are encoded as UTF-8
// bytes, which leaves pure ASCII for fromLatin1.
QString queryText(const QueryParameters& parameters)
{
    QStringList parts;
    for (const auto& [key, value] : parameters)
        parts << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return parts.join(QLatin1Char('&'));
}

QueryParameters helpParameters(const platform::UserDefaults& ud, const QVariantMap& whoAmI)
{
    QString request = text(ud, QStringLiteral("helpRequest"));
    // These marks are replaced before queryText encodes the value, so "A & B?" travels as "A
    // (ampS) B(qm)" with its spaces and brackets handled by the encoding. The other values are not
    // rewritten this way.
    request.replace(QLatin1Char('?'), QStringLiteral("(qm)")).replace(QLatin1Char('&'), QStringLiteral("(ampS)"));
    // A key absent from whoAmI gives an invalid QVariant and so an empty value; the parameter
    // itself is still sent.
    return {{QStringLiteral("name"), whoAmI.value(QStringLiteral("name")).toString()},
            {QStringLiteral("email"), text(ud, QStringLiteral("helpEmail"))},
            {QStringLiteral("location"), whoAmI.value(QStringLiteral("location")).toString()},
            {QStringLiteral("version"), text(ud, QStringLiteral("lastAppVersion"))},
            {QStringLiteral("multi"), flag(ud, QStringLiteral("useMultiDB"))},
            {QStringLiteral("useAB"), flag(ud, QStringLiteral("useAddressBook"))},
            {QStringLiteral("useD"), flag(ud, QStringLiteral("useDaylite"))},
            {QStringLiteral("useE"), flag(ud, QStringLiteral("useEntourage"))},
            {QStringLiteral("useG"), flag(ud, QStringLiteral("useGoogleContacts"))},
            {QStringLiteral("request"), request}};
}

// The order matters: rmParameters pairs these keys by position with the names it sends, while
// toggleChecks merely counts them. A key added, removed or moved here needs the same change in
// that list of names.
const QStringList& surveyReasonKeys()
{
    static const QStringList keys{QStringLiteral("rmWrongFunctionality"), QStringLiteral("rmCouldNotInstall"),
                                  QStringLiteral("rmCouldNotUse"),        QStringLiteral("rmNotUseOften"),
                                  QStringLiteral("rmInconsistent"),       QStringLiteral("rmTooComplicated"),
                                  QStringLiteral("rmTooExpensive"),       QStringLiteral("rmTooCheap")};
    return keys;
}

QueryParameters rmParameters(const platform::UserDefaults& ud)
{
    static const QStringList names{QStringLiteral("func"),   QStringLiteral("install"), QStringLiteral("use"),
                                   QStringLiteral("often"),  QStringLiteral("incon"),   QStringLiteral("tooplex"),
                                   QStringLiteral("tooexp"), QStringLiteral("toocheap")};
    QueryParameters parameters{{QStringLiteral("lastV"), text(ud, QStringLiteral("lastAppVersion"))}};
    // Position 4, for instance, sends rmInconsistent as "incon". The loop runs over the names, so
    // there must be at least as many keys or the index would run past their end.
    for (qsizetype i = 0; i < names.size(); ++i)
        parameters.append({names[i], flag(ud, surveyReasonKeys()[i])});
    parameters.append({QStringLiteral("reason"), text(ud, QStringLiteral("rmImproveText"))});
    parameters.append({QStringLiteral("installText"), text(ud, QStringLiteral("rmInstallText"))});
    parameters.append({QStringLiteral("usageText"), text(ud, QStringLiteral("rmUsageText"))});
    parameters.append({QStringLiteral("sampleText"), text(ud, QStringLiteral("rmSampleText"))});
    parameters.append({QStringLiteral("email"), text(ud, QStringLiteral("rmEmail"))});
    return parameters;
}

// Counts the ticked reasons plus the two free texts that are long enough, and any count above zero
// means there is something to send. With no box ticked, "ok" in rmImproveText leaves the count at
// 0, while "bad" makes it 1. The install and usage texts and the email do not count. The outcome
// is stored on each call, so rmHasData also goes back to false once the answers are cleared.
SurveyState toggleChecks(platform::UserDefaults& ud)
{
    int count = 0;
    for (const QString& key : surveyReasonKeys())
        count += ud.boolForKey(key) ? 1 : 0;
    count += text(ud, QStringLiteral("rmSampleText")).size() > 2 ? 1 : 0;
    count += text(ud, QStringLiteral("rmImproveText")).size() > 2 ? 1 : 0;
    SurveyState state;
    state.hasData = count != 0;
    state.showsSampleTab = ud.boolForKey(QStringLiteral("rmInconsistent"));
    ud.setBoolForKey(state.hasData, QStringLiteral("rmHasData"));
    return state;
}

// Builds the report from the captured text, the result and a context of three blocks: environment,
// settings and stores. Lines are separated by a carriage return alone, so code that splits the
// report must not look for a line feed.
QString sampleReport(const platform::UserDefaults& ud, const QString& originalData, const QString& txtResults,
                     const QString& versionInfo, const CountryLimits& country)
{
    using utilities::format;
    const QString environment = QStringList{
        format("Language = %@", text(ud, QStringLiteral("macLanguage"))),
        format("Country = %@", text(ud, QStringLiteral("macCountry"))),
        format("Mac OS X = %@", text(ud, QStringLiteral("macOS"))),
        format("Carvello Version = %@", versionInfo),
        format("ECount = %i", ud.integerForKey(QStringLiteral("totalEvaluations")))}.join(QLatin1Char('\r'));
    const QString labels = QStringList{QString::number(ud.integerForKey(QStringLiteral("phoneLabel1"))),
                                       QString::number(ud.integerForKey(QStringLiteral("phoneLabel2"))),
                                       QString::number(ud.integerForKey(QStringLiteral("phoneLabel3"))),
                                       QString::number(ud.integerForKey(QStringLiteral("phoneLabel4")))}
                               .join(QLatin1Char(','));
    // The arguments follow the placeholders strictly in order, five texts and then eight integers;
    // a new line in the pattern needs its argument at the same place.
    const QString settings = format(
        "Include Org = %@\rUnlabeled Data = %@\rDoubleNames = %@\rUse AB Phone Formats = %@\rPhoneLabels = %@\r"
        "MinAreaCode = %i\rMaxAreaCode = %i\rMinPhone = %i\rMaxPhone = %i\rMinPostal = %i\rMaxPostalCode = %i\r"
        "MaxWords = %i\rCaseConverstion = %i",
        yesNo(ud.boolForKey(QStringLiteral("evaluateOrgDataTEMP"))),
        ud.integerForKey(QStringLiteral("unlabelledDataUseHome")) == 1 ? QStringLiteral("Home") : QStringLiteral("Work"),
        ud.integerForKey(QStringLiteral("preferDoubleFirstNames")) == 1 ? QStringLiteral("First") : QStringLiteral("Last"),
        yesNo(ud.boolForKey(QStringLiteral("useABPhoneFormats"))), labels, country.minAreaCode, country.maxAreaCode,
        country.minPhoneNumber, country.maxPhoneNumber, country.minPostalCode, country.maxPostalCode,
        ud.integerForKey(QStringLiteral("maxWordsInJobOrOrgName")), ud.integerForKey(QStringLiteral("nameCase")));
    const QString stores = format("AddressBook = %i\rDaylite = %i\rEntourage = %i\rGoogle = %i\r",
                                  ud.boolForKey(QStringLiteral("useAddressBook")) ? 1 : 0,
                                  ud.boolForKey(QStringLiteral("useDaylite")) ? 1 : 0,
                                  ud.boolForKey(QStringLiteral("useEntourage")) ? 1 : 0,
                                  ud.boolForKey(QStringLiteral("useGoogleContacts")) ? 1 : 0);
    return format("Text:\r%@\r\rResult:\r%@\r\rContext:\r%@\r%@\r%@", originalData.isNull() ? QStringLiteral("") : originalData,
                  txtResults.isNull() ? QStringLiteral("") : txtResults, environment, settings, stores);
}

// For a random value of zero or more the number lies between 1 and 999: 0 gives 1, 998 gives 999,
// and 999 starts again at 1.
QString sampleSubject(const QString& installation, int randomValue)
{
    return QStringLiteral("Improving Carvello - sample: %1-%2").arg(installation).arg(randomValue % 999 + 1);
}

} // namespace carvello::app
