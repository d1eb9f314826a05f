/*
 * Keeps an ordered list of labelled values, each tagged with a generated identifier that stays the
 * same when positions shift. Appending goes through insertion, so identifiers and labels are
 * prepared in one place. The primary mark is stored as an identifier rather than a position, so it
 * stays valid while other entries come and go.
 */
#include "platform/ABMultiValue.h"

#include <QUuid>

namespace carvello::platform {

namespace {

QString newIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

QVariant ABMultiValue::valueAtIndex(qsizetype index) const
{
    return index >= 0 && index < entries_.size() ? entries_.at(index).value : QVariant();
}

QString ABMultiValue::labelAtIndex(qsizetype index) const
{
    return index >= 0 && index < entries_.size() ? entries_.at(index).label : QString();
}

QString ABMultiValue::identifierAtIndex(qsizetype index) const
{
    return index >= 0 && index < entries_.size() ? entries_.at(index).identifier : QString();
}

qsizetype ABMultiValue::indexForIdentifier(const QString& identifier) const
{
    // Null means no entry, so setPrimaryIdentifier refuses it rather than clearing the mark.
    if (identifier.isNull())
        return -1;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

bool ABMultiValue::setPrimaryIdentifier(const QString& identifier)
{
    if (indexForIdentifier(identifier) < 0)
        return false;
    primary_ = identifier;
    return true;
}

QString ABMultiValue::addValueWithLabel(const QVariant& value, const QString& label)
{
    return insertValueWithLabelAtIndex(value, label, entries_.size());
}

QString ABMultiValue::insertValueWithLabelAtIndex(const QVariant& value, const QString& label, qsizetype index)
{
    if (!value.isValid())
        return {};
    // A null label becomes the empty one because labelAtIndex answers null for an index out of
    // range.
    const Entry entry{newIdentifier(), label.isNull() ? QStringLiteral("") : label, value};
    // With three entries, index 9 becomes 3 and appends, while index -4 becomes 0.
    entries_.insert(qBound<qsizetype>(0, index, entries_.size()), entry);
    return entry.identifier;
}

bool ABMultiValue::removeValueAndLabelAtIndex(qsizetype index)
{
    if (index < 0 || index >= entries_.size())
        return false;
    // Must run before removeAt, while the index still points at the entry being dropped; otherwise
    // primary_ would name an entry that is gone.
    if (entries_.at(index).identifier == primary_)
        primary_.clear();
    entries_.removeAt(index);
    return true;
}

bool ABMultiValue::replaceValueAtIndexWithValue(qsizetype index, const QVariant& value)
{
    if (index < 0 || index >= entries_.size() || !value.isValid())
        return false;
    entries_[index].value = value;
    return true;
}

bool ABMultiValue::replaceLabelAtIndexWithLabel(qsizetype index, const QString& label)
{
    if (index < 0 || index >= entries_.size())
        return false;
    entries_[index].label = label.isNull() ? QStringLiteral("") : label;
    return true;
}

bool ABMultiValue::operator==(const ABMultiValue& other) const
{
    if (entries_.size() != other.entries_.size())
        return false;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_.at(i);
        const Entry& b = other.entries_.at(i);
        if (a.label != b.label || a.value != b.value)
            return false;
        // Separately built lists have different identifiers, so only whether both entries at this
        // position are primary is compared.
        if ((a.identifier == primary_) != (b.identifier == other.primary_))
            return false;
    }
    return true;
}

} // namespace carvello::platform
