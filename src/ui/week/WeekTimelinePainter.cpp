/*
 * Draws the rounded boxes of the week timeline purely from the arguments passed in, keeping no
 * state between calls. A shared helper elides each text to one line and returns the line's height,
 * from which the next line down can be placed. Colours are derived from the theme, and where a
 * ring or ink lies on a translucent fill, the fill is first composited with what is under it.
 * paintBlock restores the painter after its texts, while the other three leave their pen and font
 * set.
 */
#include "WeekTimelinePainter.h"

#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace WeekTimelinePainter {

namespace {

constexpr double cornerRadius = 5;
const QColor warningOrange(255, 149, 0);

QFont fontOf(const Theme &theme, double size, FontWeight weight, bool tabular = false)
{
    return ThemeFonts::toQFont(theme.fontOfSize(size, weight, tabular));
}

// Draws one line elided to `width` at the top of `rect`; gives the line's height.
double drawLine(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    painter.drawText(rect, alignment | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, rect.width()));
    // This is the font's height, not that of `rect` or the text, so an empty text takes up a line
    // too.
    return metrics.height();
}

// Parallel 45° bands 6 points wide every 12, from one block height left of the block.
QPainterPath breakStripes(const QSizeF &size)
{
    QPainterPath path;
    const double w = size.width();
    const double h = size.height();
    // For a block 40 by 20 the bands start at x -20, -8, 4, 16 and 28 on the bottom edge. The
    // first reaches the top edge at 0 to 6, so the left corner is covered as well. Bands overhang
    // the sides and rely on the caller's clip.
    for (double x = -h; x < w; x += 12) {
        path.moveTo(x, h);
        path.lineTo(x + 6, h);
        path.lineTo(x + h + 6, 0);
        path.lineTo(x + h, 0);
        path.closeSubpath();
    }
    return path;
}

} // namespace

QColor hourLineColor(const Theme &theme)
{
    // paintBlock uses the same colour to work out what lies under its ring, so a change to the
    // lines belongs here.
    return withOpacity(SemanticColors::of(theme.scheme()).label, 0.065);
}

QColor blockFill(const WeekTimelineBlockModel &block, const Theme &theme)
{
    // Tested first, so a running entry gets the full accent even if its project has a colour.
    if (block.kind == WeekTimelineBlockModel::Kind::runningEntry)
        return theme.accent;
    const QColor tint =
        block.isEntry() ? block.projectColor.value_or(theme.accent) : SemanticColors::of(theme.scheme()).secondaryLabel;
    return withOpacity(tint, block.isEntry() ? 0.12 : 0.035);
}

