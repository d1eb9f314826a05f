#pragma once

#include <QString>

namespace carvello::platform {
class UserDefaults;
}

// The user's preferred casing of names, job titles, organisations, streets and cities.
namespace carvello::engine {

// Settings read by desiredCase.
inline const QString nameCaseKey = QStringLiteral("nameCase");         // 1 upper, 2 capitalised, 3 lower, other none
inline const QString nameCaseRuleKey = QStringLiteral("nameCaseRule"); // 0 always, 1 lower-case text, 2 upper-case text, 3 either

// The text in the casing that nameCase asks for (capitalised as utilities::capitalizedString),
// when nameCaseRule lets it apply to this text: a text equal to its lower-case form counts as lower
// case, one equal to its upper-case form as upper case, one without letters as both. A text of at
// most 3 characters, or a rule outside 0 to 3, comes back unchanged; "" gives "", null stays null.
QString desiredCase(const QString& text, qlonglong nameCase, qlonglong nameCaseRule);

// The same with both settings read from the given user defaults (absent reads as 0).
QString desiredCase(const QString& text, const platform::UserDefaults& defaults);

} // namespace carvello::engine
