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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Feeds a left-button event to the gesture and carries out what it asks on the window.
    void handle(QMouseEvent *event);
    void carryOut(WindowDragGesture::Action action);

    WindowDragGesture m_gesture;
};
