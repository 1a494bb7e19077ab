/*
 * Builds menus for the current theme, places and opens them, and attaches them to widgets through
 * an event filter. A menu key pressed on an attached widget becomes a context-menu event for the
 * focused widget; if nothing below handles it, it travels up to the attached widget, where the
 * same filter opens the menu. From there the path is makeContextMenu(), then a position from the
 * pointer or menuPositionBelow(), then popUpMenu(). Menus delete themselves on closing, so callers
 * must not keep plain pointers to them.
 */
#include "ThemedContextMenu.h"

#include "NativeMenu.h"
#include "ThemeRoot.h"
#include "ThemedMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// A press outside the open menu closes it and Qt replays the press to the widget beneath; on the
// widget that opened the menu the replay would open it again at once.
class NoReplayOnOpener : public QObject
{
public:
    // The menu owns the filter, so both go together. The opener may be destroyed earlier, hence
    // the guarded pointer.
    NoReplayOnOpener(QMenu &menu, QWidget &opener) : QObject(&menu), m_opener(&opener) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_opener) {
            // The press is delivered to the menu in the menu's coordinates, so both it and the
            // opener's area are compared in screen coordinates.
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            const QRect openerArea(m_opener->mapToGlobal(QPoint(0, 0)), m_opener->size());
            if (openerArea.contains(global))
                static_cast<QWidget *>(watched)->setAttribute(Qt::WA_NoMouseReplay);
        }
        // The press must still reach the menu, which closes on it; the attribute is already set by
        // then.
        return false;
    }

private:
    QPointer<QWidget> m_opener;
};

// A checked row wins over an earlier enabled one, but must itself be enabled and visible. With A
// enabled, B checked but disabled and C checked, the result is C; without C it is A. Null when no
// row can be chosen.
QAction *initialKeyboardRow(const QMenu &menu)
{
    QAction *firstEnabled = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (action->isChecked())
            return action;
        if (!firstEnabled)
            firstEnabled = action;
    }
    return firstEnabled;
}

// Makes the row the menu's active one as the keyboard would: setActiveAction opens a submenu at
// once, the menu's own Down key does not.
void activateFromKeyboard(QMenu &menu, QAction *row)
{
    if (!row)
        return;
    if (!QMenu::menuInAction(row)) {
        menu.setActiveAction(row);
        return;
    }
    // Sends Down until the row is active: with nothing active and all rows selectable, a submenu
    // in third place takes three presses. The count is capped at the number of actions, so the
    // loop ends even if the row is never reached.
    for (qsizetype step = 0; step < menu.actions().size() && menu.activeAction() != row; ++step) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&menu, &down);
    }
}

bool isContextMenuKey(const QKeyEvent &event)
{
    // The keypad flag is dropped, then the modifiers must match exactly: Ctrl+Shift+F10 is not a
    // menu key.
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
           || (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Opens the widget's menu on context-menu events, and turns the Menu key and Shift+F10 into
// keyboard context-menu events for the focused widget first, so a child with its own menu wins.
class ContextMenuAttachment : public QObject
{
public:
    // The attachment is a child of the widget and is deleted with it, so a plain reference is
    // enough.
    ContextMenuAttachment(QWidget &widget, std::function<QList<ThemedMenuItem>()> items,
                          std::function<std::optional<QRect>()> currentItem)
        : QObject(&widget), m_widget(widget), m_items(std::move(items)), m_currentItem(std::move(currentItem))
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isContextMenuKey(*static_cast<QKeyEvent *>(event))) {
            QWidget *focus = QApplication::focusWidget();
            // isAncestorOf() is false for the widget itself, so focus on the widget and focus
            // outside it both give the widget as target.
            QWidget *target = focus && m_widget.isAncestorOf(focus) ? focus : &m_widget;
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), target->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(target, &request);
            return true;
        }
        if (event->type() != QEvent::ContextMenu || watched != &m_widget)
            return false;
        auto *request = static_cast<QContextMenuEvent *>(event);
        // Accepting the event and returning true together keep it from going on to the parent
        // widgets, also when a menu is already open and none is opened.
        request->accept();
        if (!m_open)
            open(*request);
        return true;
    }

