#include "ThemedMenuButton.h"

#include "ThemeRoot.h"
#include "ThemedContextMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

ThemedMenuButton::ThemedMenuButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent)
    : ThemedButton(text, style, parent)
{
    // The pointer and the keys open the menu on their press and never click; what clicks is a
    // press action from outside.
    connect(this, &QAbstractButton::clicked, this, &ThemedMenuButton::openFromKeyboard);
}

void ThemedMenuButton::setItems(std::function<QList<ThemedMenuItem>()> items)
{
    m_items = std::move(items);
}

void ThemedMenuButton::openFromKeyboard()
{
    open(ThemedMenuPresentation::keyboard);
}

void ThemedMenuButton::open(ThemedMenuPresentation presentation)
{
    if (m_menu || !m_items || !isEnabled())
        return;
    QMenu *menu = makeContextMenu(m_items(), themeOf(this), presentation, this);
    menu->setLayoutDirection(layoutDirection());
    m_menu = menu;
    // Pressed while its menu is open.
    setDown(true);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menu = nullptr;
        setDown(false);
    });
    popUpMenu(*menu, menuPositionBelow(*this, rect(), *menu, menuGap), presentation, nullptr, this);
}

void ThemedMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        open(ThemedMenuPresentation::pointer);
        return;
    }
    ThemedButton::mousePressEvent(event);
}

void ThemedMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The menu opened on the press; its release is no click.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    ThemedButton::mouseReleaseEvent(event);
}

void ThemedMenuButton::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opens =
        (modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
        || (modifiers == Qt::AltModifier && key == Qt::Key_Down);
    if (opens && !event->isAutoRepeat()) {
        event->accept();
        openFromKeyboard();
        return;
    }
    ThemedButton::keyPressEvent(event);
}

void ThemedMenuButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The right press opened the menu already; the Menu key asks from the keyboard. Either way
    // the area around the button never shows its own menu for it.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        openFromKeyboard();
    else
        open(ThemedMenuPresentation::pointer);
}