void paintBlock(QPainter &painter, const QRectF &rect, const WeekTimelineBlockModel &block, const Theme &theme,
                const QColor &backdrop, bool focused)
{
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    const bool running = block.kind == WeekTimelineBlockModel::Kind::runningEntry;
    const QColor tint = block.isEntry() ? block.projectColor.value_or(theme.accent) : colors.secondaryLabel;
    const QColor textColor = running ? inkOnAccent(theme) : colors.label;
    // Quieter lines on the running block keep as much of the ink as they need to read.
    const auto quieterText = [&](double opacity) {
        return running ? inkOnAccent(theme, opacity) : withOpacity(colors.label, opacity);
    };
    const QColor fill = blockFill(block, theme);
    // Over the 12% fill of an entry that is not running, with the same opaque tint, this comes to
    // about 23% (1 - 0.88 × 0.88), which sets the edge off from the inside.
    const QColor border = withOpacity(tint, 0.12);
    painter.save();
    // Keeps the stripes and texts within the rounded corners; restore lifts it again before the
    // ring is painted.
    painter.setClipPath(shape);
    painter.fillPath(shape, fill);
    if (!block.isEntry())
        painter.fillPath(breakStripes(rect.size()).translated(rect.topLeft()), withOpacity(tint, 0.075));
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point in, the stroke covers 0 to 1 from the edge. On the edge itself it would run
    // from -0.5 to 0.5 and lose its outer half to the clip.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    // A block too small for text still gets its fill, stripes and border.
    if (WeekTimelineBlockModel::showsText(rect.width(), rect.height())) {
        const double padding = WeekTimelineBlockModel::horizontalPadding(rect.width());
        // Works as a cursor: its top moves down after each row, while its bottom stays at the
        // block's edge.
        QRectF line = rect.adjusted(padding, WeekTimelineBlockModel::topPadding(rect.height()), -padding, 0);
        const QFont titleFont = fontOf(theme, 11, block.isEntry() ? FontWeight::semibold : FontWeight::regular);
        const QFont durationFont = fontOf(theme, 11, FontWeight::semibold, true);
        const double rowHeight = QFontMetricsF(titleFont).height();
        double x = line.left();
        if (block.isEntry()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(running ? textColor : tint);
            // In a row 14 high the dot spans 4 to 10 below the top. It is 6 wide with a gap of 4,
            // hence the step of 10.
            painter.drawEllipse(QRectF(x, line.top() + rowHeight / 2 - 3, 6, 6));
            x += 10;
        }
        if (block.hasOverlap()) {
            SymbolIconPainter::paint(painter, QRectF(x, line.top() + rowHeight / 2 - 5, 10, 10),
                                     QStringLiteral("exclamationmark.triangle.fill"),
                                     running ? textColor : warningOrange);
            // The icon is 10 wide with a gap of 4, so with an overlap the title starts 24 from the
            // padding in an entry and 14 in a break.
            x += 14;
        }
        const double durationWidth = QFontMetricsF(durationFont).horizontalAdvance(block.durationText);
        drawLine(painter, QRectF(line.right() - durationWidth, line.top(), durationWidth, rowHeight),
                 block.durationText, durationFont, textColor, Qt::AlignRight);
        // On a line from 7 to 107 with a dot (x is 17) and a duration 30 wide, the title has 107 -
        // 30 - 2 - 17 = 58. In a narrow block the difference can be negative, and the lower bound
        // of 0 keeps the widths below valid.
        const double titleRoom = std::max(line.right() - durationWidth - 2 - x, 0.0);
        // The title keeps its room first; the client, quieter, takes what is left after it.
        const double titleWidth =
            std::min(std::ceil(QFontMetricsF(titleFont).horizontalAdvance(block.title)), titleRoom);
        // The width was rounded up so that a title that fits is not elided over a fraction of a
        // point.
        drawLine(painter, QRectF(x, line.top(), titleWidth, rowHeight), block.title, titleFont, textColor);
        // With a room of 58, a title 40 wide leaves 14 for the client. A title that fills the room
        // leaves -4, and the client is dropped.
        const double clientRoom = titleRoom - titleWidth - 4;
        if (block.showsClient(rect.width()) && clientRoom > 0)
            drawLine(painter, QRectF(x + titleWidth + 4, line.top(), clientRoom, rowHeight), block.clientName,
                     fontOf(theme, 11, FontWeight::regular), quieterText(0.6));
        line.setTop(line.top() + rowHeight + 2);
        if (WeekTimelineBlockModel::showsSubtitle(rect.height())) {
            const QFont font = fontOf(theme, 11, FontWeight::regular);
            // The subtitle is drawn at the current top, and only then does its height plus 2 move
            // the top on for the time range.
            line.setTop(line.top() + drawLine(painter, line, block.subtitle, font, quieterText(0.65)) + 2);
        }
        if (WeekTimelineBlockModel::showsTimeRange(rect.height()))
            drawLine(painter, line, block.timeRange, fontOf(theme, 10, FontWeight::regular, true), quieterText(0.6));
    }
    painter.restore();
    // The ring runs over the border; on the running block's accent it takes the on-accent colour,
    // as its texts do. A block that starts or ends on the hour has an hour line under that edge,
    // showing through its fill: the ring is chosen for whichever of the two it stands out from less.
    if (focused) {
        const QColor ring = running ? theme.onAccent : theme.readableAccent(theme.scheme());
        // Stacks the layers in paint order, ground, fill, border, to get the colour seen at the
        // block's edge.
        const auto under = [&](const QColor &ground) { return composited(border, composited(fill, ground)); };
        const QColor plain = under(backdrop);
        const QColor lined = under(composited(hourLineColor(theme), backdrop));
        const auto contrast = [&ring](const QColor &surface) {
            return contrastRatio(relativeLuminance(*colorRGBComponents(ring)),
                                 relativeLuminance(*colorRGBComponents(surface)));
        };
        // If the ring has a contrast of 4.5 to the plain edge and 4.1 to the lined one, the lined
        // colour is passed. On a tie, as under an opaque accent that hides the hour line, it is
        // the plain one.
        FocusRing::paint(painter, rect, cornerRadius, ring, contrast(lined) < contrast(plain) ? lined : plain);
    }
}

