#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

// The sketch that covers the main window's content while its view mode changes: a header band and
// a small card blending the day list, the week columns and the month grid. Its opacity and blend
// animate as the switch asks; it takes clicks only while a switch runs and is hidden from
// accessibility.
class ModeTransitionCover : public QWidget
{
    Q_OBJECT

public:
    explicit ModeTransitionCover(QWidget *parent = nullptr);

    void setDayStripUsesHeaderColor(bool uses);
    void setTransitioning(bool transitioning);
    void animateOpacity(double opacity, std::chrono::milliseconds duration, QEasingCurve::Type easing);
    void animateBlend(double weekness, double monthness, std::chrono::milliseconds duration);
    double opacity() const { return m_opacity; }
    double weekness() const { return m_weekness; }
    double monthness() const { return m_monthness; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCard(QPainter &painter, const QRectF &card);

    QVariantAnimation m_opacityAnimation;
    QVariantAnimation m_blendAnimation;
    double m_opacity = 0;
    double m_weekness = 0;
    double m_monthness = 0;
    double m_fromWeekness = 0;
    double m_fromMonthness = 0;
    double m_toWeekness = 0;
    double m_toMonthness = 0;
    bool m_dayStripUsesHeaderColor = false;
};
