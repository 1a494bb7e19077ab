/*
 * Draws one day as a timeline: a title, hour labels with rules, and coloured blocks with their
 * labels, badges and markers. setDay stores the day and fixes the widget's height from it, while
 * the width is left to the layout. Painting, tooltips and the pulse all take their geometry from
 * blocks(), worked out afresh from the day, width, colours and fonts, so what is drawn and what
 * the pointer hits agree. The pulse fades the symbol in a running block's badge, and updatePulse
 * alone starts and stops it. Until a day is set, nothing is painted.
 */
#include "CalendarDayView.h"

#include "platform/LocalizedText.h"
#include "stats/DiagonalHatch.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr double titleGap = 8;
constexpr double hourLabelGap = 8;
constexpr double badgeSymbolSize = 13;
constexpr double badgeSpacing = 4;
constexpr double badgePaddingX = 6;
constexpr double badgePaddingY = 2;
constexpr double badgeMargin = 5;
constexpr double markerSymbolSize = 10;
constexpr double markerPaddingX = 4;
constexpr double markerPaddingY = 1;
constexpr double markerMargin = 4;
constexpr int pulseMilliseconds = 1000;
constexpr double oneLineShrink = 0.85;

// The radius is capped at half the height, so a short block keeps a proper shape: one 4 high gets
// a radius of 2 at most.
QPainterPath roundedBlock(const QRectF &rect)
{
    QPainterPath path;
    const double radius = std::min(CalendarDay::blockCornerRadius, rect.height() / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A font is sized in points or in pixels, and pointSizeF() is -1 for one sized in pixels. That
// case rounds to whole pixels, so 11 at 0.85 gives 9.35 and then 9, and never drops below 1, as Qt
// refuses a pixel size of 0.
QFont scaled(QFont font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, int(std::round(font.pixelSize() * factor))));
    return font;
}

QPainterPath capsule(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

CalendarDayView::CalendarDayView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stats.timeline"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localizedText(QStringLiteral("stats.calendar")));
    // Full, faded and full again once a second.
    m_pulse.setDuration(pulseMilliseconds);
    m_pulse.setKeyValueAt(0, 1.0);
    m_pulse.setKeyValueAt(0.5, 0.35);
    m_pulse.setKeyValueAt(1, 1.0);
    // A loop count of -1 runs until stop() is called.
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] {
        // Each step repaints just the badges of running blocks, not the whole timeline.
        for (const CalendarBlock &block : blocks()) {
            if (block.running)
                update(badgeRect(block).toAlignedRect());
        }
    });
}

void CalendarDayView::setDay(CalendarDay day)
{
    // The day is stored first, as the description, the height and the pulse below are all derived
    // from it.
    m_day = std::move(day);
    AccessibleTexts::setDescription(this, m_day->accessibleDescription());
    updateGeometry();
    setFixedHeight(sizeHint().height());
    updatePulse();
    update();
}

void CalendarDayView::setReduceMotion(bool reduce)
{
    m_reduceMotion = reduce;
    updatePulse();
    // Stopping the pulse can leave a half-faded symbol on screen; this repaint draws it at full
    // opacity.
    update();
}

bool CalendarDayView::isPulsing() const
{
    return m_pulse.state() == QAbstractAnimation::Running;
}

// Brings the animation in line with its four conditions: a day with a running entry, a visible
// widget and motion not reduced. Call it after a change to any of them. It leaves the animation
// alone when it is already in the right state.
void CalendarDayView::updatePulse()
{
    const bool pulses = m_day && m_day->hasRunningEntry() && isVisible() && !m_reduceMotion;
    if (pulses && !isPulsing())
        m_pulse.start();
    else if (!pulses && isPulsing())
        m_pulse.stop();
}

void CalendarDayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // isVisible() already gives the new state when Qt delivers this event, so the pulse can start
    // here.
    updatePulse();
}

void CalendarDayView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updatePulse();
}

double CalendarDayView::titleHeight() const
{
    return QFontMetricsF(themeFont(this, TextStyle::subheadline, FontWeight::bold)).height();
}