void paintPlaceholder(QPainter &painter, const QRectF &rect, const QString &timeRange, const Theme &theme,
                      const QColor &backdrop, bool focused)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    const QColor fill = withOpacity(theme.accent, 0.08);
    painter.fillPath(shape, fill);
    QPen border(theme.accent, 1);
    // Dash lengths count in pen widths, here 1: dashes of 4 points with gaps of 3.
    border.setDashPattern({4, 3});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    const QColor text = theme.readableAccent(theme.scheme());
    // A low box gives up its top inset so that the title row keeps the whole height.
    const double top = rect.height() >= 24 ? 5 : 0;
    QRectF line = rect.adjusted(7, top, -7, 0);
    const QFont titleFont = fontOf(theme, 11, FontWeight::semibold);
    const double rowHeight = QFontMetricsF(titleFont).height();
    SymbolIconPainter::paint(painter, QRectF(line.left(), line.top() + rowHeight / 2 - 5, 10, 10),
                             QStringLiteral("line.3.horizontal"), text);
    // Starts after the icon, 10 wide, and a gap of 4.
    drawLine(painter, line.adjusted(14, 0, 0, 0), localizedText(QStringLiteral("week.timeline.placeholder")), titleFont,
             text);
    // With rows 14 high the two lines need 5 + 14 + 2 + 14 = 35 points, which fits from this
    // height on.
    if (rect.height() >= 38)
        drawLine(painter, line.adjusted(0, rowHeight + 2, 0, 0), timeRange,
                 fontOf(theme, 11, FontWeight::regular, true), text);
    // On the dashed accent border the ring would show only in the gaps: it runs just inside, on the fill.
    if (focused)
        FocusRing::paint(painter, rect.adjusted(1, 1, -1, -1), cornerRadius - 1, theme.readableAccent(theme.scheme()),
                         composited(fill, backdrop));
}

void paintDraft(QPainter &painter, const QRectF &rect, const QString &timeRange, const QString &title,
                const Theme &theme)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    const QColor fill = withOpacity(theme.accent, 0.9);
    painter.fillPath(shape, fill);
    // The window shows through the fill: the ink is chosen for the two together.
    const QColor ink = inkOnAccentSurface(theme, composited(fill, theme.windowBackground()));
    QPen outline(withOpacity(ink, 0.7), 1);
    outline.setDashPattern({4, 3});
    painter.setPen(outline);
    // No brush is set here, so the caller's painter must have none, as a new one does; otherwise
    // it would paint over the fill.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    const QRectF content = rect.adjusted(5, 5, -5, -5);
    const double height = drawLine(painter, content, timeRange, fontOf(theme, 11, FontWeight::semibold), ink);
    // Only an empty title drops the second line; the height is not tested, so leaving the title
    // out of a low block is up to the caller.
    if (!title.isEmpty())
        drawLine(painter, content.adjusted(0, height + 2, 0, 0), title, fontOf(theme, 11, FontWeight::regular), ink);
}

void paintHoverPreview(QPainter &painter, const QRectF &rect, const QString &startText, const Theme &theme)
{
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 3, 3);
    painter.fillPath(shape, withOpacity(colors.secondaryLabel, 0.04));
    QPen dots(withOpacity(colors.secondaryLabel, 0.65), 1, Qt::CustomDashLine, Qt::RoundCap);
    // The round caps add half a point at both ends, so each dash of 1 shows as a dot 2 long with a
    // gap of 2.
    dots.setDashPattern({1, 3});
    painter.setPen(dots);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QFont font = fontOf(theme, 10, FontWeight::semibold);
    const double rowHeight = QFontMetricsF(font).height();
    // The single row is centred in the box: 12 high in a box of 24, it runs from 6 to 18.
    const QRectF line(rect.left() + 5, rect.center().y() - rowHeight / 2, rect.width() - 10, rowHeight);
    SymbolIconPainter::paint(painter, QRectF(line.left(), line.center().y() - 4.5, 9, 9), QStringLiteral("plus"),
                             colors.secondaryLabel);
    // The 13 is the icon's 9 plus a gap of 4. A time 28 wide ends at 41, and the hint starts at 45
    // and is elided to what remains.
    const double used = 13 + QFontMetricsF(font).horizontalAdvance(startText);
    drawLine(painter, line.adjusted(13, 0, 0, 0), startText, font, colors.secondaryLabel);
    QFont hint = fontOf(theme, 9, FontWeight::regular);
    hint.setItalic(true);
    // Both texts are aligned to the top, so the smaller hint goes 1 lower to sit nearer the time's
    // baseline.
    drawLine(painter, line.adjusted(used + 4, 1, 0, 0), localizedText(QStringLiteral("week.timeline.hover_hint")), hint,
             colors.secondaryLabel);
}

} // namespace WeekTimelinePainter
