#pragma once

#include "settings/GoalSettingsModel.h"
#include "ui/theme/ThemedButton.h"

// One working-day chip: the short day name on a rounded rectangle, the accent while the day shows.
// Named "goal.weekday.<n>" (1 = Sunday … 7 = Saturday); its tooltip says what a click does. A
// toggle checked while the day shows; the check follows the day only, so a refused click leaves it.
class WeekdayChip : public ThemedButton
{
    Q_OBJECT

public:
    static constexpr int chipHeight = 30;

    explicit WeekdayChip(QWidget *parent = nullptr);

    int weekday() const { return m_chip.weekday; }
    bool isDayVisible() const { return m_chip.visible; }
    void setChip(const GoalSettingsModel::WeekdayChip &chip);

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    bool event(QEvent *event) override;
    void nextCheckState() override {}
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;

private:
    void updateFocusColor();
    // The accent while the day is shown, else the secondary colour's faint fill.
    QColor fill(const Theme &theme) const;

    GoalSettingsModel::WeekdayChip m_chip;
};
