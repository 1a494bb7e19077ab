#include "CentredOverWindow.h"

#include "WindowFrame.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

CentredOverWindow::CentredOverWindow(QWidget &dialog, QWidget &owner)
    : QObject(&dialog), m_dialog(dialog), m_owner(owner)
{
    dialog.winId();
    // The window's own Show comes after the dialog's, whose handler places it where Qt guesses, and
    // before the window maps.
    dialog.windowHandle()->installEventFilter(this);
    if (QWindow *handle = owner.windowHandle()) {
        connect(handle, &QWindow::xChanged, this, &CentredOverWindow::followOwner);
        connect(handle, &QWindow::yChanged, this, &CentredOverWindow::followOwner);
    }
}

void CentredOverWindow::followOwner()
{
    // Centred by its own size: while the window manager frames the dialog, Qt's reading of its
    // frame can still be the frame's first place at the screen's corner while its position is
    // already the one it asked for.
    const QMargins frame = m_dialog.windowHandle()->frameMargins();
    const QSize size = m_dialog.size().grownBy(frame);
    m_dialog.move(windowFrame(m_owner).center() - QPoint(size.width() / 2, size.height() / 2));
}

void CentredOverWindow::placeInside(const QMargins &frame)
{
    const QSize size = m_dialog.size().grownBy(frame);
    const QRect over = windowFrame(m_owner);
    const QPoint corner =
        over.topLeft() + QPoint((over.width() - size.width()) / 2, (over.height() - size.height()) / 2);
    // The window itself is placed, inside its frame: the widget's reading of its frame may still be
    // the one from before the window manager framed it.
    m_dialog.windowHandle()->setPosition(corner + QPoint(frame.left(), frame.top()));
}

bool CentredOverWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QWindow *owner = m_owner.windowHandle();
    if (watched == m_dialog.windowHandle() && owner) {
        // Not framed yet, it will most likely be framed as its window is.
        if (event->type() == QEvent::Show)
            placeInside(owner->frameMargins());
        // Framed by now, and shown: its own frame is known, so the guess is put right.
        if (event->type() == QEvent::Expose && !m_exposed && m_dialog.isVisible()) {
            m_exposed = true;
            if (const QMargins frame = m_dialog.windowHandle()->frameMargins(); !frame.isNull())
                placeInside(frame);
        }
    }
    return QObject::eventFilter(watched, event);
}
