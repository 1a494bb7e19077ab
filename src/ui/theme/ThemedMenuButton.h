#pragma once

#include "ThemedButton.h"
#include "theme/ThemedMenuItem.h"
#include "theme/ThemedMenuPresentation.h"

#include <QMenu>
#include <QPointer>
#include <functional>

// A themed button that opens a menu below itself, left edges aligned (right edges in a
// right-to-left layout) and 2 px under its bottom edge: on a left or right click with the
// pointer, and on Space, Return, Enter or Alt+Down in keyboard mode; a click that no pointer made
// (a screen reader's or switch access's press, a shortcut) opens it as the keyboard does. The
// rows are built afresh at every opening. Inside an area with its own context menu the button
// keeps its menu.
class ThemedMenuButton : public ThemedButton
{
    Q_OBJECT

public:
    static constexpr int menuGap = 2;

    ThemedMenuButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent = nullptr);

    void setItems(std::function<QList<ThemedMenuItem>()> items);
    // Opens the menu as if from the keyboard (a view's "open the menu" request).
    void openFromKeyboard();
    // The open menu; none while closed.
    QMenu *openMenu() const { return m_menu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void open(ThemedMenuPresentation presentation);

    std::function<QList<ThemedMenuItem>()> m_items;
    QPointer<QMenu> m_menu;
};
