/*
 * Answers screen readers from the subclass's value() and turns their increase and decrease actions
 * into step(1) and step(-1). A changed value is reported separately, through announce.
 */
#include "StepperAccessible.h"

#include <QWidget>

StepperAccessible::StepperAccessible(QWidget *stepper) : QAccessibleWidget(stepper, QAccessible::SpinBox) {}

void StepperAccessible::announce(QWidget *stepper, const QString &before, const QString &after)
{
    if (before == after)
        return;
    QAccessibleTextUpdateEvent event(stepper, 0, before, after);
    QAccessible::updateAccessibility(&event);
}

// The result is a void pointer, so the cast has to name the exact base first: the bases lie at
// different addresses within the object.
void *StepperAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString StepperAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return value().text;
    return QAccessibleWidget::text(kind);
}

QStringList StepperAccessible::actionNames() const
{
    return {increaseAction(), decreaseAction()};
}

void StepperAccessible::doAction(const QString &name)
{
    // An action can be requested while the stepper is disabled, but step() may be called only on
    // an enabled one.
    if (!widget()->isEnabled())
        return;
    if (name == increaseAction())
        step(1);
    else if (name == decreaseAction())
        step(-1);
}
