#include "EntryEditorWindow.h"

#include "platform/X11Connection.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeFollower.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int anchorGap = 8;

} // namespace

EntryEditorWindow::EntryEditorWindow(AppModel &app, EntryEditorHost &host, EditTarget target,
                                     EntryEditView::Presentation presentation, QWidget *parent,
                                     std::function<void()> onSave, std::function<void()> onDiscard)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const bool popover = presentation == EntryEditView::Presentation::timelinePopover;
    if (popover)
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    else
        setWindowModality(Qt::WindowModal);
    ThemeFollower::follow(this, parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The popover hugs its content; the sheet may grow taller.
    layout->setSizeConstraint(popover ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
    m_view =
        new EntryEditView(app, host, std::move(target), presentation, std::move(onSave), std::move(onDiscard), this);
    layout->addWidget(m_view);
    setWindowTitle(m_view->model().title());
    connect(m_view, &EntryEditView::closeRequested, this, &QDialog::accept);
    if (popover) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &EntryEditorWindow::focusWindowDidChange);
    } else {
        // The sheet's frame over its window's frame, as every question's: placed by its own
        // corner, a window not framed yet shows a title bar too high.
        keepCentredOverItsWindow(*this);
    }
}

void EntryEditorWindow::reject()
{
    // Escape, or the window manager's close: the editor cancels, and asks to close.
    if (isVisible())
        m_view->model().cancel();
    else
        QDialog::reject();
}

void EntryEditorWindow::placeBeside(const QRect &anchor)
{
    m_placed = true;
    m_anchor = anchor;
    adjustSize();
    moveBesideAnchor();
}

void EntryEditorWindow::moveBesideAnchor()
{
    const QRect &anchor = *m_anchor;
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), size());
    QPoint position(anchor.right() + anchorGap, anchor.top());
    if (position.x() + width() > area.right())
        position.setX(anchor.left() - anchorGap - width());
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - width())));
    position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    if (position != pos())
        move(position);
}

void EntryEditorWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The popover follows its content's size: one that grew past the screen's edge moves back in.
    if (m_anchor)
        moveBesideAnchor();
}

int EntryEditorWindow::contentHeight() const
{
    const int hint = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    return std::max(hint, minimumHeight());
}

bool EntryEditorWindow::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The sheet follows its content while it is as tall as the content was; the popover's size is
    // fixed to the content anyway.
    if (event->type() == QEvent::LayoutRequest && isVisible()
        && layout()->sizeConstraint() == QLayout::SetMinimumSize) {
        const int content = contentHeight();
        if (m_contentHeight && height() == *m_contentHeight && content != height())
            resize(width(), content);
        m_contentHeight = content;
    }
    return handled;
}

void EntryEditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The popover takes the input focus from the window it opens over: else that window keeps it,
    // gets it back when one of the popover's lists closes, and the popover closes with it.
    if (windowFlags().testFlag(Qt::Tool))
        activateWindow();
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    // Sized before its window shows, where it is centred by that size.
    adjustSize();
    m_contentHeight = height();
}

void EntryEditorWindow::done(int result)
{
    // Asked before it hides: once hidden, no window of ours is active.
    const bool hadFocus = isActiveWindow();
    QDialog::done(result);
    // Without a window manager nothing gives the focus back to the window the popover opened over.
    if (hadFocus && windowFlags().testFlag(Qt::Tool) && parentWidget())
        parentWidget()->window()->activateWindow();
}

bool EntryEditorWindow::isOwn(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool EntryEditorWindow::isOwnWindow(QWindow *window) const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this, window](const QWidget *widget) {
        return widget->windowHandle() == window && isOwn(widget);
    });
}

void EntryEditorWindow::focusWindowDidChange(QWindow *window)
{
    if (!isVisible())
        return;
    // Only a focus that leaves: the window that opened the popover may still be taking it.
    if (isOwnWindow(window)) {
        m_hadFocus = true;
        return;
    }
    // No focus window means another application took it, unless a window the popover opened (one of
    // its lists) shows: the focus is on its way there, and a busy machine may report it gone between.
    // Nor while the server still gives the keyboard to the popover: a closed list's keyboard grab
    // looks like a loss until the news of its end arrives, later on a busy machine.
    if (m_hadFocus && !(window == nullptr && (ownWindowShows() || keepsTheKeyboard())))
        m_view->model().cancel();
}

bool EntryEditorWindow::keepsTheKeyboard() const
{
    const auto x11 = X11Connection::current();
    return x11 && x11->inputFocus() == xcb_window_t(winId());
}

bool EntryEditorWindow::ownWindowShows() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this](const QWidget *widget) {
        return widget != this && widget->isVisible() && isOwn(widget);
    });
}
