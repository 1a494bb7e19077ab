#pragma once

#include <QPointF>
#include <QWidget>

// One press-drag-release of the left button on a timeline widget, with the distance the pointer
// must travel before the drag starts (the timeline's own distances, not Qt's drag distance). While
// a drag runs the widget grabs the keyboard, so Escape reaches it wherever the focus was.
class PointerDrag
{
public:
    explicit PointerDrag(double minimumDistance) : m_minimumDistance(minimumDistance) {}

    void press(QWidget &widget, const QPointF &globalPosition);
    // Whether the drag runs now (it may just have started).
    bool move(const QPointF &globalPosition);
    // Whether a drag ran; the press is over either way.
    bool release(QWidget &widget);

    bool isPressed() const { return m_pressed; }
    bool isDragging() const { return m_dragging; }
    QPointF pressPosition() const { return m_press; }
    QPointF translation() const { return m_current - m_press; }
    QPointF current() const { return m_current; }

private:
    double m_minimumDistance;
    QWidget *m_widget = nullptr;
    QPointF m_press;
    QPointF m_current;
    bool m_pressed = false;
    bool m_dragging = false;
};