// The part below the title. Block rectangles are relative to its top-left corner, so they must be
// moved by it before drawing or hit testing. Without a day its height is 0.
QRectF CalendarDayView::areaRect() const
{
    const double top = titleHeight() + titleGap;
    return QRectF(0, top, width(), m_day ? m_day->areaHeight() : 0);
}

QSize CalendarDayView::sizeHint() const
{
    // The height is rounded up so that a fraction of a pixel isn't cut off the last row. setDay
    // and a theme change apply it as the fixed height; the width of 480 is only a suggestion.
    return {480, int(std::ceil(titleHeight() + titleGap + (m_day ? m_day->areaHeight() : 0)))};
}

CalendarDayFonts CalendarDayView::fonts() const
{
    return {themeFont(this, TextStyle::caption, FontWeight::bold), themeFont(this, TextStyle::caption2, std::nullopt, true),
            themeFont(this, TextStyle::caption2, FontWeight::bold, true)};
}

QColor CalendarDayView::secondary() const
{
    return SemanticColors::of(themeOf(this).scheme()).secondaryLabel;
}

// Nothing is cached, so a resize or a theme change needs no invalidation. A caller that needs the
// list more than once should keep its own copy, as event() does.
QList<CalendarBlock> CalendarDayView::blocks() const
{
    return m_day ? m_day->blocks(width(), secondary(), fonts()) : QList<CalendarBlock>();
}

QSizeF CalendarDayView::badgeSize() const
{
    const QFont font = themeFont(this, TextStyle::caption2, FontWeight::bold);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(localizedText(QStringLiteral("stats.ongoing")));
    // Text, gap and symbol in a row inside the padding, as tall as the taller of the two. Text 40
    // wide and 12 high gives 12 + 40 + 4 + 13 = 69 by 4 + 13 = 17. paintBlock lays the content out
    // by the same constants, so change both together.
    return {badgePaddingX * 2 + textWidth + badgeSpacing + badgeSymbolSize,
            badgePaddingY * 2 + std::max(metrics.height(), badgeSymbolSize)};
}

QSizeF CalendarDayView::markerSize() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption2, FontWeight::bold));
    const double textWidth = metrics.horizontalAdvance(localizedText(QStringLiteral("stats.next_day_marker")));
    // Here the symbol comes first, with a gap of 2 that paintBlock repeats. Text 40 wide and 12
    // high gives 8 + 10 + 2 + 40 = 60 by 2 + 12 = 14.
    return {markerPaddingX * 2 + markerSymbolSize + 2 + textWidth,
            markerPaddingY * 2 + std::max(metrics.height(), markerSymbolSize)};
}

// The badge sits in the block's top right corner, in widget coordinates. A block that isn't
// running gives an empty rectangle, which contains no point, so the tooltip search needs no check
// of its own.
QRectF CalendarDayView::badgeRect(const CalendarBlock &block) const
{
    if (!block.running)
        return {};
    const QRectF rect = block.rect.translated(areaRect().topLeft());
    const QSizeF size = badgeSize();
    return QRectF(QPointF(rect.right() - badgeMargin - size.width(), rect.top() + badgeMargin), size);
}

// The counterpart of badgeRect for the bottom right corner, likewise empty when the block doesn't
// continue.
QRectF CalendarDayView::markerRect(const CalendarBlock &block) const
{
    if (!block.continues)
        return {};
    const QRectF rect = block.rect.translated(areaRect().topLeft());
    const QSizeF size = markerSize();
    return QRectF(QPointF(rect.right() - markerMargin - size.width(), rect.bottom() - markerMargin - size.height()),
                  size);
}

