/*
 * Watches the window's events and fits its geometry at most twice. The first Show fits with the
 * frame margins known by then, which may be none. The first later Move, Resize or WindowActivate
 * that finds real margins fits again and sets m_framed, after which events are ignored.
 */
#include "ScreenFit.h"

#include "shell/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

ScreenFit::ScreenFit(QWidget &window, QSize wanted, std::function<QPoint()> centre)
    : QObject(&window), m_window(window), m_wanted(wanted), m_centre(std::move(centre))
{
    window.installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window || m_framed)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shown) {
            m_shown = true;
            fit(frame());
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // The window manager reports its frame with the move that puts the window into it.
        if (m_shown && m_window.isVisible()) {
            const QMargins margins = frame();
            if (!margins.isNull()) {
                // Set before fit(), whose setGeometry can send Move or Resize straight back here
                // and would otherwise fit again.
                m_framed = true;
                fit(margins);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

QMargins ScreenFit::frame() const
{
    if (const QWindow *handle = m_window.windowHandle())
        return handle->frameMargins();
    return {};
}

void ScreenFit::fit(const QMargins &frame)
{
    const QPoint centre = m_centre();
    // Null when the centre lies on no screen; the window's own screen is used then.
    const QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = m_window.screen();
    const QRect placed = fittedWindowGeometry(m_wanted, centre, frame, screen ? screen->availableGeometry() : QRect());
    m_window.setGeometry(placed);
}
