#include "utilities/KeyPath.h"

namespace carvello::utilities {

// The key paths of a record are walked step by step without being split into a list first: most
// have one or two steps and are read and written many times per capture.
QVariant valueForKeyPath(const QVariantMap& map, const QString& keyPath)
{
    if (keyPath.isEmpty())
        return {};
    const QVariantMap* current = &map;
    QVariantMap holder;
    qsizetype from = 0;
    for (;;) {
        const qsizetype dot = keyPath.indexOf(QLatin1Char('.'), from);
        const auto it = dot < 0 && from == 0 ? current->constFind(keyPath)
                        : dot < 0            ? current->constFind(keyPath.sliced(from))
                                             : current->constFind(keyPath.sliced(from, dot - from));
        if (it == current->constEnd())
            return {};
        if (dot < 0)
            return it.value();
        if (it.value().typeId() != QMetaType::QVariantMap)
            return {};
        holder = it.value().toMap();
        current = &holder;
        from = dot + 1;
    }
}

namespace {

void setInMap(QVariantMap& map, const QString& keyPath, qsizetype from, const QVariant& value)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'), from);
    if (dot < 0) {
        const QString key = from == 0 ? keyPath : keyPath.sliced(from);
        if (value.isValid())
            map.insert(key, value);
        else
            map.remove(key);
        return;
    }
    // The child is taken out of its slot while it changes, so that it is copied only when shared elsewhere.
    QVariant& slot = map[keyPath.sliced(from, dot - from)];
    QVariantMap child;
    if (slot.typeId() == QMetaType::QVariantMap)
        child = slot.toMap();
    slot = QVariant();
    setInMap(child, keyPath, dot + 1, value);
    slot = QVariant(std::move(child));
}

} // namespace

void setValueForKeyPath(QVariantMap& map, const QString& keyPath, const QVariant& value)
{
    if (keyPath.isEmpty())
        return;
    setInMap(map, keyPath, 0, value);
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
