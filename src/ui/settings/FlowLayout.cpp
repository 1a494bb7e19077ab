/*
 * Wraps a widget's children into rows. Measuring and placing both send the size hints of the items
 * that aren't empty to FlowRows, so they must agree on items and spacing, or the rows would
 * outgrow the height reserved for them. The layout owns its items, and adding or taking one
 * invalidates it.
 */
#include "FlowLayout.h"

#include "settings/FlowRows.h"

#include <QWidget>

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting an item doesn't
    // delete the widget it stands for.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items << item;
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // Qt walks a layout until it gets null, so an index past the end is a normal call.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem *> FlowLayout::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown << item;
    }
    return shown;
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    for (const QLayoutItem *item : shownItems())
        sizes << item->sizeHint();
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return FlowRows::sizeThatFits(itemSizes(), spacing(), inner).height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize content = FlowRows::sizeThatFits(itemSizes(), spacing(), std::nullopt);
    return content.grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest child: every other child can wrap below it.
    QSize widest(0, 0);
    // The height stays 0, as heightForWidth supplies it. Children 80 and 120 wide give a minimum
    // width of 120 plus margins.
    for (const QSize &size : itemSizes())
        widest = widest.expandedTo(size);
    const QMargins margins = contentsMargins();
    return QSize(widest.width(), 0).grownBy(margins);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> shown = shownItems();
    QList<QSize> sizes;
    // Measured from `shown` itself, so that frames.at(i) belongs to shown.at(i).
    for (const QLayoutItem *item : shown)
        sizes << item->sizeHint();
    const QList<QRect> frames = FlowRows::place(sizes, spacing(), inner);
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->setGeometry(frames.at(i));
}
