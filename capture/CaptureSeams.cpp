#include "capture/CaptureSeams.h"

#include "engine/CarvelloTool.h"
#include "model/Country.h"
#include "model/PhoneFormat.h"
#include "model/Support.h"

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

PhoneFormatter storePhoneFormatter(model::ManagedObjectContext* context, const platform::UserDefaults& ud)
{
    return [context, &ud](const QString& phone) {
        if (phone.isEmpty())
            return QStringLiteral("");
        if (!context)
            return phone;
        return model::PhoneFormat::formatPhoneNumberInContext(phone, context, ud);
    };
}

} // namespace carvello::capture
