#pragma once

#include "ui/theme/ThemedButton.h"

// One weekday of the goal page's working-day row: the short name, on the accent while it is a
// working day. A check button named by the full weekday; checked while it is a working day.
class WeekdayPill : public ThemedButton
{
    Q_OBJECT

public:
    static constexpr int height = 32;
    static constexpr double cornerRadius = 7;

    WeekdayPill(int weekday, const QString &shortName, const QString &fullName, QWidget *parent = nullptr);

    int weekday() const { return m_weekday; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {28, height}; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void nextCheckState() override {}
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;

private:
    QColor fill(const Theme &theme) const;

    int m_weekday;
};
