#pragma once

#include <QWidget>

// The key to the judged goal statuses in the month's legend bar: below, met and above, each a
// swatch in its colour and its title. Its tooltip tells the tolerance.
class MonthGoalLegend : public QWidget
{
    Q_OBJECT

public:
    explicit MonthGoalLegend(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
