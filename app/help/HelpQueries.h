#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

using QueryParameters = QList<std::pair<QString, QString>>;

// "key=value" joined by "&", each value percent-encoded on its own (UTF-8, everything but the
// unreserved characters), so a typed "&", "=" or "#" stays inside its value.
QString queryText(const QueryParameters& parameters);

// The help request's parameters in the server's order: name, email, location, version, multi,
// useAB, useD, useE, useG, request (its "?" sent as "(qm)", its "&" as "(ampS)").
QueryParameters helpParameters(const platform::UserDefaults& ud, const QVariantMap& whoAmI);

// The uninstall survey's parameters: lastV, the eight reasons as "1"/"0", the five texts.
QueryParameters rmParameters(const platform::UserDefaults& ud);

// The survey's reason boxes, in the query's order.
const QStringList& surveyReasonKeys();

// The survey's state after a box or a text changed: whether it holds anything to send (written to
// rmHasData), and whether the sample-text tab is to be shown (rmInconsistent ticked).
struct SurveyState {
    bool hasData = false;
    bool showsSampleTab = false;
};
SurveyState toggleChecks(platform::UserDefaults& ud);

// What the sample report tells of the current country's limits.
struct CountryLimits {
    int minAreaCode = 0, maxAreaCode = 0, minPhoneNumber = 0, maxPhoneNumber = 0, minPostalCode = 0, maxPostalCode = 0;
};

// The sample report: the captured text, the last extraction result, the environment, the
// extraction settings and the chosen stores, in the maker's layout (lines end in "\r").
QString sampleReport(const platform::UserDefaults& ud, const QString& originalData, const QString& txtResults,
                     const QString& versionInfo, const CountryLimits& country);

// The sample mail's subject: "Improving Carvello - sample: <installation>-<1 to 999>".
QString sampleSubject(const QString& installation, int randomValue);

} // namespace carvello::app
