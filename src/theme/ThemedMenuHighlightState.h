#pragma once

#include "ThemedMenuPresentation.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

// Which row of an open menu tree shows the highlight, shared by the menu and all its submenus.
// A menu opened with the pointer waits: nothing is highlighted until the pointer has moved more
// than 1 px from where it was at the opening; then the row under the pointer is. A key press
// anywhere in the tree switches to the menu's own active row, and a later move of more than 1 px
// from the opening point (not from the last position) switches back. Waiting never returns.
// Rows are identified by their menu actions; the state never dereferences them.
class ThemedMenuHighlightState : public QObject
{
    Q_OBJECT

public:
    enum class Mode { waiting, pointer, keyboard };

    ThemedMenuHighlightState(ThemedMenuPresentation presentation, const QPointF &openingPointerLocation,
                             QObject *parent = nullptr);

    Mode mode() const;
    bool allowsHighlight() const { return m_allowsHighlight; }
    bool usesKeyboardSelection() const { return m_usesKeyboardSelection; }
    QPointF openingPointerLocation() const { return m_openingPointerLocation; }
    const QObject *hoveredRow() const { return m_hoveredRow; }

    // The pointer at a screen location.
    void pointerMoved(const QPointF &location);
    // A key pressed in any menu of the tree.
    void useKeyboardSelection();
    // The enabled row under the pointer, or none; the caller passes none for disabled rows,
    // headers and while no highlight is allowed.
    void setHoveredRow(QObject *row);

    // A submenu row whose submenu is open shows that it is open elsewhere unless the pointer is
    // on the row itself (with keyboard use always).
    bool submenuIsOpenElsewhere(const QObject *row, bool submenuIsOpen) const;
    // Whether an enabled row shows the accent highlight: in keyboard use when it is the menu's
    // active row, in pointer use when it is the hovered row.
    bool isHighlighted(const QObject *row, bool enabled, bool openElsewhere, bool isActiveRow) const;

signals:
    // The mode or the hovered row changed: every row of the tree redraws.
    void changed();

private:
    bool m_allowsHighlight;
    bool m_usesKeyboardSelection;
    QPointF m_openingPointerLocation;
    QPointer<QObject> m_hoveredRow;
};
