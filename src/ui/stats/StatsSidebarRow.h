#pragma once

#include "stats/StatsView.h"
#include "ui/theme/ThemedButton.h"

// One row of the statistics sidebar: symbol, title and detail, filled with the accent when
// selected. Clicked with the mouse only; the list around it is the keyboard's one stop.
class StatsSidebarRow : public ThemedButton
{
    Q_OBJECT

public:
    explicit StatsSidebarRow(QWidget *parent = nullptr);

    void setRow(const StatsView::SidebarRow &row);
    const StatsView::SidebarRow &row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    StatsView::SidebarRow m_row;
};
