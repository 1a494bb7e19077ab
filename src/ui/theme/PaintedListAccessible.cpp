/*
 * Hands out painted rows by index through Qt's accessibility cache, holding only their ids, so the
 * destructor deletes the interfaces registered here.
 */
#include "PaintedListAccessible.h"

PaintedListAccessible::~PaintedListAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *PaintedListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = m_rows.constFind(index); found != m_rows.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface *row = makeRow(index);
    // Registering yields the id that later calls for this index look up, so makeRow() runs once
    // per index.
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int PaintedListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}
