#pragma once

#include "theme/ThemedMenuItem.h"

#include <QWidget>
#include <functional>

// The card under the day's rows when the day has time off: an umbrella, "day_off.partial_title"
// with the amount, and what is left of the day's goal, in a faint rounded card. One accessible
// element ("day.timeOffSummary"); its context menu is the day's tracking menu.
class TimeOffSummaryRow : public QWidget
{
    Q_OBJECT

public:
    TimeOffSummaryRow(QString amount, QString remainingGoal, std::function<QList<ThemedMenuItem>()> items,
                      QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF cardRect() const;
    double remainingHeight(double width) const;

    QString m_title;
    QString m_amount;
    QString m_remaining;
};
