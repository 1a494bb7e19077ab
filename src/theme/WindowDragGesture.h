#pragma once

#include <QPointF>

// When a press on a window's drag area moves or zooms the window. A press arms a move that starts
// once the pointer has travelled the drag distance, so a double click still arrives; exactly a
// double click zooms when zoom is allowed (a third click is a press again, as Qt reports it).
class WindowDragGesture
{
public:
    enum class Action { none, startMove, toggleZoom };

    explicit WindowDragGesture(bool allowsZoom = true) : m_allowsZoom(allowsZoom) {}

    bool allowsZoom() const { return m_allowsZoom; }
    void setAllowsZoom(bool allowsZoom) { m_allowsZoom = allowsZoom; }

    Action press(const QPointF &position);
    // The second press of a double click; without zoom it is a press like any other.
    Action doubleClick(const QPointF &position);
    // At most one move per press, once the pointer is `dragDistance` or more from where it went down.
    Action move(const QPointF &position, double dragDistance);
    void release() { m_armed = false; }

private:
    bool m_allowsZoom;
    bool m_armed = false;
    QPointF m_pressPosition;
};
