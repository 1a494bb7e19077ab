#pragma once

#include "ui/theme/ThemedButton.h"
#include "week/WeekStripColors.h"

// The chevron at either end of the week strip that steps a week. 24 px wide and as tall as the
// tallest day button; its ring surrounds the chevron's frame.
class WeekStripWeekButton : public ThemedButton
{
    Q_OBJECT

public:
    WeekStripWeekButton(const QString &symbol, const QString &label, QWidget *parent = nullptr);

    void setColors(const WeekStripColors::Color &chevron, const WeekStripColors::Color &ring);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    WeekStripColors::Color m_chevron;
    WeekStripColors::Color m_ring;
};
