/*
 * Gives a scroll area its own scroller style and scroll bar policies. The style is stored as a
 * dynamic property on the area, where styleFor finds it from the area or a widget inside it; the
 * policies are held by a child object that applies them again on style changes.
 */
#include "NativeScrollbars.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace {

const char *const styleProperty = "tickwellScrollerStyle";
const QString keeperName = QStringLiteral("tickwellScrollerChoice");

// Re-applies the choice when the style changes, as the new style may answer differently.
class ChoiceKeeper : public QObject
{
public:
    // Being a child of the area, the keeper is deleted with it.
    ChoiceKeeper(QAbstractScrollArea *area, const NativeScrollbarChoice &choice)
        : QObject(area), m_area(area), m_choice(choice)
    {
        setObjectName(keeperName);
        area->installEventFilter(this);
    }

    void setChoice(const NativeScrollbarChoice &choice) { m_choice = choice; }

    void applyPolicies()
    {
        const NativeScrollbarChoice::Policies current{m_area->horizontalScrollBarPolicy(),
                                                      m_area->verticalScrollBarPolicy()};
        const auto wanted = m_choice.policies(current);
        if (wanted.horizontal != current.horizontal)
            m_area->setHorizontalScrollBarPolicy(wanted.horizontal);
        if (wanted.vertical != current.vertical)
            m_area->setVerticalScrollBarPolicy(wanted.vertical);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area && event->type() == QEvent::StyleChange)
            applyPolicies();
        // The event is only observed, so the area still handles its own style change.
        return false;
    }

private:
    QAbstractScrollArea *m_area;
    NativeScrollbarChoice m_choice;
};

} // namespace

void NativeScrollbars::apply(QAbstractScrollArea *area, ScrollerStyle style, std::optional<bool> showsVertical)
{
    const NativeScrollbarChoice choice{style, showsVertical};
    // One keeper per area: a repeated call finds it by name among the direct children and updates
    // it instead of stacking another filter.
    auto *keeper = dynamic_cast<ChoiceKeeper *>(area->findChild<QObject *>(keeperName, Qt::FindDirectChildrenOnly));
    if (keeper)
        keeper->setChoice(choice);
    else
        keeper = new ChoiceKeeper(area, choice);
    // Compared before the property is overwritten, or the two would always match. An area without
    // a stored style counts as changed.
    const bool styleChanged = styleFor(area) != style;
    area->setProperty(styleProperty, int(style));
    keeper->applyPolicies();
    if (!styleChanged)
        return;
    // Scroll bars read whether they are transient when the style changes; so does the area's layout.
    QEvent changed(QEvent::StyleChange);
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        QCoreApplication::sendEvent(bar, &changed);
    QCoreApplication::sendEvent(area, &changed);
}

std::optional<ScrollerStyle> NativeScrollbars::styleFor(const QWidget *widget)
{
    // The nearest area: a scroll bar sits in a container inside its area, and areas nest.
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (!qobject_cast<const QAbstractScrollArea *>(current))
            continue;
        const QVariant value = current->property(styleProperty);
        // The search stops at the nearest area even if it has no stored style, so an inner area
        // does not inherit an outer one's.
        if (!value.isValid())
            return std::nullopt;
        return ScrollerStyle(value.toInt());
    }
    return std::nullopt;
}
