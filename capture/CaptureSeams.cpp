/*
 * Connects the capture to the engine, the store and the SMS lookup. Engine, context and language
 * are fetched through functions at each call, so they may appear or change later, and a missing
 * engine or context gives an empty result. An SMS address is built by reducing the phone to ten
 * digits, looking those up and testing the reply.
 */
#include "capture/CaptureSeams.h"

#include "engine/CarvelloTool.h"
#include "model/Country.h"
#include "model/PhoneFormat.h"
#include "model/Support.h"
#include "utilities/StringToolkit.h"

namespace carvello::capture {

QVariantMap CarvelloToolAnalyzer::analyzeString(const QString& text)
{
    engine::CarvelloTool* tool = tool_();
    return tool ? tool->analyzeString(text) : QVariantMap();
}

QString CarvelloToolAnalyzer::xCountryLocaleName() const
{
    engine::CarvelloTool* tool = tool_();
    const model::Country* country = tool ? tool->xCountry() : nullptr;
    return country ? country->localeName() : QStringLiteral("");
}

QList<NoteFlag> StoreNoteFlagSource::noteFlags() const
{
    QList<NoteFlag> flags;
    model::ManagedObjectContext* context = context_ ? context_() : nullptr;
    if (!context)
        return flags;
    const QString language = language_ ? language_() : QString();
    for (const model::Support* row :
         model::Support::allForTypeForLanguageInContext(QStringLiteral("trigger"), language, context))
        flags.append({row->stringVal(), static_cast<int>(row->intVal())});
    return flags;
}

QString smsLookupDigits(const QString& phone)
{
    // "+1 (617) 555-1212" gives 16175551212 and then 6175551212. Only one leading 1 is dropped,
    // and digits after the tenth, such as an extension, are cut.
    QString digits = utilities::extractDigits(phone);
    if (digits.startsWith(u'1'))
        digits.remove(0, 1);
    return digits.size() < 10 ? QStringLiteral("") : digits.left(10);
}

bool isUsableGateway(const QString& gateway, const QStringList& ignored)
{
    return !gateway.isEmpty() && !ignored.contains(gateway) && !gateway.contains(QLatin1String("Unknown"));
}

QString smsEmailAddress(const QString& phone, SmsLookup& lookup)
{
    const QString digits = smsLookupDigits(phone);
    if (digits.isEmpty())
        return QStringLiteral("");
    const QString gateway = lookup.smsValueForPhone(digits);
    return isUsableGateway(gateway, lookup.ignoredSMSResponses()) ? digits + gateway : QStringLiteral("");
}

PhoneFormatter storePhoneFormatter(model::ManagedObjectContext* context, const platform::UserDefaults& ud)
{
    // The context pointer is copied and the settings are held by reference, so both must outlive
    // the returned function.
    return [context, &ud](const QString& phone) {
        if (phone.isEmpty())
            return QStringLiteral("");
        if (!context)
            return phone;
        return model::PhoneFormat::formatPhoneNumberInContext(phone, context, ud);
    };
}

} // namespace carvello::capture
