/*
 * Gives chosen widgets a slider's accessibility interface whose increase and decrease actions call
 * a function. makeAdjustable records the function in a table keyed by widget, and the factory and
 * the actions look it up there.
 */
#include "AdjustableAccessibility.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

QHash<const QObject *, std::function<void(int)>> &adjusters()
{
    static QHash<const QObject *, std::function<void(int)>> table;
    return table;
}

class AdjustableAccessible final : public QAccessibleWidget
{
public:
    explicit AdjustableAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // An unknown widget yields an empty function, which tests false, so the name goes on to
        // the base class.
        const auto adjust = adjusters().value(object());
        if (adjust && name == increaseAction())
            adjust(1);
        else if (adjust && name == decreaseAction())
            adjust(-1);
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *adjustableFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && adjusters().contains(object))
        return new AdjustableAccessible(static_cast<QWidget *>(object));
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

void makeAdjustable(QWidget *widget, std::function<void(int direction)> adjust)
{
    // The static's initialiser runs once, so the factory is installed a single time however many
    // widgets register.
    static const bool installed = [] {
        QAccessible::installFactory(adjustableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    adjusters().insert(widget, std::move(adjust));
    // Without this, a later object at the same address would inherit the old function.
    QObject::connect(widget, &QObject::destroyed, [widget] { adjusters().remove(widget); });
}
