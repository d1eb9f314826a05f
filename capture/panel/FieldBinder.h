#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture::panel {

// The settings key under which a panel keeps the value being edited: the preset's key with "_"
// ("todoTitle" -> "todoTitle_").
QString editingKey(const QString& presetKey);
// Opening a panel whose fields edit settings: each preset is copied to its editing key (an absent
// preset removes the editing value).
void copyPresetsIn(platform::UserDefaults& ud, const QStringList& presetKeys);

// Connects one widget to one value, both ways: a record's key path ("nameDict.first") or a
// settings key. The widget's value is its user property (a line edit's text, a check box's state,
// a combo box's current text, a spin box's value, a text edit's plain text) unless another
// property is named ("currentIndex"). Line edits hand their text over when editing finishes (or at
// commit()), every other widget at each change. An absent value shows as the property's empty value.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<QVariant()>;
    using Writer = std::function<void(const QVariant&)>;

    // A value reached through the two functions; the key names it for edited() and lookups.
    FieldBinder(QWidget* widget, QString key, Reader read, Writer write, QByteArray property = {});

    // The key path of the record the function answers at each access (the record may be replaced,
    // a row of a table made current); nothing is read or written while it answers nullptr.
    static FieldBinder* toRecord(QWidget* widget, std::function<QVariantMap*()> record, const QString& keyPath,
                                 QByteArray property = {});
    // A settings key; the widget follows changes that others make to the key.
    static FieldBinder* toSetting(QWidget* widget, platform::UserDefaults& ud, const QString& key,
                                  QByteArray property = {});
    // The editing key of a preset (see editingKey).
    static FieldBinder* toEditingSetting(QWidget* widget, platform::UserDefaults& ud, const QString& presetKey,
                                         QByteArray property = {});

    QWidget* widget() const { return widget_; }
    const QString& key() const { return key_; }

    // Shows the bound value in the widget.
    void refresh();
    // Hands the widget's current value over now.
    void commit();

signals:
    // The widget handed a changed value over.
    void edited(const QString& key);

private slots:
    void widgetChanged();

private:
    QVariant widgetValue() const;
    void connectWidget();

    QPointer<QWidget> widget_;
    QString key_;
    Reader read_;
    Writer write_;
    QByteArray property_;
    bool showing_ = false; // refresh() is setting the widget: its change signal is ours
};

// The binders of one window, refreshed and committed together.
class BinderSet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    FieldBinder* add(FieldBinder* binder);
    const QList<FieldBinder*>& binders() const { return binders_; }
    // The binder of a key; nullptr when none binds it.
    FieldBinder* binderFor(const QString& key) const;
    void refreshAll();
    void commitAll();

private:
    QList<FieldBinder*> binders_;
};

} // namespace carvello::capture::panel
