/*
 * Tracks whether a press is armed: a long enough move, a zoom or a release disarms it.
 */
#include "WindowDragGesture.h"

WindowDragGesture::Action WindowDragGesture::press(const QPointF &position)
{
    m_armed = true;
    m_pressPosition = position;
    return Action::none;
}

WindowDragGesture::Action WindowDragGesture::doubleClick(const QPointF &position)
{
    if (!m_allowsZoom)
        return press(position);
    // Disarmed, so moving on with the button still down does not also start a window move.
    m_armed = false;
    return Action::toggleZoom;
}

WindowDragGesture::Action WindowDragGesture::move(const QPointF &position, double dragDistance)
{
    // Manhattan length adds both axes: 3 across and 4 down count as 7.
    if (!m_armed || (position - m_pressPosition).manhattanLength() < dragDistance)
        return Action::none;
    m_armed = false;
    return Action::startMove;
}
