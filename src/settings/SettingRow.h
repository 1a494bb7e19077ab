#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>

// One setting as a settings control edits it: the control's object name, how to read and write the
// value, and how to hear of a change made anywhere. A tab lists one row per control and a generic
// binder does the rest, so no setting's key, read or write is spelled out twice.
struct SettingRow {
    QString objectName;
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
    // Calls `onChange` on every change of the setting while `context` lives.
    std::function<void(QObject *context, std::function<void()> onChange)> observe;
};

// A row on a getter, a setter and a change signal of one object (Preferences or another).
template <typename Source, typename Value, typename SetterArgument>
SettingRow settingRow(const QString &objectName, Source &source, Value (Source::*getter)() const,
                      void (Source::*setter)(SetterArgument), void (Source::*changed)())
{
    using Stored = std::decay_t<Value>;
    SettingRow row;
    row.objectName = objectName;
    row.get = [&source, getter] { return QVariant::fromValue<Stored>((source.*getter)()); };
    row.set = [&source, setter](const QVariant &value) { (source.*setter)(value.value<Stored>()); };
    row.observe = [&source, changed](QObject *context, std::function<void()> onChange) {
        QObject::connect(&source, changed, context, std::move(onChange));
    };
    return row;
}

// The same row seen through a conversion: `toControl` turns the stored value into the control's,
// `fromControl` the control's back (a slider of whole steps over a scale, for example).
inline SettingRow convertedRow(SettingRow row, std::function<QVariant(const QVariant &)> toControl,
                               std::function<QVariant(const QVariant &)> fromControl)
{
    row.get = [get = row.get, toControl] { return toControl(get()); };
    row.set = [set = row.set, fromControl](const QVariant &value) { set(fromControl(value)); };
    return row;
}
