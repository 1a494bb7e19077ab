#pragma once

#include <QStyledItemDelegate>

// Paints the picker lists' rows: a client header (caption, bold, secondary, on a bar), or a row
// label (body text, accent-filled with an on-accent check mark when chosen, accent at 18 % under
// the keyboard highlight, a faint tint under the pointer).
class PickerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int headerHeight(const QWidget *widget);
    static int rowHeight(const QWidget *widget);
    // The header as pinned over the top of the list.
    static void paintHeader(QPainter *painter, const QRect &rect, const QString &title, const QWidget *widget);
};
