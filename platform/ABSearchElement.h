#pragma once

#include "platform/ABGlobals.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace carvello::platform {

class ABRecord;

// A test of records: one property compared with a value (made by ABPerson:: or
// ABGroup::searchElementForPropertyLabelKeyValueComparison, so it tests only that kind of record),
// or a conjunction of such tests.
class ABSearchElement {
public:
    // All children must match (kABSearchAnd; true when there are none) or any (kABSearchOr; false
    // when there are none).
    static ABSearchElement searchElementForConjunctionChildren(ABSearchConjunction conjunction,
                                                               const QList<ABSearchElement>& children);

    // True when the record passes the test.
    bool matchesRecord(const ABRecord& record) const;

private:
    friend class ABPerson;
    friend class ABGroup;
    enum class Kind { Person, Group, Conjunction };
    static ABSearchElement forProperty(Kind kind, const QString& property, const QString& label,
                                       const QString& key, const QVariant& value, ABSearchComparison comparison);

    Kind kind_ = Kind::Conjunction;
    QString property_;
    QString label_;
    QString key_;
    QVariant value_;
    ABSearchComparison comparison_ = kABEqual;
    ABSearchConjunction conjunction_ = kABSearchAnd;
    QList<ABSearchElement> children_;
};

} // namespace carvello::platform
