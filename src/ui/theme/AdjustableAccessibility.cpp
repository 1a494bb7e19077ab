/*
 * Lets a widget act as a slider for assistive technologies, through callbacks kept in a table
 * keyed by the widget. makeAdjustable fills the table and installs a factory; when Qt asks for the
 * widget's interface, the factory finds the entry and returns an AdjustableAccessible, which looks
 * the callbacks up afresh when it needs them. announceAdjustableValue reads the same entry to
 * report a change.
 */
#include "AdjustableAccessibility.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

QHash<const QObject *, Adjustable> &adjustables()
{
    static QHash<const QObject *, Adjustable> table;
    return table;
}

class AdjustableAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AdjustableAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return value().text;
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // The lookup copies the callbacks out, so one that ends up removing its own table entry
        // does not destroy itself while it runs.
        const Adjustable adjustable = adjustables().value(object());
        if (adjustable.adjust && name == increaseAction())
            adjustable.adjust(1);
        else if (adjustable.adjust && name == decreaseAction())
            adjustable.adjust(-1);
        else
            QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return value().current; }
    void setCurrentValue(const QVariant &asked) override
    {
        const Adjustable adjustable = adjustables().value(object());
        const AdjustableValue now = value();
        // Clamped to the range of this moment: with 0 to 10, a request for 25 sets 10. What is not
        // a number converts to 0 and is clamped too.
        if (adjustable.setValue)
            adjustable.setValue(std::clamp(asked.toDouble(), now.minimum, now.maximum));
    }
    QVariant maximumValue() const override { return value().maximum; }
    QVariant minimumValue() const override { return value().minimum; }
    QVariant minimumStepSize() const override { return value().step; }

private:
    AdjustableValue value() const
    {
        const Adjustable adjustable = adjustables().value(object());
        return adjustable.value ? adjustable.value() : AdjustableValue{};
    }
};

QAccessibleInterface *adjustableFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && adjustables().contains(object))
        return new AdjustableAccessible(static_cast<QWidget *>(object));
    // Null makes Qt go on to its other factories, so widgets without an entry keep their usual
    // interface.
    return nullptr;
}

} // namespace

double clockNumber(double minutes)
{
    // Rounding comes before the split into hours and hundredths, so 59.6 gives 1.00 and not 0.60;
    // 75 gives 1 + 15/100 = 1.15.
    const qint64 whole = std::llround(minutes);
    return double(whole / 60) + double(whole % 60) / 100;
}

void makeAdjustable(QWidget *widget, Adjustable adjustable)
{
    static const bool installed = [] {
        QAccessible::installFactory(adjustableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    adjustables().insert(widget, std::move(adjustable));
    // The pointer serves only as a key here. Removing it keeps a later object at the same address
    // from inheriting these callbacks.
    QObject::connect(widget, &QObject::destroyed, [widget] { adjustables().remove(widget); });
}

void announceAdjustableValue(QWidget *widget)
{
    const Adjustable adjustable = adjustables().value(widget);
    if (!widget->isVisible() || !adjustable.value)
        return;
    QAccessibleValueChangeEvent event(widget, adjustable.value().current);
    QAccessible::updateAccessibility(&event);
}
