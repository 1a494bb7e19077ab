/*
 * Paints a horizontal scrollbar from two given colours, and leaves the painting to the base class
 * until a valid knob colour is set. The knob's place and length come from the style, so scrolling
 * and hit testing stay those of QScrollBar.
 */
#include "WeekScrollbar.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace {

constexpr int barHeight = 13;

} // namespace

WeekScrollbar::WeekScrollbar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("week.scrollbar"));
    setSingleStep(20);
}

void WeekScrollbar::setColors(const QColor &knob, const QColor &track)
{
    // Setting the same colours again costs no repaint.
    if (knob == m_knob && track == m_track)
        return;
    m_knob = knob;
    m_track = track;
    update();
}

QSize WeekScrollbar::sizeHint() const
{
    return {QScrollBar::sizeHint().width(), barHeight};
}

void WeekScrollbar::paintEvent(QPaintEvent *event)
{
    if (!m_knob.isValid())
        return QScrollBar::paintEvent(event);
    QPainter painter(this);
    // Source replaces the pixels, so a translucent track doesn't mix with what lies beneath; the
    // knob is then blended over it as usual.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), m_track);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // Two pixels stay free above and below: a bar of 13 gives a knob of 9 with corner radius 4.5.
    // Below a height of 4 the knob is empty and isn't drawn.
    const QRectF knob(slider.left(), 2, slider.width(), std::max(height() - 4, 0));
    if (knob.isEmpty())
        return;
    QColor color = m_knob;
    color.setAlphaF(maximum() > minimum() ? 0.75f : 0.35f);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(knob, knob.height() / 2, knob.height() / 2);
}
