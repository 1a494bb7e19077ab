#pragma once

#include "settings/SettingRow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

// Ties settings controls to their rows. A bound control shows the stored value, is named after its
// row and writes the user's changes through it; a change made anywhere else updates only its own
// control, without emitting the control's signals, so focus, scroll position and typed text stay.
// Controls: a checkable QAbstractButton, SettingToggle, ThemedPicker, QAbstractSlider, QSpinBox and
// QDoubleSpinBox. Main thread only.
class SettingsBinder : public QObject
{
    Q_OBJECT

public:
    explicit SettingsBinder(QObject *parent = nullptr);

    template <typename Control>
    Control *bind(Control *control, const SettingRow &row)
    {
        bindControl(control, row);
        return control;
    }
    void bindControl(QWidget *control, const SettingRow &row);

    // While set, the control shows `value` and writes nothing (a switch held off and disabled);
    // none shows the stored value again.
    void setFixedValue(QWidget *control, const std::optional<QVariant> &value);

private:
    struct Binding {
        QPointer<QWidget> control;
        SettingRow row;
        std::optional<QVariant> fixed;
    };

    Binding *bindingOf(const QWidget *control);
    void show(const Binding &binding);
    void write(const QWidget *control, const QVariant &value);

    QList<Binding> m_bindings;
};
