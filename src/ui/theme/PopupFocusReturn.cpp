#include "PopupFocusReturn.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Lives with the opener, since a popup may be deleted as it closes.
class FocusReturn : public QObject
{
public:
    FocusReturn(QWidget *popup, QWidget *opener) : QObject(opener), m_popup(popup), m_opener(opener)
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_popup && event->type() == QEvent::Show)
            disarm();
        else if (watched == m_popup && event->type() == QEvent::Hide)
            arm();
        else if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            noteFocus(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        return QObject::eventFilter(watched, event);
    }

private:
    // Given back at once, and again when the window gets the keyboard back from the popup on the
    // X server's word, which comes after the popup has hidden: the toolkit then focuses what the
    // window had focused before and says the window. The opener takes the focus after that, so a
    // screen reader says it last.
    void arm()
    {
        disarm();
        if (!m_opener)
            return;
        m_userMoved = false;
        qApp->installEventFilter(this);
        giveBackLater();
        m_activation = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
            // The keyboard may pass through no window on its way back.
            if (!focused)
                return;
            disarm();
            if (m_opener && focused && focused == m_opener->window()->windowHandle())
                giveBackLater();
        });
    }

    void disarm()
    {
        disconnect(m_activation);
        qApp->removeEventFilter(this);
    }

    // A click or a key that closed the popup on another control of the window takes the focus
    // there; the toolkit's own handing back does not count.
    void noteFocus(QWidget *widget, Qt::FocusReason reason)
    {
        const bool restored = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
        if (!restored && widget != m_opener && m_opener && widget->window() == m_opener->window())
            m_userMoved = true;
    }

    void giveBackLater() { QMetaObject::invokeMethod(this, &FocusReturn::giveBack, Qt::QueuedConnection); }

    void giveBack()
    {
        if (!m_opener || !m_opener->isVisible() || !m_opener->isEnabled() || !m_opener->isActiveWindow()
            || (m_popup && m_popup->isVisible()))
            return;
        if (m_userMoved)
            return;
        if (!m_opener->hasFocus()) {
            m_opener->setFocus(Qt::PopupFocusReason);
            return;
        }
        QAccessibleEvent focus(m_opener, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    QPointer<QWidget> m_popup;
    QPointer<QWidget> m_opener;
    QMetaObject::Connection m_activation;
    bool m_userMoved = false;
};

} // namespace

void PopupFocusReturn::returnTo(QWidget *popup, QWidget *opener)
{
    new FocusReturn(popup, opener);
}
