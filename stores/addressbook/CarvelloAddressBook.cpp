#include "stores/addressbook/CarvelloAddressBook.h"

#include "platform/ABGlobals.h"
#include "platform/ABMultiValue.h"

namespace carvello::stores {

using platform::ABMultiValue;
using platform::ABPersonPtr;

namespace {

CarvelloAddressBook::PhoneFormatter& installedFormatter()
{
    static CarvelloAddressBook::PhoneFormatter formatter;
    return formatter;
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

ABMultiValue valuesOf(const ABPersonPtr& person, const QString& property)
{
    return person ? person->multiValueForProperty(property) : ABMultiValue();
}

// The primary entry's index, or 0 when none is primary (or the primary one is gone).
qsizetype primaryIndex(const ABMultiValue& values)
{
    const QString primary = values.primaryIdentifier();
    const qsizetype index = primary.isNull() ? -1 : values.indexForIdentifier(primary);
    return index >= 0 ? index : 0;
}

// The index of the first entry whose label passes the test; -1 when none does.
template <class Test>
qsizetype firstIndexWithLabel(const ABMultiValue& values, Test test)
{
    for (qsizetype i = 0; i < values.count(); ++i) {
        if (test(values.labelAtIndex(i)))
            return i;
    }
    return -1;
}

QString textAt(const ABMultiValue& values, qsizetype index)
{
    return index < 0 ? QStringLiteral("") : orEmpty(values.valueAtIndex(index).toString());
}

QString formatted(const QString& phone)
{
    const CarvelloAddressBook::PhoneFormatter& formatter = installedFormatter();
    return formatter ? orEmpty(formatter(phone)) : phone;
}

QString phoneWithLabel(const ABPersonPtr& person, const QString& label)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    const qsizetype index = firstIndexWithLabel(phones, [&](const QString& candidate) { return candidate == label; });
    return index < 0 ? QStringLiteral("") : formatted(textAt(phones, index));
}

bool isMobileLabel(const QString& label)
{
    if (label == platform::kABPhoneMobileLabel || label == platform::kABPhonePagerLabel)
        return true;
    const QString lower = label.toLower();
    return lower.contains(QLatin1String("cell")) || lower.contains(QLatin1String("iphone"));
}

class Reader final : public model::MeCardReader {
public:
    QString primaryEmailForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::primaryEmailForPerson(person);
    }
    QString homePhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::homePhoneForPerson(person);
    }
    QString workPhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::workPhoneForPerson(person);
    }
    QString mobilePhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::mobilePhoneForPerson(person);
    }
    QString urlForPersonForLabel(const ABPersonPtr& person, const QString& label) const override
    {
        return CarvelloAddressBook::urlForPersonForLabel(person, label);
    }
    QVariantMap primaryAddressForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::primaryAddressForPerson(person);
    }
};

} // namespace

void CarvelloAddressBook::setPhoneFormatter(PhoneFormatter formatter)
{
    installedFormatter() = std::move(formatter);
}

QString CarvelloAddressBook::primaryEmailForPerson(const ABPersonPtr& person)
{
    const ABMultiValue emails = valuesOf(person, platform::kABEmailProperty);
    return emails.isEmpty() ? QStringLiteral("") : textAt(emails, primaryIndex(emails));
}

QString CarvelloAddressBook::homePhoneForPerson(const ABPersonPtr& person)
{
    return phoneWithLabel(person, platform::kABPhoneHomeLabel);
}

QString CarvelloAddressBook::workPhoneForPerson(const ABPersonPtr& person)
{
    return phoneWithLabel(person, platform::kABPhoneWorkLabel);
}

QString CarvelloAddressBook::mobilePhoneForPerson(const ABPersonPtr& person)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    qsizetype index = firstIndexWithLabel(phones, isMobileLabel);
    // A mobile entry without a number gives way to the main number.
    if (index >= 0 && textAt(phones, index).isEmpty())
        index = firstIndexWithLabel(phones, [](const QString& label) { return label == platform::kABPhoneMainLabel; });
    return index < 0 ? QStringLiteral("") : formatted(textAt(phones, index));
}

QString CarvelloAddressBook::urlForPersonForLabel(const ABPersonPtr& person, const QString& label)
{
    if (label.isNull())
        return QStringLiteral("");
    const QString wanted = label.toLower();
    const bool homePage = label == QLatin1String("home page");
    const ABMultiValue urls = valuesOf(person, platform::kABURLsProperty);
    const qsizetype index = firstIndexWithLabel(urls, [&](const QString& candidate) {
        return candidate.toLower() == wanted || (homePage && candidate == platform::kABHomePageLabel);
    });
    return textAt(urls, index);
}

QString CarvelloAddressBook::primaryPhoneForPerson(const ABPersonPtr& person)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    return phones.isEmpty() ? QStringLiteral("") : formatted(textAt(phones, primaryIndex(phones)));
}

QString CarvelloAddressBook::googleEmailForPerson(const ABPersonPtr& person)
{
    const ABMultiValue emails = valuesOf(person, platform::kABEmailProperty);
    for (qsizetype i = 0; i < emails.count(); ++i) {
        const QString address = textAt(emails, i);
        if (address.toLower().contains(QLatin1String("gmail")))
            return address;
    }
    return QStringLiteral("");
}

QVariantMap CarvelloAddressBook::primaryAddressForPerson(const ABPersonPtr& person)
{
    const ABMultiValue addresses = valuesOf(person, platform::kABAddressProperty);
    return addresses.isEmpty() ? QVariantMap() : addresses.valueAtIndex(primaryIndex(addresses)).toMap();
}

const model::MeCardReader& CarvelloAddressBook::meCardReader()
{
    static const Reader reader;
    return reader;
}

} // namespace carvello::stores
