#include "ModeTransitionCover.h"

#include "day/ModeTransitionSketch.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QSizeF cardSize{156, 92};
constexpr double cardRadius = 12;

// Scales one layer about the card's centre by moving that centre to the origin and back. The
// opacity multiplies the painter's own: a layer at 0.5 under a cover at 0.8 paints at 0.4. Save
// and restore keep the brush and transform of one layer out of the next.
void withLayer(QPainter &painter, const QRectF &card, double opacity, double scaleX, double scaleY,
               const std::function<void()> &paint)
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(card.center());
    painter.scale(scaleX, scaleY);
    painter.translate(-card.center());
    paint();
    painter.restore();
}
} // namespace

ModeTransitionCover::ModeTransitionCover(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main.modeTransitionCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName({});
    // While the widget still takes mouse events it stays shown even at opacity 0, so a fade that
    // starts from nothing blocks clicks from its first step.
    connect(&m_opacityAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        setVisible(m_opacity > 0 || !testAttribute(Qt::WA_TransparentForMouseEvents));
        update();
    });
    // One progress value drives both numbers, so they arrive together. Going from week (1, 0) to
    // month (0, 1), t = 0.25 gives 0.75 and 0.25.
    connect(&m_blendAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        m_weekness = m_fromWeekness + (m_toWeekness - m_fromWeekness) * t;
        m_monthness = m_fromMonthness + (m_toMonthness - m_fromMonthness) * t;
        update();
    });
    hide();
}

void ModeTransitionCover::setDayStripUsesHeaderColor(bool uses)
{
    m_dayStripUsesHeaderColor = uses;
    update();
}

// If the switch ends while the opacity is above 0, the cover stays visible but lets clicks
// through, and the opacity handler hides it once it reaches 0.
void ModeTransitionCover::setTransitioning(bool transitioning)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !transitioning);
    setVisible(transitioning || m_opacity > 0);
    if (transitioning)
        raise();
}

void ModeTransitionCover::animateOpacity(double opacity, std::chrono::milliseconds duration, QEasingCurve::Type easing)
{
    m_opacityAnimation.stop();
    // Without a running animation no value handler is relied on, so the visibility rule is applied
    // here directly.
    if (duration.count() <= 0) {
        m_opacity = opacity;
        setVisible(m_opacity > 0 || !testAttribute(Qt::WA_TransparentForMouseEvents));
        update();
        return;
    }
    // Starting from the present opacity lets a fade that interrupts another continue without a
    // jump.
    m_opacityAnimation.setStartValue(m_opacity);
    m_opacityAnimation.setEndValue(opacity);
    m_opacityAnimation.setDuration(int(duration.count()));
    m_opacityAnimation.setEasingCurve(easing);
    m_opacityAnimation.start();
}

void ModeTransitionCover::animateBlend(double weekness, double monthness, std::chrono::milliseconds duration)
{
    m_blendAnimation.stop();
    // The present blend becomes the new starting point, so a switch made halfway through another
    // one turns round from where it is.
    m_fromWeekness = m_weekness;
    m_fromMonthness = m_monthness;
    m_toWeekness = weekness;
    m_toMonthness = monthness;
    if (duration.count() <= 0) {
        m_weekness = weekness;
        m_monthness = monthness;
        update();
        return;
    }
    m_blendAnimation.setStartValue(0.0);
    m_blendAnimation.setEndValue(1.0);
    m_blendAnimation.setDuration(int(duration.count()));
    m_blendAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    m_blendAnimation.start();
}

void ModeTransitionCover::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    const Theme theme = themeOf(this);
    const ModeTransitionSketch sketch = modeTransitionSketch(m_weekness, m_monthness, m_dayStripUsesHeaderColor, 0);
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band(0, 0, width(), sketch.headerBandHeight);
    painter.fillRect(band, theme.headerBackground(theme.scheme()));
    // QRectF::bottom() is top plus height, without QRect's minus one, so the body begins exactly
    // where the band ends.
    const QRectF body(0, band.bottom(), width(), height() - band.height());
    painter.fillRect(body, theme.windowBackground());
    const QRectF card(body.center() - QPointF(cardSize.width() / 2, cardSize.height() / 2), cardSize);
    paintCard(painter, card);
}