private:
    void open(const QContextMenuEvent &request)
    {
        const bool keyboard = request.reason() == QContextMenuEvent::Keyboard;
        const auto presentation = keyboard ? ThemedMenuPresentation::keyboard : ThemedMenuPresentation::pointer;
        QMenu *menu = makeContextMenu(m_items(), themeOf(&m_widget), presentation, &m_widget);
        // The menu's parent is the window, not this widget, so the widget's own direction has to
        // be passed on explicitly.
        menu->setLayoutDirection(m_widget.layoutDirection());
        m_open = menu;
        // Deletion on close is deferred, so the pointer would outlast the hiding; clearing it here
        // lets the next request open a menu at once.
        connect(menu, &QMenu::aboutToHide, this, [this] { m_open = nullptr; });
        const QPoint position =
            keyboard ? menuPositionBelow(m_widget, keyboardAnchor(), *menu, 0) : request.globalPos();
        popUpMenu(*menu, position, presentation);
    }

    // The current item, else the widget's top edge (a zero-height anchor at the top).
    QRect keyboardAnchor() const
    {
        if (m_currentItem) {
            if (const auto rect = m_currentItem())
                return *rect;
        }
        if (const auto *view = qobject_cast<const QAbstractItemView *>(&m_widget)) {
            // The view gives the item in viewport coordinates. One scrolled wholly out of sight is
            // skipped, a partly visible one counts, and the result is shifted into the widget's
            // coordinates.
            const QRect item = view->visualRect(view->currentIndex());
            if (item.isValid() && view->viewport()->rect().intersects(item))
                return item.translated(view->viewport()->mapTo(&m_widget, QPoint(0, 0)));
        }
        // A height of 0 gives bottom() = -1, which menuPositionBelow() turns into y = 0.
        return {0, 0, m_widget.width(), 0};
    }

    QWidget &m_widget;
    std::function<QList<ThemedMenuItem>()> m_items;
    std::function<std::optional<QRect>()> m_currentItem;
    // The menu while it is open: a second request then opens no second menu.
    QPointer<QMenu> m_open;
};

} // namespace

QMenu *makeContextMenu(const QList<ThemedMenuItem> &items, const Theme &theme, ThemedMenuPresentation presentation,
                       QWidget *opener, bool reservesLeadingMark)
{
    QWidget *owner = opener ? opener->window() : nullptr;
    QMenu *menu = theme.native ? makeNativeMenu(items, theme, owner)
                               : makeThemedMenu(items, theme, reservesLeadingMark, presentation, owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void popUpMenu(QMenu &menu, const QPoint &position, ThemedMenuPresentation presentation, QAction *atAction,
               QWidget *opener)
{
    if (opener)
        menu.installEventFilter(new NoReplayOnOpener(menu, *opener));
    menu.popup(position, atAction);
    if (presentation == ThemedMenuPresentation::keyboard)
        activateFromKeyboard(menu, atAction ? atAction : initialKeyboardRow(menu));
}

QPoint menuPositionBelow(const QWidget &widget, const QRect &anchor, const QMenu &menu, int gap)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: top 10, height 20 and
    // gap 4 give 29 + 1 + 4 = 34. The same holds for right() below, from which the menu's width is
    // subtracted to align the right edges.
    const QPoint bottomLeft = widget.mapToGlobal(QPoint(anchor.left(), anchor.bottom() + 1 + gap));
    if (!widget.isRightToLeft())
        return bottomLeft;
    const int right = widget.mapToGlobal(QPoint(anchor.right() + 1, 0)).x();
    return {right - menu.sizeHint().width(), bottomLeft.y()};
}

void attachThemedContextMenu(QWidget *widget, std::function<QList<ThemedMenuItem>()> items,
                             std::function<std::optional<QRect>()> currentItem)
{
    Q_ASSERT(widget);
    // Not stored because the widget owns it.
    new ContextMenuAttachment(*widget, std::move(items), std::move(currentItem));
}
