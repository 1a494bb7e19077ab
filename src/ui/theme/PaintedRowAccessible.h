#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

// A painted row of a PaintedListAccessible: no object and no children of its own, read through the
// list it belongs to, and no longer valid once the list is gone.
class PaintedRowAccessible : public QAccessibleInterface
{
public:
    PaintedRowAccessible(QWidget *list, int index) : m_list(list), m_index(index) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    QWidget *list() const { return m_list.data(); }
    int index() const { return m_index; }

private:
    QPointer<QWidget> m_list;
    int m_index;
};
