#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// Keeps a top-level window on its screen: when it first shows, it is sized to at most `wanted` and
// centred on `centre()` so that its frame lies inside the available geometry of the screen. A
// window manager frames a window only after it has shown, so the fit is made again when the frame
// becomes known. After that the window is the user's to move and resize. Owned by the window.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    ScreenFit(QWidget &window, QSize wanted, std::function<QPoint()> centre);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins frame() const;
    void fit(const QMargins &frame);

    QWidget &m_window;
    QSize m_wanted;
    std::function<QPoint()> m_centre;
    bool m_shown = false;
    bool m_framed = false;
};