void CalendarDayView::paintEvent(QPaintEvent *)
{
    if (!m_day)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondaryColor = secondary();
    painter.setPen(secondaryColor);
    painter.setFont(themeFont(this, TextStyle::subheadline, FontWeight::bold));
    painter.drawText(QRectF(0, 0, width(), titleHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     localizedText(QStringLiteral("stats.calendar")));

    const QRectF area = areaRect();
    const double hourH = m_day->hourHeight();
    const QFont hourFont = themeFont(this, TextStyle::caption2, std::nullopt, true);
    const double hourTextHeight = QFontMetricsF(hourFont).height();
    painter.setFont(hourFont);
    // Both ends are included. With a first hour of 8 and an hour height of 40, the line for 10
    // lies 80 below the top of the area.
    for (int hour = m_day->firstHour(); hour <= m_day->lastHour(); ++hour) {
        const double top = area.top() + (hour - m_day->firstHour()) * hourH;
        painter.setPen(secondaryColor);
        TabularDigits::draw(painter, QRectF(0, top, CalendarDay::hourLabelWidth, hourTextHeight),
                            Qt::AlignRight | Qt::AlignVCenter, m_day->hourText(hour));
        const double ruleLeft = CalendarDay::hourLabelWidth + hourLabelGap;
        painter.fillRect(QRectF(ruleLeft, top, width() - ruleLeft, 1), withOpacity(secondaryColor, 0.15));
    }
    // Later blocks are painted over earlier ones; the tooltip search in event() walks the list
    // backwards to match.
    for (const CalendarBlock &block : blocks())
        paintBlock(painter, block, area.topLeft());
}

void CalendarDayView::paintBlock(QPainter &painter, const CalendarBlock &block, const QPointF &origin) const
{
    const QRectF rect = block.rect.translated(origin);
    const QPainterPath shape = roundedBlock(rect);
    painter.fillPath(shape, block.fill);
    const QColor secondaryColor = secondary();
    const bool work = block.span.kind == CalendarSpan::Kind::work;
    if (!work) {
        painter.save();
        // Keeps the hatch lines, which are laid over the whole rectangle, inside the rounded
        // corners.
        painter.setClipPath(shape);
        const QColor line = withOpacity(secondaryColor, 0.3);
        painter.strokePath(DiagonalHatch::path(rect, CalendarDay::hatchSpacing), QPen(line, 1));
        // Moved in by half the pen's width, so the full 1-pixel line falls inside the clip instead
        // of losing its outer half.
        painter.strokePath(roundedBlock(rect.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(line, 1));
        painter.restore();
    }

    // The label, inside a margin of 5.
    const QRectF inner = rect.adjusted(CalendarDay::labelMargin, CalendarDay::labelMargin, -CalendarDay::labelMargin,
                                       -CalendarDay::labelMargin);
    const CalendarDayFonts f = fonts();
    const QColor text = block.textColor;
    const QColor detailColor = work ? withOpacity(text, 0.85) : text;
    painter.save();
    // A label taller than its block is cut at the block's edge instead of running into the next
    // one.
    painter.setClipRect(rect);
    if (block.label == CalendarBlock::Label::twoLines) {
        const double titleH = QFontMetricsF(f.title).height();
        const double detailH = QFontMetricsF(f.detail).height();
        const double total = titleH + CalendarDay::labelLineSpacing + detailH;
        // A centred label is placed by the height of both lines and the spacing together, so the
        // pair is centred and not the title alone.
        double y = block.labelAtTop ? inner.top() : inner.center().y() - total / 2;
        double x = inner.left();
        if (!block.symbol.isEmpty()) {
            // The symbol is 11 square and centred on the title line. The title then starts 14
            // further right, which leaves a gap of 3; the detail line goes back to the left edge
            // beneath the symbol.
            SymbolIconPainter::paint(painter, QRectF(x, y + (titleH - 11) / 2, 11, 11), block.symbol, text);
            x += 14;
        }
        painter.setPen(text);
        painter.setFont(f.title);
        painter.drawText(QRectF(x, y, inner.right() - x, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(f.title).elidedText(block.title, Qt::ElideRight, inner.right() - x));
        y += titleH + CalendarDay::labelLineSpacing;
        painter.setPen(detailColor);
        painter.setFont(f.detail);
        painter.drawText(QRectF(inner.left(), y, inner.width(), detailH), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(f.detail).elidedText(block.detail, Qt::ElideRight, inner.width()));
    } else if (block.label == CalendarBlock::Label::oneLine) {
        QFont font = f.oneLine;
        double x = inner.left();
        if (!block.symbol.isEmpty()) {
            // A symbol of 10 and a step of 13 keep the same gap of 3 as in the two-line label.
            SymbolIconPainter::paint(painter, QRectF(x, inner.center().y() - 5, 10, 10), block.symbol, text);
            x += 13;
        }
        // Shrinks to 0.85 before it elides.
        if (QFontMetricsF(font).horizontalAdvance(block.oneLineText) > inner.right() - x)
            font = scaled(font, oneLineShrink);
        // Measured after any shrinking, so the line is centred by the font it is really drawn in.
        const double lineH = QFontMetricsF(font).height();
        const double y = block.labelAtTop ? inner.top() : inner.center().y() - lineH / 2;
        painter.setPen(text);
        painter.setFont(font);
        painter.drawText(QRectF(x, y, inner.right() - x, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(block.oneLineText, Qt::ElideRight, inner.right() - x));
    }
    painter.restore();

    // The label's clip is lifted by now, so the badge and the marker are drawn whole even where
    // they reach past a short block.
    if (block.running) {
        const QRectF badge = badgeRect(block);
        painter.fillPath(capsule(badge), QColor(0, 0, 0, int(0.28 * 255)));
        const QFont font = themeFont(this, TextStyle::caption2, FontWeight::bold);
        painter.setPen(Qt::white);
        painter.setFont(font);
        const QRectF content = badge.adjusted(badgePaddingX, badgePaddingY, -badgePaddingX, -badgePaddingY);
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, localizedText(QStringLiteral("stats.ongoing")));
        // While the pulse is stopped its last value may be a faded one, so it is ignored in favour
        // of full opacity.
        const double opacity = isPulsing() ? m_pulse.currentValue().toDouble() : 1.0;
        // The opacity is limited to the symbol; without the restore it would also fade the marker
        // drawn below.
        painter.save();
        painter.setOpacity(opacity);
        SymbolIconPainter::paint(painter,
                                 QRectF(content.right() - badgeSymbolSize, content.center().y() - badgeSymbolSize / 2,
                                        badgeSymbolSize, badgeSymbolSize),
                                 QStringLiteral("stopwatch.fill"), Qt::white);
        painter.restore();
    }
    if (block.continues) {
        const QRectF marker = markerRect(block);
        // A work block gets the same dark capsule and white text as the badge; on other kinds the
        // secondary colour serves for both, at 0.18 opacity for the capsule.
        painter.fillPath(capsule(marker), work ? QColor(0, 0, 0, int(0.28 * 255)) : withOpacity(secondaryColor, 0.18));
        const QColor foreground = work ? QColor(Qt::white) : secondaryColor;
        const QRectF content = marker.adjusted(markerPaddingX, markerPaddingY, -markerPaddingX, -markerPaddingY);
        SymbolIconPainter::paint(painter,
                                 QRectF(content.left(), content.center().y() - markerSymbolSize / 2, markerSymbolSize,
                                        markerSymbolSize),
                                 QStringLiteral("arrow.down"), foreground);
        painter.setPen(foreground);
        painter.setFont(themeFont(this, TextStyle::caption2, FontWeight::bold));
        painter.drawText(content.adjusted(markerSymbolSize + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         localizedText(QStringLiteral("stats.next_day_marker")));
    }
}

bool CalendarDayView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto all = blocks();
        // The topmost block first.
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            // Within one block the badge is tested before the marker, so it wins where the two
            // overlap on a short block.
            if (badgeRect(*it).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), localizedText(QStringLiteral("stats.timer_running")), this);
                return true;
            }
            if (markerRect(*it).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), localizedText(QStringLiteral("stats.continues_next_day")),
                                   this);
                return true;
            }
        }
        // Nothing with a tip is under the pointer, so a tip still showing from before is hidden.
        // The event is marked ignored, yet true is returned so that QWidget doesn't handle it
        // again.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // A new theme can change the title font and with it the height. Before the first day no height
    // has been fixed, so there is nothing to renew.
    if (event->type() == themeChangeEvent() && m_day)
        setFixedHeight(sizeHint().height());
    return QWidget::event(event);
}
