/*
 * Keeps a set of buttons down to one Tab stop and moves the focus inside it with the arrow keys.
 * An event filter on each added button catches the arrows before the button's own handling, and
 * moveFocus() turns them into steps through the list. Whoever changes a button's enabled or
 * checked state directly has to call refreshTabStop() afterwards; add() and setChecked() do it
 * themselves.
 */
#include "ChoiceGroup.h"

#include "theme/KeyboardFocusVisibility.h"

#include <QAbstractButton>
#include <QKeyEvent>

// At least one column, since a step of 0 would never leave the starting index in moveFocus().
ChoiceGroup::ChoiceGroup(Arrows arrows, int columns, QObject *parent)
    : QObject(parent), m_arrows(arrows), m_columns(std::max(1, columns))
{
}

void ChoiceGroup::add(QAbstractButton *button)
{
    m_buttons.append(button);
    button->installEventFilter(this);
    refreshTabStop();
}

QAbstractButton *ChoiceGroup::tabStop() const
{
    QAbstractButton *first = nullptr;
    for (const auto &button : m_buttons) {
        if (!button || !button->isEnabled())
            continue;
        // A checked radio button wins over an earlier enabled one; a disabled button is passed
        // over even when checked.
        if (button->isCheckable() && button->isChecked() && button->autoExclusive())
            return button;
        if (!first)
            first = button;
    }
    return first;
}

void ChoiceGroup::setChecked(const QList<bool> &checked)
{
    // Stops at the shorter list, so buttons without a given state keep theirs. A deleted button
    // leaves a null entry, which keeps the later positions valid.
    for (qsizetype index = 0; index < m_buttons.size() && index < checked.size(); ++index) {
        QAbstractButton *button = m_buttons.at(index);
        if (!button || button->isChecked() == checked.at(index))
            continue;
        // An exclusive button refuses to be unchecked while it is the checked one.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(checked.at(index));
        button->setAutoExclusive(exclusive);
    }
    refreshTabStop();
}

void ChoiceGroup::refreshTabStop()
{
    const QAbstractButton *stop = tabStop();
    for (const auto &button : std::as_const(m_buttons)) {
        // ClickFocus takes the others out of the Tab order but still lets a click or setFocus()
        // reach them.
        if (button)
            button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool ChoiceGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Arrows on the keypad carry KeypadModifier and count as plain ones; with Shift, Ctrl or Alt
    // the key goes on to the button.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int index = int(m_buttons.indexOf(qobject_cast<QAbstractButton *>(watched)));
    if (index < 0)
        return false;
    const bool horizontal = m_arrows != Arrows::vertical;
    const bool vertical = m_arrows != Arrows::horizontal;
    switch (key->key()) {
    case Qt::Key_Left:
        if (!horizontal)
            return false;
        moveFocus(index, -1);
        // Consumed even when the focus couldn't move, so an arrow at the end doesn't reach the
        // button.
        return true;
    case Qt::Key_Right:
        if (!horizontal)
            return false;
        moveFocus(index, 1);
        return true;
    case Qt::Key_Up:
        if (!vertical)
            return false;
        moveFocus(index, -m_columns);
        return true;
    case Qt::Key_Down:
        if (!vertical)
            return false;
        moveFocus(index, m_columns);
        return true;
    default:
        return false;
    }
}

void ChoiceGroup::moveFocus(int from, int step)
{
    // Disabled buttons are passed over; the ends stop the focus.
    for (int index = from + step; index >= 0 && index < m_buttons.size(); index += step) {
        QAbstractButton *button = m_buttons.at(index);
        if (button && button->isEnabled() && button->isVisible()) {
            // Moved by the keyboard: the ring shows where the focus went, as after a Tab.
            KeyboardFocusVisibility::shared().setVisible(true);
            button->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}
