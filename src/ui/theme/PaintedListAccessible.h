#pragma once

#include <QAccessibleWidget>
#include <QHash>

// A list to assistive technologies whose rows are painted, not widgets: a row's interface is made
// when it is first asked for and kept under its index until the list's interface goes.
class PaintedListAccessible : public QAccessibleWidget
{
public:
    explicit PaintedListAccessible(QWidget *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~PaintedListAccessible() override;

    int childCount() const override { return rowCount(); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    virtual int rowCount() const = 0;
    // The interface of the row at `index`, which the list keeps.
    virtual QAccessibleInterface *makeRow(int index) const = 0;

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};
