#pragma once

#include "ui/theme/ThemedMenuButton.h"

// A symbol on a small glass square at the end of a list row: it runs its click, or, given menu
// items, opens them on a click, Space, Return or the Menu key. The tooltip and the accessible
// name are its title; the themed focus ring shows for keyboard users only.
class RowIconButton : public ThemedMenuButton
{
    Q_OBJECT

public:
    struct Look {
        // The symbol in the on-accent colour on accent-tinted glass (a stop button); otherwise
        // the readable accent on untinted glass.
        bool accentFill = false;
        QSizeF size{28, 28};
    };

    RowIconButton(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    void setLook(const Look &look);
    // Items make the button open a menu instead of clicking.
    void setMenuItems(std::function<QList<ThemedMenuItem>()> items);
    bool opensMenu() const { return m_opensMenu; }
    // What Return on its row does: open the menu as from the keyboard, or click.
    void trigger();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    QRectF focusRingRect() const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Look m_look;
    bool m_opensMenu = false;
};
