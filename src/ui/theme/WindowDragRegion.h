#pragma once

#include "theme/WindowDragGesture.h"

#include <QWidget>

class QMouseEvent;

// An area of a window's content that acts as its title bar (theme/WindowDragGesture): dragging it
// moves the window through the desktop's own move, so snapping and tiling work as usual, and with
// zoom allowed exactly a double click maximizes or restores the window. Draws nothing; the native
// decorations stay.
class WindowDragRegion : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragRegion(bool allowsZoom = true, QWidget *parent = nullptr);

    bool allowsZoom() const { return m_gesture.allowsZoom(); }
    void setAllowsZoom(bool allowsZoom) { m_gesture.setAllowsZoom(allowsZoom); }

    // Feeds a mouse event of `widget` to a gesture and carries out what it asks on the widget's
    // window, for widgets that are drag areas wherever their children take no press. Gives whether
    // the event was a press, move, release or double click of the left button.
    static bool handleMouse(WindowDragGesture &gesture, QWidget &widget, QMouseEvent &event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void handle(QMouseEvent *event);

    WindowDragGesture m_gesture;
};
