#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace carvello::platform {

// An ordered list of labelled values of one property (phones, e-mail addresses, postal addresses,
// ...). Each entry has an identifier that stays with it while the list changes; one identifier may
// be marked primary. A plain value: copies are independent; store a changed copy back on the
// record with setValueForProperty.
class ABMultiValue {
public:
    // Number of entries.
    qsizetype count() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Value (a text, or a dictionary for addresses) at an index; invalid when out of range.
    QVariant valueAtIndex(qsizetype index) const;
    // Label at an index; null when out of range.
    QString labelAtIndex(qsizetype index) const;
    // Identifier at an index; null when out of range.
    QString identifierAtIndex(qsizetype index) const;
    // Index of the entry with that identifier; -1 when there is none.
    qsizetype indexForIdentifier(const QString& identifier) const;

    // Identifier of the primary entry; null when none is marked.
    QString primaryIdentifier() const { return primary_; }
    // Marks an entry primary; false (and no change) when no entry has that identifier.
    bool setPrimaryIdentifier(const QString& identifier);

    // Appends a value under a label and answers the new entry's identifier; null (nothing added)
    // for an invalid value. A null label is kept as the empty label.
    QString addValueWithLabel(const QVariant& value, const QString& label);
    // Inserts at an index (clamped to 0..count) and answers the identifier; null for an invalid value.
    QString insertValueWithLabelAtIndex(const QVariant& value, const QString& label, qsizetype index);
    // Removes an entry; false when out of range. Removing the primary entry leaves none primary.
    bool removeValueAndLabelAtIndex(qsizetype index);
    // Replace the value or label of an entry; false when out of range or the value is invalid.
    bool replaceValueAtIndexWithValue(qsizetype index, const QVariant& value);
    bool replaceLabelAtIndexWithLabel(qsizetype index, const QString& label);

    // Equal when values, labels and which value is primary agree (identifiers themselves aside).
    bool operator==(const ABMultiValue& other) const;
    bool operator!=(const ABMultiValue& other) const { return !(*this == other); }

private:
    struct Entry {
        QString identifier;
        QString label;
        QVariant value;
    };
    QList<Entry> entries_;
    QString primary_;
};

} // namespace carvello::platform

Q_DECLARE_METATYPE(carvello::platform::ABMultiValue)
