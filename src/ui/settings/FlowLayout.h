#pragma once

#include <QLayout>
#include <QList>

// Children left to right in rows that wrap like words (settings/FlowRows): each keeps its size
// hint, the rows take the width offered and are as tall as they need. `spacing` is both the gap
// between neighbours and between rows.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Hidden children take no place.
    QList<QLayoutItem *> shownItems() const;
    QList<QSize> itemSizes() const;

    QList<QLayoutItem *> m_items;
};
