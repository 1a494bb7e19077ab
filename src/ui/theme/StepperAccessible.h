#pragma once

#include "AdjustableAccessibility.h"
#include "ReadOnlyAccessibleText.h"

#include <QAccessibleWidget>

// What screen readers get of a stepper: a spin box with increase and decrease actions whose value,
// a worded text such as "8:30 AM" or "40 h", is also its read-only text, and a number for what a
// step changes (the Linux bridge passes the text on and drops a value that is only words);
// `announce` sends a new value as a text change. Only steps change it.
class StepperAccessible : public QAccessibleWidget, public ReadOnlyAccessibleText, public QAccessibleValueInterface
{
public:
    explicit StepperAccessible(QWidget *stepper);

    // Tells screen readers that the stepper's value went from `before` to `after`.
    static void announce(QWidget *stepper, const QString &before, const QString &after);

    void *interface_cast(QAccessible::InterfaceType type) override;
    using ReadOnlyAccessibleText::text;
    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    // Arrows drawn or built inside are parts of the stepper, whose actions they are, not controls
    // of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QVariant currentValue() const override { return value().current; }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return value().maximum; }
    QVariant minimumValue() const override { return value().minimum; }
    QVariant minimumStepSize() const override { return value().step; }

protected:
    QString readOnlyText() const override { return value().text; }
    // The value, worded as the stepper's row shows it.
    virtual AdjustableValue value() const = 0;
    // One step up (+1) or down (−1); asked only while the stepper is enabled.
    virtual void step(int direction) = 0;
};
