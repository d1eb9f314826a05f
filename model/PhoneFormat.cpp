/*
 * Lays a phone number out by picking among the layouts stored in a context. The number is first
 * reduced to its keypad form, whose length selects the candidate layouts. literalDigitsFit then
 * rejects those whose fixed digits disagree with the number, the one with the fewest "#" is
 * chosen, and fill writes the keypad characters into it. When no layout can be used, the number
 * comes back as it was given. The digitCount stored with a layout must equal its number of slots,
 * literal digits included, because the fetch selects by that column alone.
 */
#include "model/PhoneFormat.h"

#include "model/Country.h"
#include "model/ManagedObjectContext.h"
#include "model/TemplateFetch.h"
#include "platform/UserDefaults.h"
#include "utilities/KeypadForm.h"
#include "utilities/Log.h"

namespace carvello::model {

EntityDescription PhoneFormat::entityDescription()
{
    EntityDescription entity =
        baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new PhoneFormat); });
    // The index on digitCount serves the numDigits template, which compares that column each time
    // a number is laid out.
    entity.attribute(InitialCharacterSlot, QStringLiteral("initialCharacter"), AttributeType::Text)
        .attribute(FormattingStringSlot, QStringLiteral("formattingString"), AttributeType::Text)
        .attribute(DigitCountSlot, QStringLiteral("digitCount"), AttributeType::Integer)
        .index(QStringLiteral("PhoneFormat_digitCount"), QStringLiteral("\"digitCount\""));
    return entity;
}

QList<FetchRequestTemplate> PhoneFormat::fetchRequestTemplates()
{
    // Insertion order decides ties between formats of the same length.
    return {{QStringLiteral("numDigits"), entityName(), QStringLiteral("\"digitCount\" = :numDigits"), {}}};
}

QList<PhoneFormat*> PhoneFormat::allInContext(ManagedObjectContext* context)
{
    return castList<PhoneFormat>(CarvelloManagedObject::allInContext(entityName(), context));
}

namespace {

using namespace Qt::StringLiterals;

bool isDigitSlot(QChar c)
{
    // Only the ASCII digits count; QChar::isDigit would also accept digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// True when every literal digit of the layout is the number's character at its slot.
bool literalDigitsFit(const QString& layout, const QString& number)
{
    qsizetype slot = 0;
    for (QChar c : layout) {
        if (c == u'#') {
            ++slot;
        } else if (isDigitSlot(c)) {
            // A number too short to reach the slot rules the layout out before number[slot] is
            // read.
            if (slot >= number.size() || number[slot] != c)
                return false;
            ++slot;
        }
    }
    return true;
}

// The keypad characters in the layout's slots; literal characters are copied, and one that equals
// the keypad character at its slot also takes that character, so present separators line up.
QString fill(const QString& layout, const QString& keypad)
{
    // With layout "1 (###) ###-####" and keypad form "18005551234", the literal 1 equals the first
    // character and moves on to slot 1, the hashes take the other ten characters, and the result
    // is "1 (800) 555-1234".
    QString result;
    result.reserve(layout.size());
    qsizetype slot = 0;
    for (QChar c : layout) {
        if (c == u'#') {
            if (slot < keypad.size())
                result.append(keypad[slot]);
            ++slot;
        } else {
            if (slot < keypad.size() && c == keypad[slot])
                ++slot;
            result.append(c);
        }
    }
    return result;
}

} // namespace

QString PhoneFormat::formatPhoneNumberInContext(const QString& number, ManagedObjectContext* context,
                                                const platform::UserDefaults& settings)
{
    // Null is tested before empty because isEmpty is also true for a null text, and the two give
    // different results.
    if (number.isNull())
        return {};
    if (number.isEmpty())
        return u""_s;
    if (!context)
        return number;
    // Without a US country in the context, the lengths keep their default values.
    utilities::KeypadLengths lengths;
    if (const Country* us = Country::lookupByISOInContext(u"US"_s, context))
        lengths = {us->minAreaCode(), us->minPhoneNumber()};
    const QString keypad = utilities::keypadForm(number, lengths, settings.stringForKey(u"defaultAreaCode"_s));
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(
        context, u"numDigits"_s, {{u"numDigits"_s, static_cast<qlonglong>(keypad.size())}});
    if (fetch.templateMissing)
        utilities::Log::logAlways(utilities::format(u"Exception: %@ "_s, fetch.result.error.message));
    // The error stays a null variant for an empty result and for a missing template, whose message
    // has already been logged above.
    if (!fetch.result.ok || fetch.result.objects.isEmpty()) {
        // The number is a contact value: it goes to the log only with diagnostics on.
        const QVariant error = fetch.result.ok || fetch.templateMissing ? QVariant() : fetch.result.error.description();
        if (!fetch.result.ok)
            utilities::Log::logAlways(utilities::format(u"NumberString = %@"_s, error));
        else
            utilities::Log::diagnostic(u"NumberString = %@"_s, error);
        utilities::Log::diagnostic(u"NumberString = %@ --> resultArray = ; & error#:%i  userInfo:%@"_s, number,
                                   fetch.result.error.code, fetch.result.error.message);
        return number;
    }

    const PhoneFormat* chosen = nullptr;
    qsizetype fewestSlots = 0;
    for (CarvelloManagedObject* object : fetch.result.objects) {
        const auto* format = static_cast<const PhoneFormat*>(object);
        const QString layout = format->formattingString();
        if (!literalDigitsFit(layout, number))
            continue;
        const qsizetype hashes = layout.count(u'#');
        // The strict comparison keeps the first fetched of two equals. For "18005551234", the
        // layout "1 (###) ###-####" with 10 hashes beats "###########" with 11, so the layout with
        // more fixed digits wins.
        if (!chosen || hashes < fewestSlots) {
            chosen = format;
            fewestSlots = hashes;
        }
    }
    if (!chosen)
        return number;
    return fill(chosen->formattingString(), keypad);
}

} // namespace carvello::model
