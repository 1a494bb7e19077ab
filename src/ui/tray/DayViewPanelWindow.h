#pragma once

#include <QPainterPath>
#include <QWidget>
#include <optional>

// The day panel's frameless tool window shaped as a speech bubble under the tray item: with a
// compositor its translucent background shows the painted outline; without one the window is cut
// to the outline with a mask. The pointer is drawn in the header's colour, as the content's header
// continues it. The outline is rebuilt only when the size or the pointer changes.
// Without a pointer the body fills the window. The tray creates, places and fills it.
class DayViewPanelWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int initialPointerX = 190;

    explicit DayViewPanelWindow(QWidget *parent = nullptr);

    std::optional<double> pointerX() const { return m_pointerX; }
    // The apex's x from the window's left edge; none for a body without a pointer.
    void setPointerX(const std::optional<double> &x);
    // The body's area below the pointer strip, where the content goes.
    QRect bodyRect() const;
    const QPainterPath &outline() const { return m_outline; }
    // Times the outline has been built.
    int outlineBuilds() const { return m_outlineBuilds; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildOutline();

    std::optional<double> m_pointerX = initialPointerX;
    QPainterPath m_outline;
    QPainterPath m_pointer;
    int m_outlineBuilds = 0;
};
