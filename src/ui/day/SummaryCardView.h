#pragma once

#include "day/SummaryCard.h"
#include "ui/theme/ThemedButton.h"

// The bottom bar's two-line summary: the caption in small capitals over the value, with the goal
// icon when a goal is set. It is a button only while a click can cycle what it shows.
class SummaryCardView : public ThemedButton
{
    Q_OBJECT

public:
    explicit SummaryCardView(QWidget *parent = nullptr);

    // `goalStatus` is the goal indicator's colour for the current week.
    void setValues(const SummaryCardValues &values, const QColor &goalStatus);
    // The month mode's caption and total, without icon or button.
    void setMonthTotal(const QString &caption, const QString &value);
    const SummaryCardValues &values() const { return m_values; }

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QFont captionFont() const;
    QFont valueFont() const;

    SummaryCardValues m_values;
    QColor m_goalStatus;
};
