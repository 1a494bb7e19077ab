#pragma once

#include "quickentry/QuickEntryRow.h"

#include <QAbstractButton>

// One row under the quick-entry field, painted from its value: symbol, title with its detail
// (inline or below), and the trailing badge, Ctrl+digit hint and key glyph. A highlighted row is
// an accent fill with on-accent text; a disabled command row is dimmed and ignores the pointer.
// Rows take no keyboard focus: the field's keys move the highlight. The pointer entering a row
// reports `hovered`, a click `activated`, both with the row's index.
class QuickEntryRowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QuickEntryRowButton(const QuickEntryRow &row, QWidget *parent = nullptr);

    const QuickEntryRow &row() const { return m_row; }
    // Repaints only when the value changed.
    void setRow(const QuickEntryRow &row);
    // The timer landing keeps the badge column of project rows even without a reason.
    void setReservesBadgeColumn(bool reserves);

    QSize sizeHint() const override;

signals:
    void hovered(int index);
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    bool isInteractive() const;
    void updateAccessibility();
    // The width the trailing accessories take, and their painting from the right edge.
    qreal trailingWidth() const;
    void paintTrailing(QPainter &painter, const QRectF &content) const;
    void paintTitleLine(QPainter &painter, const QRectF &line) const;
    void paintDetailBelow(QPainter &painter, const QRectF &line) const;

    QuickEntryRow m_row;
    bool m_reservesBadgeColumn = false;
};
