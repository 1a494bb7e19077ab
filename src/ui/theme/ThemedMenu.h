#pragma once

#include "theme/Theme.h"
#include "theme/ThemedMenuItem.h"
#include "theme/ThemedMenuPresentation.h"
#include "theme/ThemedMenuRowLook.h"

#include <QFont>
#include <QHash>
#include <QMenu>
#include <memory>

class ThemedMenuHighlightState;

// A menu whose rows are painted from their ThemedMenuItem in the theme's accent, colours and font.
// QMenu keeps its own tracking, keyboard navigation, submenus and accessibility: every row is a
// real QAction (a header a disabled one, a submenu its menu's action), only the painting and the
// sizes are the theme's (ThemedMenuStyle). The highlight follows ThemedMenuHighlightState, shared
// by the menu and its submenus. A chosen row's handler runs after the menu has closed.
class ThemedMenu : public QMenu
{
    Q_OBJECT

public:
    ThemedMenu(const Theme &theme, std::shared_ptr<ThemedMenuHighlightState> highlightState, QWidget *parent = nullptr);
    ~ThemedMenu() override;

    // Replaces every row. With `reservesLeadingMark` rows keep a checkmark column; a submenu
    // keeps one when one of its own rows is checked.
    void setItems(const QList<ThemedMenuItem> &items, bool reservesLeadingMark);

    const Theme &theme() const { return m_theme; }
    ThemedMenuHighlightState &highlightState() const { return *m_highlightState; }
    bool reservesLeadingMark() const { return m_reservesLeadingMark; }
    // The width every row of this menu shares.
    int rowWidth() const { return m_rowWidth; }
    QFont rowFont() const { return m_rowFont; }
    QFont headerFont() const { return m_headerFont; }
    // The item a row was built from; none for a separator.
    const ThemedMenuItem *itemOf(const QAction *action) const;
    // The row's look now: highlighted, open elsewhere, disabled or plain.
    ThemedMenuRowLook rowLook(const QAction *action) const;
    // Where the row's title starts, in the row's own coordinates (the picker lines its face up with it).
    double titleOffset(const QAction *action) const;

    // Asked by ThemedMenuStyle.
    QSize rowSize(const QAction *action) const;
    void paintRow(QPainter &painter, const QRect &rect, const QAction *action) const;
    void paintPanel(QPainter &painter, const QRect &rect) const;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearRows();
    QAction *addRow(const ThemedMenuItem &item);
    bool ownsHoveredRow() const;
    bool isOpenElsewhere(const QAction *action) const;
    void paintItemRow(QPainter &painter, const QSizeF &size, const QAction *action, const ThemedMenuItem &item) const;
    void paintHeader(QPainter &painter, const QSizeF &size, const ThemedMenuItem &item) const;
    void paintSeparator(QPainter &painter, const QSizeF &size) const;

    Theme m_theme;
    std::shared_ptr<ThemedMenuHighlightState> m_highlightState;
    QFont m_rowFont;
    QFont m_headerFont;
    int m_rowHeight = 0;
    int m_headerHeight = 0;
    int m_rowWidth = 0;
    bool m_reservesLeadingMark = false;
    QHash<const QAction *, ThemedMenuItem> m_rows;
};

// A new themed menu of the items (its own rows and submenus, nothing shown yet), highlighting
// as the presentation says. The caller owns it; menus built at an opening delete themselves on
// closing (ThemedContextMenu's makeContextMenu).
ThemedMenu *makeThemedMenu(const QList<ThemedMenuItem> &items, const Theme &theme, bool reservesLeadingMark,
                           ThemedMenuPresentation presentation, QWidget *parent = nullptr);
