#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {

// A layout for phone numbers such as "(###) ###-####" (entity "PhoneFormat").
class PhoneFormat : public CarvelloBase {
public:
    enum Slot {
        InitialCharacterSlot = BaseSlotCount,
        FormattingStringSlot,
        DigitCountSlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("PhoneFormat"); }
    static EntityDescription entityDescription();
    // "numDigits" (`numDigits`): the formats of that digit count, in the order they were made.
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    // One character: the layout's first when that is "#", "+" or "1", else its second.
    QString initialCharacter() const { return text(InitialCharacterSlot); }
    void setInitialCharacter(const QString& value) { setText(InitialCharacterSlot, value); }
    // Every "#" is a digit slot; other characters are copied, digits also fill a slot.
    QString formattingString() const { return text(FormattingStringSlot); }
    void setFormattingString(const QString& value) { setText(FormattingStringSlot, value); }
    // The number of slots of the layout.
    qlonglong digitCount() const { return integer(DigitCountSlot); }
    void setDigitCount(qlonglong value) { setInteger(DigitCountSlot, value); }

    // Every format of the context, in no particular order; empty on failure.
    static QList<PhoneFormat*> allInContext(ManagedObjectContext* context);

    // The number laid out in the best-fitting format of the context: one whose slot count is the
    // length of the number's keypad form and whose literal digits the number has at their slots
    // (the fewest "#" wins, then the first made). The number unchanged when none fits or the fetch
    // fails or there is no context; "" for "", absent for absent. Saves nothing. The keypad form is
    // the US one, with the setting defaultAreaCode.
    static QString formatPhoneNumberInContext(const QString& number, ManagedObjectContext* context,
                                              const platform::UserDefaults& settings);
};

} // namespace carvello::model
