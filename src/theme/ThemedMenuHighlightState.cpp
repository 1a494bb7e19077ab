/*
 * Decides from two flags whether a menu's highlight follows the pointer, the keyboard or nothing
 * yet. m_allowsHighlight only ever turns from false to true, which is why waiting can't return.
 * The setters emit changed only on a real change, so repeated pointer moves cause no redraws.
 */
#include "ThemedMenuHighlightState.h"

#include <QLineF>

namespace {

// Moves up to this distance from the opening point are the hand resting on the pointer.
constexpr double pointerSlop = 1;

} // namespace

ThemedMenuHighlightState::ThemedMenuHighlightState(ThemedMenuPresentation presentation,
                                                   const QPointF &openingPointerLocation, QObject *parent)
    : QObject(parent),
      m_allowsHighlight(presentation == ThemedMenuPresentation::keyboard),
      m_usesKeyboardSelection(presentation == ThemedMenuPresentation::keyboard),
      m_openingPointerLocation(openingPointerLocation)
{
}

ThemedMenuHighlightState::Mode ThemedMenuHighlightState::mode() const
{
    if (!m_allowsHighlight)
        return Mode::waiting;
    return m_usesKeyboardSelection ? Mode::keyboard : Mode::pointer;
}

void ThemedMenuHighlightState::pointerMoved(const QPointF &location)
{
    // Opened at (100, 100), a move to (100, 101) is ignored and one to (102, 100) switches to the
    // pointer, from waiting or from keyboard use.
    if (QLineF(m_openingPointerLocation, location).length() <= pointerSlop || mode() == Mode::pointer)
        return;
    m_allowsHighlight = true;
    m_usesKeyboardSelection = false;
    emit changed();
}

void ThemedMenuHighlightState::useKeyboardSelection()
{
    if (mode() == Mode::keyboard)
        return;
    m_allowsHighlight = true;
    m_usesKeyboardSelection = true;
    emit changed();
}

void ThemedMenuHighlightState::setHoveredRow(QObject *row)
{
    if (m_hoveredRow == row)
        return;
    // Held in a QPointer, so a destroyed row reads as none, without a signal.
    m_hoveredRow = row;
    emit changed();
}

bool ThemedMenuHighlightState::submenuIsOpenElsewhere(const QObject *row, bool submenuIsOpen) const
{
    return submenuIsOpen && (m_usesKeyboardSelection || m_hoveredRow != row);
}

bool ThemedMenuHighlightState::isHighlighted(const QObject *row, bool enabled, bool openElsewhere,
                                             bool isActiveRow) const
{
    if (!enabled || openElsewhere || !m_allowsHighlight)
        return false;
    // The null test keeps a null row from matching when nothing is hovered.
    return m_usesKeyboardSelection ? isActiveRow : (row && m_hoveredRow == row);
}
