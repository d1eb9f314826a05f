/*
 * Tests one record at a time against a tree of search conditions. Leaves look at one property of a
 * person or a group, and conjunctions combine the results of their children, which may be
 * conjunctions themselves. A leaf first checks the kind of record, then gathers the values to look
 * at and compares them until one decides the result.
 */
#include "platform/ABSearchElement.h"

#include "platform/ABRecord.h"

namespace carvello::platform {

namespace {

// The values of a record's property that a test looks at: the value itself, or a multi-value's
// entries under the label, or for dictionaries the key's value (every value when the key is null).
QVariantList candidateValues(const ABRecord& record, const QString& property, const QString& label,
                             const QString& key)
{
    const QVariant value = record.valueForProperty(property);
    if (!value.isValid())
        return {};
    if (value.metaType() != QMetaType::fromType<ABMultiValue>())
        return {value};
    const ABMultiValue multi = value.value<ABMultiValue>();
    QVariantList candidates;
    for (qsizetype i = 0; i < multi.count(); ++i) {
        // A null label accepts entries under any label, whereas an empty label accepts only
        // entries whose label is empty.
        if (!label.isNull() && multi.labelAtIndex(i) != label)
            continue;
        const QVariant entry = multi.valueAtIndex(i);
        if (entry.metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = entry.toMap();
            // A dictionary that lacks the requested key adds no candidate, so it neither matches
            // nor counts against a not-equal test.
            if (key.isNull())
                candidates.append(map.values());
            else if (map.contains(key))
                candidates.append(map.value(key));
        } else {
            candidates.append(entry);
        }
    }
    return candidates;
}

// Bool counts as an integer here, so a wanted value of true compares as 1.
bool isInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool compareOne(const QVariant& candidate, const QVariant& wanted, ABSearchComparison comparison)
{
    if (isInteger(candidate) || isInteger(wanted)) {
        const qlonglong a = candidate.toLongLong();
        const qlonglong b = wanted.toLongLong();
        // The bit test needs each wanted bit: 5 matches a wanted 1 or 4 but not 6, since 5 & 6 is
        // 4. A wanted 0 matches nothing. Any other comparison is treated as equality for integers.
        return comparison == kABBitsInBitFieldMatch ? b != 0 && (a & b) == b : a == b;
    }
    const QString a = candidate.toString();
    const QString b = wanted.toString();
    switch (comparison) {
    case kABEqual:
    // matchesRecord handles the negation over all candidates itself and passes kABEqual, so this
    // case is plain equality.
    case kABNotEqual: return a == b;
    case kABEqualCaseInsensitive: return a.compare(b, Qt::CaseInsensitive) == 0;
    case kABContainsSubString: return a.contains(b);
    case kABContainsSubStringCaseInsensitive: return a.contains(b, Qt::CaseInsensitive);
    case kABPrefixMatch: return a.startsWith(b);
    case kABPrefixMatchCaseInsensitive: return a.startsWith(b, Qt::CaseInsensitive);
    case kABBitsInBitFieldMatch: return false;
    }
    return false;
}

} // namespace

ABSearchElement ABSearchElement::searchElementForConjunctionChildren(ABSearchConjunction conjunction,
                                                                     const QList<ABSearchElement>& children)
{
    ABSearchElement element;
    element.kind_ = Kind::Conjunction;
    element.conjunction_ = conjunction;
    element.children_ = children;
    return element;
}

ABSearchElement ABSearchElement::forProperty(Kind kind, const QString& property, const QString& label,
                                             const QString& key, const QVariant& value,
                                             ABSearchComparison comparison)
{
    ABSearchElement element;
    element.kind_ = kind;
    element.property_ = property;
    element.label_ = label;
    element.key_ = key;
    element.value_ = value;
    element.comparison_ = comparison;
    return element;
}

bool ABSearchElement::matchesRecord(const ABRecord& record) const
{
    switch (kind_) {
    case Kind::Conjunction:
        for (const ABSearchElement& child : children_) {
            const bool matched = child.matchesRecord(record);
            if (conjunction_ == kABSearchAnd && !matched)
                return false;
            if (conjunction_ == kABSearchOr && matched)
                return true;
        }
        // Reached when no child decided the result early. Without children, an And therefore
        // matches each record and an Or matches none.
        return conjunction_ == kABSearchAnd;
    case Kind::Person:
    case Kind::Group:
        break;
    }
    // This comes before the not-equal test, so a person condition rejects a group even when no
    // value is equal.
    if (record.isGroup() != (kind_ == Kind::Group))
        return false;
    const QVariantList candidates = candidateValues(record, property_, label_, key_);
    if (comparison_ == kABNotEqual) {
        // One equal entry is enough to fail: with phones 1 and 2, not equal to 2 is false. Without
        // candidates the loop is skipped and the record matches.
        for (const QVariant& candidate : candidates) {
            if (compareOne(candidate, value_, kABEqual))
                return false;
        }
        return true;
    }
    for (const QVariant& candidate : candidates) {
        if (compareOne(candidate, value_, comparison_))
            return true;
    }
    return false;
}

} // namespace carvello::platform
