/*
 * Lays out text by the stored phone formats of the held context, settling empty text and a null
 * context first.
 */
#include "model/PhoneNumberFormatter.h"

#include "model/PhoneFormat.h"

namespace carvello::model {

QString PhoneNumberFormatter::formatAsPhoneNumber(const QString& text) const
{
    if (text.isEmpty())
        return text.isNull() ? QString() : QStringLiteral("");
    if (!context_)
        return text;
    return PhoneFormat::formatPhoneNumberInContext(text, context_);
}

} // namespace carvello::model
