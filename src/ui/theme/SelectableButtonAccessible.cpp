/*
 * Presents a button whose selected state comes from a callback, asked at each query so that no
 * copy can go stale.
 */
#include "SelectableButtonAccessible.h"

#include <QAbstractButton>

SelectableButtonAccessible::SelectableButtonAccessible(QAbstractButton *button, std::function<bool()> isSelected)
    : QAccessibleWidget(button, QAccessible::Button), m_isSelected(std::move(isSelected))
{
    addControllingSignal(QStringLiteral("clicked(bool)"));
}

QAccessible::State SelectableButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = m_isSelected();
    return state;
}

QStringList SelectableButtonAccessible::actionNames() const
{
    return {pressAction()};
}

void SelectableButtonAccessible::doAction(const QString &name)
{
    // click() acts as a user's click does, and does nothing on a disabled button.
    if (name == pressAction())
        static_cast<QAbstractButton *>(widget())->click();
}

void SelectableButtonAccessible::announceSelectionChange(QAbstractButton *button)
{
    QAccessible::State changed;
    // The bits of this event say which states changed, not their new values; a reader gets those
    // from state().
    changed.selected = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}
