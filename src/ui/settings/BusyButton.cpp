/*
 * Draws a turning arc in front of a button's text while it is busy and leaves the painting to the
 * base class otherwise. setBusy() runs an endless animation whose value paintFace() reads as the
 * arc's angle, each step causing a repaint. sizeHint() and paintFace() both take the arc's size
 * from indicatorSide(), so the room reserved matches what is drawn.
 */
#include "BusyButton.h"

#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Between the indicator and the text.
constexpr double indicatorGap = 6;
constexpr int turnMilliseconds = 900;
// The missing quarter is what makes the turning visible; a full circle would look still.
constexpr int arcSpanDegrees = 270;

} // namespace

BusyButton::BusyButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent)
    : ThemedButton(text, style, parent)
{
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMilliseconds);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusyButton::setBusy(bool busy)
{
    // Repeated calls with the same state must not restart a turn that is already running.
    if (busy == m_busy)
        return;
    m_busy = busy;
    const ThemeManager *manager = ThemeManager::instance();
    // Without a theme manager, motion counts as allowed.
    if (busy && !(manager && manager->reducesMotion()))
        m_turn.start();
    else
        m_turn.stop();
    // The size hint depends on the busy state, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QFont BusyButton::faceFont(const ThemedButtonLook &look) const
{
    return look.font ? ThemeFonts::toQFont(*look.font) : font();
}

double BusyButton::indicatorSide(const ThemedButtonLook &look) const
{
    return std::round(QFontMetricsF(faceFont(look)).height() * 0.75);
}

QSize BusyButton::sizeHint() const
{
    QSize size = ThemedButton::sizeHint();
    if (m_busy)
        size.rwidth() += int(std::ceil(indicatorSide(look()) + indicatorGap));
    return size;
}

void BusyButton::paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look)
{
    if (!m_busy) {
        ThemedButton::paintFace(painter, rect, look);
        return;
    }
    const QColor color = look.labelColor.isValid() ? look.labelColor : palette().color(QPalette::ButtonText);
    const QFont labelFont = faceFont(look);
    const QFontMetricsF metrics(labelFont);
    const double side = indicatorSide(look);
    const double width = side + indicatorGap + metrics.horizontalAdvance(text());
    QRectF area(0, 0, width, std::max(side, metrics.height()));
    area.moveCenter(rect.center());

    QRectF arc(area.left(), area.center().y() - side / 2, side, side);
    const double pen = std::max(1.5, side / 7);
    // Moves the outline in by half the pen, so the stroke stays within the square: a side of 14
    // gives a pen of 2 and an inset of 1.
    arc.adjust(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.save();
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // drawArc() counts in sixteenths of a degree, counter-clockwise, so the minus turns the arc
    // clockwise: 90 degrees become -1440.
    const int start = int(-m_turn.currentValue().toDouble() * 16);
    painter.drawArc(arc, start, arcSpanDegrees * 16);
    painter.restore();

    painter.setFont(labelFont);
    painter.setPen(color);
    const double x = area.left() + side + indicatorGap;
    painter.drawText(QRectF(x, area.top(), area.right() - x, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
