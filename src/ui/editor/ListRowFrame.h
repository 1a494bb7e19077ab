#pragma once

#include "ListRowFonts.h"
#include "theme/ThemedMenuItem.h"
#include "ui/theme/FocusRingBackdrop.h"

#include <QWidget>
#include <functional>
#include <optional>

// What every row of a day's list shares: the whole rectangle takes the pointer, a faint tint
// while the pointer is over it, a divider along its bottom edge, a context menu built afresh at
// each opening (right click, the Menu key, Shift+F10; never a left click), a Tab stop with the
// themed focus ring for keyboard users, and the fonts of the theme. Subclasses lay out and paint
// their content above the divider.
class ListRowFrame : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    static constexpr int dividerHeight = 1;
    static constexpr double focusRingRadius = 6;

    explicit ListRowFrame(QWidget *parent = nullptr);

    void setMenuItems(std::function<QList<ThemedMenuItem>()> items);
    bool isHovering() const { return m_hovering; }

    // The row's fill (a running row's tint, the hover tint), under the rings of its buttons too.
    QColor focusRingBackdrop() const override { return background(); }

    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The fill behind the row: the hover tint, or none.
    virtual QColor background() const;
    // The content's height for a row `width` wide, without the divider.
    virtual int contentHeight(int width) const = 0;
    // Places child widgets for the current size.
    virtual void layoutChildren() {}
    virtual void paintContent(QPainter &painter) = 0;
    // Return or Space on the focused row.
    virtual void activate() {}

    const ListRowFonts &fonts() const;
    QColor primaryColor() const;
    QColor secondaryColor() const;
    // The rectangle above the divider.
    QRect contentRect() const { return QRect(0, 0, width(), height() - dividerHeight); }

    int heightForWidth(int width) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_hovering = false;
    mutable std::optional<ListRowFonts> m_fonts;
};
