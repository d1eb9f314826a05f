/*
 * Keeps widgets and stored values in step through a reader and a writer function per binder, which
 * the factory functions aim at a record's key path or a settings key. Values flow to the widget in
 * refresh() and back in widgetChanged(), which commit() also calls. Both compare before they
 * write, and a flag set during refresh() keeps its own change from being taken for the user's. A
 * BinderSet runs these steps over many binders in the order they were added.
 */
#include "capture/panel/FieldBinder.h"

#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QTextEdit>

namespace carvello::capture::panel {

namespace {

// The property a binder reads and writes: the named one, else the widget's user property (a text
// edit's is its HTML: the plain text is what the record holds).
QMetaProperty boundProperty(const QWidget* widget, const QByteArray& name)
{
    const QMetaObject* meta = widget->metaObject();
    // A name the widget's class doesn't have gives index -1 and so an invalid property.
    if (!name.isEmpty())
        return meta->property(meta->indexOfProperty(name.constData()));
    if (qobject_cast<const QTextEdit*>(widget))
        return meta->property(meta->indexOfProperty("plainText"));
    return meta->userProperty();
}

// What an absent value shows as: the property's empty value ("", off, 0).
QVariant emptyValue(const QMetaProperty& property) { return QVariant(property.metaType()); }

} // namespace

QString editingKey(const QString& presetKey) { return presetKey + QLatin1Char('_'); }

void copyPresetsIn(platform::UserDefaults& ud, const QStringList& presetKeys)
{
    for (const QString& key : presetKeys)
        ud.setObjectForKey(ud.objectForKey(key), editingKey(key));
}

FieldBinder::FieldBinder(QWidget* widget, QString key, Reader read, Writer write, QByteArray property)
    : QObject(widget), widget_(widget), key_(std::move(key)), read_(std::move(read)), write_(std::move(write)),
      property_(std::move(property))
{
    // The first refresh() runs with the signals already connected; showing_ keeps it from writing
    // back.
    connectWidget();
    refresh();
}

FieldBinder* FieldBinder::toRecord(QWidget* widget, std::function<QVariantMap*()> record, const QString& keyPath,
                                   QByteArray property)
{
    // The widget is the binder's QObject parent, so the binder is deleted with it and the caller
    // must not delete it afterwards.
    return new FieldBinder(
        widget, keyPath,
        [record, keyPath] {
            const QVariantMap* map = record();
            return map ? utilities::valueForKeyPath(*map, keyPath) : QVariant();
        },
        [record, keyPath](const QVariant& value) {
            if (QVariantMap* map = record())
                utilities::setValueForKeyPath(*map, keyPath, value);
        },
        std::move(property));
}

FieldBinder* FieldBinder::toSetting(QWidget* widget, platform::UserDefaults& ud, const QString& key, QByteArray property)
{
    // The property's type is fixed here, before the name is moved into the binder, so that each
    // read gives a value the widget's own can be compared with.
    const QMetaType type = boundProperty(widget, property).metaType();
    auto* binder = new FieldBinder(
        widget, key,
        [&ud, key, type]() -> QVariant {
            // Read as the settings read it, so "YES" is on and "12abc" is 12.
            if (ud.objectForKey(key).isNull())
                return {};
            if (type.id() == QMetaType::Bool)
                return ud.boolForKey(key);
            if (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong)
                return ud.integerForKey(key);
            if (type.id() == QMetaType::Double)
                return ud.doubleForKey(key);
            if (type.id() == QMetaType::QString)
                return ud.stringForKey(key);
            return ud.objectForKey(key);
        },
        [&ud, key](const QVariant& value) { ud.setObjectForKey(value, key); }, std::move(property));
    // With the binder as context object the connection ends when the binder is destroyed. A change
    // that came from this widget finds equal values in refresh() and stops there.
    QObject::connect(&ud, &platform::UserDefaults::valueChanged, binder, [binder](const QString& changed) {
        if (changed == binder->key())
            binder->refresh();
    });
    return binder;
}

FieldBinder* FieldBinder::toEditingSetting(QWidget* widget, platform::UserDefaults& ud, const QString& presetKey,
                                           QByteArray property)
{
    return toSetting(widget, ud, editingKey(presetKey), std::move(property));
}

void FieldBinder::connectWidget()
{
    const int slot = metaObject()->indexOfMethod("widgetChanged()");
    // Only a line edit bound without a property name waits for the end of editing; one bound to
    // "text" by name takes the path below and hands over at each keystroke.
    if (auto* line = qobject_cast<QLineEdit*>(widget_.data()); line && property_.isEmpty()) {
        // A field holds its text until editing ends, as the validation of the panel expects.
        connect(line, &QLineEdit::editingFinished, this, &FieldBinder::widgetChanged);
        return;
    }
    const QMetaProperty property = boundProperty(widget_, property_);
    // The signal is known only at run time, hence the connection by index. A property without a
    // notify signal is handed over only by commit().
    if (property.hasNotifySignal())
        QMetaObject::connect(widget_, property.notifySignalIndex(), this, slot);
}

QVariant FieldBinder::widgetValue() const
{
    return widget_ ? boundProperty(widget_, property_).read(widget_) : QVariant();
}

void FieldBinder::refresh()
{
    if (!widget_)
        return;
    const QMetaProperty property = boundProperty(widget_, property_);
    QVariant value = read_();
    if (value.isNull() || !value.isValid())
        value = emptyValue(property);
    if (property.read(widget_) == value)
        return;
    // The notify signal fires inside write(). A spin box limited to 99 that is given 150 shows 99,
    // and without the flag that 99 would replace the stored 150 at once.
    showing_ = true;
    property.write(widget_, value);
    showing_ = false;
}

void FieldBinder::commit() { widgetChanged(); }

void FieldBinder::widgetChanged()
{
    if (showing_ || !widget_)
        return;
    const QVariant value = widgetValue();
    QVariant current = read_();
    // Absent counts as empty here too: an untouched blank field over a missing key compares ""
    // with "", so no key is added and edited() stays silent.
    if (current.isNull() || !current.isValid())
        current = emptyValue(boundProperty(widget_, property_));
    if (current == value)
        return;
    // Written before the signal, so that whoever receives edited() already reads the new value.
    write_(value);
    emit edited(key_);
}

FieldBinder* BinderSet::add(FieldBinder* binder)
{
    binders_.append(binder);
    // The set doesn't own its binders. At destroyed() the pointer serves only to find the list
    // entry and is not dereferenced.
    connect(binder, &QObject::destroyed, this, [this, binder] { binders_.removeAll(binder); });
    return binder;
}

FieldBinder* BinderSet::binderFor(const QString& key) const
{
    // If several binders share a key, the one added first is returned.
    for (FieldBinder* binder : binders_)
        if (binder->key() == key)
            return binder;
    return nullptr;
}

void BinderSet::refreshAll()
{
    for (FieldBinder* binder : binders_)
        binder->refresh();
}

void BinderSet::commitAll()
{
    // Brings in text still being typed in line edits, so call it before reading the bound values,
    // for example to save them.
    for (FieldBinder* binder : binders_)
        binder->commit();
}

} // namespace carvello::capture::panel
