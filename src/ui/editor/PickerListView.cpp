/*
 * Shows the rows of a PickerListModel, keeps the header of the topmost group in sight and
 * announces the highlight to screen readers. The highlight is the selection model's current index,
 * set from outside through setHighlightedRow(); a press only emits the id of the row. Painting and
 * hit testing both go through pinnedHeaderRow() and pinnedHeaderRect(), so the area drawn as a
 * header is also the area that swallows a click.
 */
#include "PickerListView.h"

#include "PickerListAccessibility.h"
#include "PickerListModel.h"
#include "PickerRowDelegate.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

PickerListView::PickerListView(PickerListModel &model, QWidget *parent) : QListView(parent), m_model(model)
{
    PickerListAccessibility::install();
    setModel(&m_model);
    setItemDelegate(new PickerRowDelegate(this));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Keeps the view's own input handling from selecting. setHighlightedRow() works on the
    // selection model directly and is not held back by this.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The popup scrolls to the highlight itself (centred when it opens).
    setAutoScroll(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void PickerListView::scrollToItem(const QUuid &id)
{
    const int row = m_model.rowOf(id);
    if (row >= 0)
        scrollTo(m_model.index(row), EnsureVisible);
}

void PickerListView::centreOnItem(const QUuid &id)
{
    const int row = m_model.rowOf(id);
    if (row >= 0)
        scrollTo(m_model.index(row), PositionAtCenter);
}

void PickerListView::setHighlightedRow(int row)
{
    const QModelIndex index = row >= 0 ? m_model.index(row) : QModelIndex();
    // A new list of rows clears the selection, so an unchanged highlight is said again after typing.
    if (index == currentIndex() && (!index.isValid() || selectionModel()->isSelected(index)))
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    announceHighlight();
}

void PickerListView::announceHighlight()
{
    const QModelIndex current = currentIndex();
    const QWidget *focused = QApplication::focusWidget();
    if (!current.isValid() || !focused || focused->window() != window() || !QAccessible::isActive())
        return;
    // Qt's bridge on Linux passes no active-descendant or selection event on; screen readers follow
    // the focus event, which names the row. The others stay for bridges that pass them on.
    QAccessibleEvent descendant(this, QAccessible::ActiveDescendantChanged);
    descendant.setChild(current.row());
    QAccessible::updateAccessibility(&descendant);
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
}

int PickerListView::pinnedHeaderRow() const
{
    // The row that crosses the viewport's top edge; none when the list is empty.
    const QModelIndex top = indexAt(QPoint(1, 0));
    if (!top.isValid())
        return -1;
    const int header = m_model.headerAbove(top.row());
    // A header exactly at the top is drawn by the list itself.
    if (header < 0 || (header == top.row() && visualRect(top).top() >= 0))
        return -1;
    return header;
}

QRect PickerListView::pinnedHeaderRect(int headerRow) const
{
    const int height = PickerRowDelegate::headerHeight(this);
    int y = 0;
    const QModelIndex top = indexAt(QPoint(1, 0));
    const int next = m_model.headerAfter(top.isValid() ? top.row() : headerRow);
    // With a height of 24, a next header at 30 leaves the pinned one at 0, and one at 10 pushes it
    // to -14, so that their edges meet.
    if (next >= 0)
        y = std::min(0, visualRect(m_model.index(next)).top() - height);
    return {0, y, viewport()->width(), height};
}

void PickerListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    const int header = pinnedHeaderRow();
    if (header < 0)
        return;
    QPainter painter(viewport());
    PickerRowDelegate::paintHeader(&painter, pinnedHeaderRect(header), m_model.rows()[size_t(header)].title, this);
}

void PickerListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int header = pinnedHeaderRow();
    // Rows run on under the pinned header, and a press there must not choose the one it hides. The
    // base class is not called, so its own handling of a press stays out.
    if (event->button() != Qt::LeftButton || (header >= 0 && pinnedHeaderRect(header).contains(pos)))
        return;
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && !index.data(PickerListModel::IsHeaderRole).toBool())
        emit itemClicked(index.data(PickerListModel::IdRole).toUuid());
}
