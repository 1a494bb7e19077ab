/*
 * Tracks one drag from press to release, holding the keyboard while it runs.
 */
#include "PointerDrag.h"

#include <QLineF>

void PointerDrag::press(QWidget &widget, const QPointF &globalPosition)
{
    m_widget = &widget;
    m_press = m_current = globalPosition;
    m_pressed = true;
    m_dragging = m_minimumDistance <= 0;
    if (m_dragging)
        widget.grabKeyboard();
}

bool PointerDrag::move(const QPointF &globalPosition)
{
    if (!m_pressed)
        return false;
    m_current = globalPosition;
    // Measured in a straight line: with a minimum of 5, moving by (3, 4) starts the drag. Once
    // started, it goes on even if the pointer returns.
    if (!m_dragging && QLineF(m_press, m_current).length() >= m_minimumDistance) {
        m_dragging = true;
        m_widget->grabKeyboard();
    }
    return m_dragging;
}

bool PointerDrag::release(QWidget &widget)
{
    const bool dragged = m_dragging;
    if (m_dragging)
        widget.releaseKeyboard();
    m_pressed = false;
    m_dragging = false;
    return dragged;
}
