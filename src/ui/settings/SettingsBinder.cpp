/*
 * Keeps a list of bindings between controls and setting rows and moves values both ways. A user's
 * change arrives through the control's signal in write, which calls the row's setter and then
 * shows the stored value again. A change from elsewhere arrives through the row's observer and
 * goes straight to show. A fixed value takes precedence over the stored one in show and stops
 * write before the setter.
 */
#include "SettingsBinder.h"

#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemedPicker.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Sets the control's value as the program, not the user: no signal, nothing when it already shows it.
void showValue(QWidget *control, const QVariant &value)
{
    if (auto *toggle = qobject_cast<SettingToggle *>(control)) {
        if (toggle->isOn() != value.toBool())
            toggle->setOn(value.toBool());
    } else if (auto *picker = qobject_cast<ThemedPicker *>(control)) {
        if (picker->selection() != value)
            picker->setSelection(value);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        const QSignalBlocker blocker(button);
        button->setChecked(value.toBool());
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        const QSignalBlocker blocker(slider);
        slider->setValue(value.toInt());
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // Setting even an equal value could rewrite the text while the user is still typing, so
        // only a different one is set.
        if (spin->value() != value.toInt()) {
            const QSignalBlocker blocker(spin);
            spin->setValue(value.toInt());
        }
    } else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(control)) {
        if (doubleSpin->value() != value.toDouble()) {
            const QSignalBlocker blocker(doubleSpin);
            doubleSpin->setValue(value.toDouble());
        }
    } else {
        // bindControl ends by showing the value, so binding an unsupported control stops here in a
        // debug build; with assertions off, the control is left as it is.
        Q_ASSERT_X(false, "SettingsBinder", "a control the binder does not know");
    }
}

} // namespace

SettingsBinder::SettingsBinder(QObject *parent) : QObject(parent) {}

void SettingsBinder::bindControl(QWidget *control, const SettingRow &row)
{
    // Added before anything is connected, because write and the observer find the binding by
    // searching this list.
    m_bindings.append({control, row, std::nullopt});
    if (auto *toggle = qobject_cast<SettingToggle *>(control)) {
        // The name goes to the inner check box instead of the toggle around it.
        toggle->checkBox()->setObjectName(row.objectName);
        connect(toggle, &SettingToggle::toggled, this, [this, control](bool on) { write(control, on); });
    } else {
        control->setObjectName(row.objectName);
        if (auto *picker = qobject_cast<ThemedPicker *>(control)) {
            connect(picker, &ThemedPicker::chosen, this,
                    [this, control](const QVariant &value) { write(control, value); });
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // A button that is not checkable ignores setChecked and never emits toggled.
            button->setCheckable(true);
            connect(button, &QAbstractButton::toggled, this, [this, control](bool on) { write(control, on); });
        } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
            connect(slider, &QAbstractSlider::valueChanged, this,
                    [this, control](int value) { write(control, value); });
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            connect(spin, &QSpinBox::valueChanged, this, [this, control](int value) { write(control, value); });
        } else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(control)) {
            connect(doubleSpin, &QDoubleSpinBox::valueChanged, this,
                    [this, control](double value) { write(control, value); });
        }
    }
    // The callback captures the control and searches again each time, as a pointer to the binding
    // would dangle once the list grows and moves its elements.
    row.observe(control, [this, control] {
        if (const Binding *binding = bindingOf(control))
            show(*binding);
    });
    show(m_bindings.last());
}

// A control that was never bound is ignored. Passing no value lifts the hold, and show falls back
// to what the row returns.
void SettingsBinder::setFixedValue(QWidget *control, const std::optional<QVariant> &value)
{
    if (Binding *binding = bindingOf(control)) {
        binding->fixed = value;
        show(*binding);
    }
}

// The result is valid only until the list next grows. A destroyed control's pointer has become
// null, so its old binding no longer matches a live control.
SettingsBinder::Binding *SettingsBinder::bindingOf(const QWidget *control)
{
    for (Binding &binding : m_bindings) {
        if (binding.control == control)
            return &binding;
    }
    return nullptr;
}

void SettingsBinder::show(const Binding &binding)
{
    // The binding outlives its control, and a destroyed control has nothing to show.
    if (binding.control)
        showValue(binding.control, binding.fixed.value_or(binding.row.get()));
}

void SettingsBinder::write(const QWidget *control, const QVariant &value)
{
    Binding *binding = bindingOf(control);
    if (!binding)
        return;
    if (binding->fixed) {
        // A held value is not the user's to change: show it again.
        show(*binding);
        return;
    }
    // The setter can run other code that adds bindings, so this pointer is not used afterwards and
    // the binding is looked up anew. If a spin box sends 500 and the setter keeps 120, the box
    // goes back to 120.
    binding->row.set(value);
    // A setter may keep another value (clamped, refused): the control shows what is stored.
    if (const Binding *after = bindingOf(control))
        show(*after);
}
