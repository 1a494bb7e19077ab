/*
 * Lays out and paints a ring chart with a list beside it, all from one stored ProjectDonut.
 * setDonut replaces that value, and the size hints, chartRect and paintEvent derive everything
 * else from it and from the theme's fonts, so no geometry is cached. Until the first setDonut only
 * the title is painted. The heights used for the hint and for painting come from the same helpers,
 * titleHeight and rowHeight, and have to stay in step.
 */
#include "ProjectDonutView.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/TabularDigits.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr double titleGap = 12;
constexpr double chartListGap = 20;
constexpr double rowSpacing = 8;
constexpr double swatchSide = 10;
constexpr double swatchRadius = 3;
constexpr double swatchGap = 8;
constexpr double percentWidth = 40;
constexpr double listWidth = 260;

// The arc of a ring between two radii, its ends pulled in so each side of a gap keeps `gap / 2`
// of straight distance from the sector's true edge at every radius.
QPainterPath ringSector(QPointF centre, double outer, double inner, double start, double span, double halfGap)
{
    QPainterPath path;
    // Qt counts angles in degrees, counter-clockwise when positive; the sign lets the insets
    // shorten a sector running either way.
    const double sign = span < 0 ? -1 : 1;
    // A fixed distance takes a larger angle at a smaller radius, so each arc has its own inset:
    // 0.75 px is asin(0.75 / 75) = 0.57 degrees at radius 75 but 1.15 at radius 37.5. The cap at
    // 1.0 keeps asin in its domain when the radius is smaller than the half gap.
    const double outerInset = qRadiansToDegrees(std::asin(std::min(halfGap / outer, 1.0)));
    const double innerInset = qRadiansToDegrees(std::asin(std::min(halfGap / inner, 1.0)));
    const double outerSpan = span - sign * 2 * outerInset;
    const double innerSpan = span - sign * 2 * innerInset;
    // The insets have used up one of the arcs. With 1.15 degrees at each end of the inner arc, a 2
    // degree sector has nothing left, and the empty path tells the caller so.
    if (outerSpan * sign <= 0 || innerSpan * sign <= 0)
        return path;
    const QRectF outerRect(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    path.arcMoveTo(outerRect, start + sign * outerInset);
    path.arcTo(outerRect, start + sign * outerInset, outerSpan);
    // Runs back along the inner radius from the sector's far end. arcTo first joins the two arcs
    // with a straight line, which is one side of the gap; closing the path draws the other.
    path.arcTo(innerRect, start + span - sign * innerInset, -innerSpan);
    path.closeSubpath();
    return path;
}

} // namespace

ProjectDonutView::ProjectDonutView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stats.donut"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localizedText(QStringLiteral("stats.breakdown")));
}

void ProjectDonutView::setDonut(ProjectDonut donut)
{
    m_donut = std::move(donut);
    AccessibleTexts::setDescription(this, m_donut->accessibleDescription());
    // The number of slices sets the list's height, and the vertical policy is fixed, so new data
    // may need a new height.
    updateGeometry();
    update();
}

double ProjectDonutView::titleHeight() const
{
    return QFontMetricsF(themeFont(this, TextStyle::subheadline, FontWeight::bold)).height();
}

double ProjectDonutView::rowHeight() const
{
    // Measured in bold because the hours are drawn in bold callout; the swatch sets the lower
    // limit for small fonts.
    return std::max(swatchSide, QFontMetricsF(themeFont(this, TextStyle::callout, FontWeight::bold)).height());
}

QSize ProjectDonutView::sizeHint() const
{
    const qsizetype rows = m_donut ? m_donut->slices().size() : 0;
    // Spacing lies between rows only, and the max keeps an empty list at 0 instead of -8. Three
    // rows of 18 px need 54 + 16 = 70, seven need 126 + 48 = 174; the taller of list and chart
    // sets the body.
    const double list = rows * rowHeight() + std::max<qsizetype>(rows - 1, 0) * rowSpacing;
    const double body = std::max(ProjectDonut::chartSide, list);
    return {int(ProjectDonut::chartSide + chartListGap + listWidth), int(std::ceil(titleHeight() + titleGap + body))};
}

