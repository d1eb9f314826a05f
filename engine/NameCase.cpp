#include "engine/NameCase.h"

#include "platform/UserDefaults.h"
#include "utilities/CaseMapping.h"

#include <array>

namespace carvello::engine {

namespace {

enum class Applies { Always, WhenLower, WhenUpper, WhenLowerOrUpper, Never };

// Rows: nameCase 1 (upper), 2 (capitalised), 3 (lower); columns: nameCaseRule 0 to 3. Upper-casing
// upper-case text or lower-casing lower-case text changes nothing, hence the "never" cells.
constexpr std::array<std::array<Applies, 4>, 3> kCaseTable{{
    {Applies::Always, Applies::WhenLower, Applies::Never, Applies::WhenLower},
    {Applies::Always, Applies::WhenLower, Applies::WhenUpper, Applies::WhenLowerOrUpper},
    {Applies::Always, Applies::Never, Applies::WhenUpper, Applies::WhenUpper},
}};

bool applies(Applies rule, const QString& text)
{
    switch (rule) {
    case Applies::Always:
        return true;
    case Applies::WhenLower:
        return text == text.toLower();
    case Applies::WhenUpper:
        return text == text.toUpper();
    case Applies::WhenLowerOrUpper:
        return text == text.toLower() || text == text.toUpper();
    case Applies::Never:
        return false;
    }
    return false;
}

QString changed(qlonglong nameCase, const QString& text)
{
    switch (nameCase) {
    case 1:
        return text.toUpper();
    case 2:
        return utilities::capitalizedString(text);
    case 3:
        return text.toLower();
    }
    return text;
}

} // namespace

QString desiredCase(const QString& text, qlonglong nameCase, qlonglong nameCaseRule)
{
    if (text.isNull())
        return {};
    if (text.size() <= 3)
        return text;
    if (nameCaseRule < 0 || nameCaseRule > 3 || nameCase < 1 || nameCase > 3)
        return text;
    if (!applies(kCaseTable[nameCase - 1][nameCaseRule], text))
        return text;
    return changed(nameCase, text);
}

QString desiredCase(const QString& text, const platform::UserDefaults& defaults)
{
    // A setting is read only when its answer can matter (each read costs a locked lookup, and this
    // runs for every field of every analysis); the rule only when a case is asked for.
    if (text.isNull() || text.size() <= 3)
        return text;
    const qlonglong nameCase = defaults.integerForKey(nameCaseKey);
    if (nameCase < 1 || nameCase > 3)
        return text;
    return desiredCase(text, nameCase, defaults.integerForKey(nameCaseRuleKey));
}

} // namespace carvello::engine