void ModeTransitionCover::paintCard(QPainter &painter, const QRectF &card)
{
    const Theme theme = themeOf(this);
    const QColor primary = SemanticColors::of(theme.scheme()).label;
    const ModeTransitionSketch sketch = modeTransitionSketch(m_weekness, m_monthness, m_dayStripUsesHeaderColor, 0);
    painter.setPen(Qt::NoPen);
    // The shadow is drawn first, 6 below the card, so that the card's own fill and outline lie
    // over it.
    painter.setBrush(QColor(0, 0, 0, 15));
    painter.drawRoundedRect(card.translated(0, 6), cardRadius, cardRadius);
    painter.setBrush(withOpacity(primary, 0.035));
    painter.setPen(QPen(withOpacity(primary, 0.10), 1));
    // The half-pixel inset keeps the whole one-pixel outline within the card's rectangle.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.setPen(Qt::NoPen);

    withLayer(painter, card, sketch.dayOpacity, sketch.dayScaleX, 1, [&] {
        // Three rows of 7 and two gaps of 9 make 39, which centred in a card 92 high starts 26.5
        // below its top.
        const double rowsHeight = 3 * 7 + 2 * 9;
        double y = card.center().y() - rowsHeight / 2;
        for (int row = 0; row < 3; ++row) {
            const double x = card.left() + 18;
            painter.setBrush(withOpacity(theme.accent, row == 0 ? 0.85 : 0.28));
            painter.drawEllipse(QRectF(x, y, 7, 7));
            painter.setBrush(withOpacity(primary, row == 0 ? 0.20 : 0.11));
            painter.drawRoundedRect(QRectF(x + 15, y + 0.5, row == 1 ? 78 : 94, 6), 3, 3);
            y += 7 + 9;
        }
    });
    withLayer(painter, card, sketch.weekOpacity, sketch.weekScaleX, 1, [&] {
        // A margin of 9 on both sides leaves 138 of the 156, so each of the five columns is 27.6
        // wide.
        const double columnWidth = (card.width() - 18) / 5;
        for (int column = 0; column < 5; ++column) {
            const double left = card.left() + 9 + column * columnWidth;
            const double centre = left + columnWidth / 2;
            if (column > 0) {
                painter.setBrush(withOpacity(primary, 0.07));
                painter.drawRect(QRectF(left, card.top(), 1, card.height()));
            }
            const bool today = column == 3;
            painter.setBrush(withOpacity(theme.accent, today ? 0.75 : 0.24));
            painter.drawRoundedRect(QRectF(centre - 6.5, card.top() + 16, 13, 5), 2.5, 2.5);
            painter.setBrush(withOpacity(primary, today ? 0.18 : 0.09));
            painter.drawRoundedRect(QRectF(centre - 7.5, card.top() + 28, 15, today ? 28 : 18), 7.5, 7.5);
        }
    });
    withLayer(painter, card, sketch.monthOpacity, sketch.monthScale, sketch.monthScale, [&] {
        // The grid is 115 by 61. The steps of 17 and 13 used below are cell plus gap (13 + 4 and 9
        // + 4), so they must change together with these sums.
        const double gridWidth = 7 * 13 + 6 * 4;
        const double gridHeight = 5 * 9 + 4 * 4;
        const QPointF origin(card.center().x() - gridWidth / 2, card.center().y() - gridHeight / 2);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 7; ++column) {
                const bool marked = row == 1 && column == 3;
                painter.setBrush(marked ? theme.accent : withOpacity(primary, 0.10));
                painter.drawRoundedRect(QRectF(origin.x() + column * 17, origin.y() + row * 13, 13, 9), 2, 2);
            }
    });
}