QSize ProjectDonutView::minimumSizeHint() const
{
    // The list may shrink to 120 px, where paintEvent elides the names; the height does not give
    // way, since it does not depend on the width.
    return {int(ProjectDonut::chartSide + chartListGap + 120), sizeHint().height()};
}

QRectF ProjectDonutView::chartRect() const
{
    const double side = ProjectDonut::chartSide;
    const double bodyTop = titleHeight() + titleGap;
    const double bodyHeight = height() - bodyTop;
    // Centred in the space below the title, so a list taller than the ring extends evenly above
    // and below it.
    return QRectF(0, bodyTop + (bodyHeight - side) / 2, side, side);
}

QPainterPath ProjectDonutView::sectorPath(const QRectF &chart, const ProjectDonut::Sector &sector)
{
    const double outer = chart.width() / 2;
    const double inner = outer * ProjectDonut::innerRadiusRatio;
    // A full circle has no neighbour to keep a gap from, and ringSector would cut a slit where it
    // starts and ends. The path's default odd-even fill leaves the inner ellipse open as the hole.
    if (std::abs(sector.spanDegrees) >= 360) {
        QPainterPath ring;
        ring.addEllipse(chart.center(), outer, outer);
        ring.addEllipse(chart.center(), inner, inner);
        return ring;
    }
    return ringSector(chart.center(), outer, inner, sector.startDegrees, sector.spanDegrees,
                      ProjectDonut::sectorGap / 2);
}

void ProjectDonutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors &colors = SemanticColors::of(themeOf(this).scheme());
    painter.setPen(colors.secondaryLabel);
    painter.setFont(themeFont(this, TextStyle::subheadline, FontWeight::bold));
    painter.drawText(QRectF(0, 0, width(), titleHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     localizedText(QStringLiteral("stats.breakdown")));
    if (!m_donut)
        return;

    // Sectors: the shape shrunk by the corner radius and widened again by a round-joined stroke
    // of twice the radius, which rounds its corners and keeps its outline; filled once, so
    // translucent colours stay even.
    const QRectF chart = chartRect();
    const double radius = ProjectDonut::sectorCornerRadius;
    const QList<ProjectDonut::Sector> sectors = m_donut->sectors();
    qsizetype sectorIndex = 0;
    for (const ProjectDonut::Slice &slice : m_donut->slices()) {
        if (slice.seconds <= 0)
            continue;
        // Sectors are matched to slices by position, so sectors() has to hold one entry for each
        // slice with positive seconds, in the same order. The index moves on only after the zero
        // slices are skipped.
        const ProjectDonut::Sector &sector = sectors[sectorIndex++];
        const double outer = chart.width() / 2;
        const double inner = outer * ProjectDonut::innerRadiusRatio;
        // For a partial sector both radii move inwards by the corner radius and the half gap grows
        // by it. The stroke reaches out by the same amount on every side, so the edges come back
        // to the true radii and the original gap.
        QPainterPath shrunk =
            std::abs(sector.spanDegrees) >= 360
                ? sectorPath(chart, sector)
                : ringSector(chart.center(), outer - radius, inner + radius, sector.startDegrees,
                             sector.spanDegrees, ProjectDonut::sectorGap / 2 + radius);
        // Too narrow to shrink: the sector is filled with its plain outline and sharp corners
        // instead, so a small slice can still show.
        if (shrunk.isEmpty()) {
            painter.fillPath(sectorPath(chart, sector), slice.color);
            continue;
        }
        QPainterPathStroker stroker;
        stroker.setWidth(2 * radius);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(stroker.createStroke(shrunk).united(shrunk), slice.color);
    }

    // The tracked total in the hole.
    const QFont totalFont = themeFont(this, TextStyle::title2, FontWeight::bold, true);
    const QFont captionFont = themeFont(this, TextStyle::caption2);
    const double totalHeight = QFontMetricsF(totalFont).height();
    const double captionHeight = QFontMetricsF(captionFont).height();
    // Total and caption are centred as one block, so the figure itself sits a little above the
    // ring's centre.
    const double top = chart.center().y() - (totalHeight + captionHeight) / 2;
    painter.setPen(textLevelColor(this, TextLevel::primary));
    painter.setFont(totalFont);
    TabularDigits::draw(painter, QRectF(chart.left(), top, chart.width(), totalHeight), Qt::AlignCenter,
                        m_donut->trackedText());
    painter.setFont(captionFont);
    painter.setPen(colors.secondaryLabel);
    painter.drawText(QRectF(chart.left(), top + totalHeight, chart.width(), captionHeight), Qt::AlignCenter,
                     localizedText(QStringLiteral("stats.tracked")));

    // The breakdown list.
    const double listLeft = chart.right() + chartListGap;
    const double listRight = width();
    const QFont nameFont = themeFont(this, TextStyle::callout);
    const QFont hoursFont = themeFont(this, TextStyle::callout, FontWeight::bold, true);
    const QFont percentFont = themeFont(this, TextStyle::caption, std::nullopt, true);
    if (m_donut->slices().isEmpty()) {
        painter.setFont(nameFont);
        painter.drawText(QRectF(listLeft, chart.top(), listRight - listLeft, chart.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, localizedText(QStringLiteral("stats.nothing_tracked_short")));
        return;
    }
    const double row = rowHeight();
    const qsizetype rows = m_donut->slices().size();
    // The list is centred on the ring. In a widget lower than its hint that could start it inside
    // the title, so the next line holds it below.
    double y = chart.center().y() - (rows * row + (rows - 1) * rowSpacing) / 2;
    y = std::max(y, titleHeight() + titleGap);
    for (const ProjectDonut::Slice &slice : m_donut->slices()) {
        const QRectF line(listLeft, y, listRight - listLeft, row);
        QPainterPath swatch;
        swatch.addRoundedRect(QRectF(line.left(), line.center().y() - swatchSide / 2, swatchSide, swatchSide),
                              swatchRadius, swatchRadius);
        painter.fillPath(swatch, slice.color);
        const QString hours = m_donut->hoursText(slice);
        // The row is filled from the right: percentage, then hours at their measured width, and
        // the name gets the rest. In a 430 px widget with hours 50 px wide, the percentage starts
        // at 390, the hours at 332 and the name at 188, which leaves 332 - 8 - 188 = 136 px before
        // it is elided.
        const double hoursWidth = TabularDigits::width(hoursFont, hours);
        const QRectF percentRect(line.right() - percentWidth, line.top(), percentWidth, row);
        const QRectF hoursRect(percentRect.left() - swatchGap - hoursWidth, line.top(), hoursWidth, row);
        const double nameLeft = line.left() + swatchSide + swatchGap;
        painter.setPen(textLevelColor(this, TextLevel::primary));
        painter.setFont(nameFont);
        const QString name = QFontMetricsF(nameFont).elidedText(slice.name, Qt::ElideRight,
                                                                hoursRect.left() - swatchGap - nameLeft);
        painter.drawText(QRectF(nameLeft, line.top(), hoursRect.left() - nameLeft, row),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter.setFont(hoursFont);
        TabularDigits::draw(painter, hoursRect, Qt::AlignRight | Qt::AlignVCenter, hours);
        painter.setFont(percentFont);
        painter.setPen(colors.secondaryLabel);
        TabularDigits::draw(painter, percentRect, Qt::AlignRight | Qt::AlignVCenter, m_donut->percentText(slice));
        y += row + rowSpacing;
    }
}

bool ProjectDonutView::event(QEvent *event)
{
    // Title and row heights are measured from theme fonts, so a theme change can change the size
    // hint.
    if (event->type() == themeChangeEvent())
        updateGeometry();
    return QWidget::event(event);
}
