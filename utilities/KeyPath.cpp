#include "utilities/KeyPath.h"

#include <QStringList>

namespace carvello::utilities {

QVariant valueForKeyPath(const QVariantMap& map, const QString& keyPath)
{
    if (keyPath.isEmpty())
        return {};
    const QStringList steps = keyPath.split(QLatin1Char('.'));
    const QVariantMap* current = &map;
    QVariantMap holder;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const auto it = current->constFind(steps[i]);
        if (it == current->constEnd())
            return {};
        if (i + 1 == steps.size())
            return it.value();
        if (it.value().typeId() != QMetaType::QVariantMap)
            return {};
        holder = it.value().toMap();
        current = &holder;
    }
    return {};
}

namespace {

void setInMap(QVariantMap& map, const QStringList& steps, qsizetype index, const QVariant& value)
{
    const QString& key = steps[index];
    if (index + 1 == steps.size()) {
        if (value.isValid())
            map.insert(key, value);
        else
            map.remove(key);
        return;
    }
    // The child is taken out of its slot while it changes, so that it is copied only when shared elsewhere.
    QVariant& slot = map[key];
    QVariantMap child;
    if (slot.typeId() == QMetaType::QVariantMap)
        child = slot.toMap();
    slot = QVariant();
    setInMap(child, steps, index + 1, value);
    slot = QVariant(std::move(child));
}

} // namespace

void setValueForKeyPath(QVariantMap& map, const QString& keyPath, const QVariant& value)
{
    if (keyPath.isEmpty())
        return;
    setInMap(map, keyPath.split(QLatin1Char('.')), 0, value);
}

QString textValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

bool isAbsent(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isNull();
}

} // namespace carvello::utilities
