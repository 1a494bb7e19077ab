/*
 * Paints hour labels that stay level with the grid's lines. It keeps no layout of its own: each
 * paint reads the hours from the model, and the scale, timeline top and day-off row height from
 * the grid. Both are held by reference, so they must outlive the painting.
 */
#include "WeekTimeAxis.h"

#include "WeekGridView.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "week/WeekContentModel.h"

#include <QPainter>

WeekTimeAxis::WeekTimeAxis(WeekContentModel &model, const WeekGridView &grid, QWidget *parent)
    : QWidget(parent), m_model(model), m_grid(grid)
{
    // The axis lies over the grid, so mouse events have to reach the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_model, &WeekContentModel::changed, this, qOverload<>(&QWidget::update));
}

void WeekTimeAxis::paintEvent(QPaintEvent *)
{
    using namespace WeekGridGeometry;
    QPainter painter(this);
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const double footerTop = height() - footerHeight;
    painter.fillRect(QRectF(0, 0, width(), headerHeight), theme.headerBackground(theme.scheme()));
    painter.fillRect(QRectF(0, headerHeight, width(), footerTop - headerHeight), theme.windowBackground());
    painter.fillRect(QRectF(0, footerTop, width(), footerHeight), theme.windowBackground());
    painter.setPen(colors.separator);
    painter.drawLine(QPointF(0, footerTop + 0.5), QPointF(width(), footerTop + 0.5));

    const auto scale = m_grid.scale();
    const WeekViewHours hours = m_model.hours();
    const QList<int> labelled = timeAxisLabelHours(hours.start, hours.end, scale.gridHeight, theme.fontScale,
                                                   theme.native ? 1.0 : familyFactor(theme.fontChoice));
    painter.setFont(ThemeFonts::toQFont(theme.fontOfSize(10, FontWeight::regular, true)));
    painter.setPen(colors.tertiaryLabel);
    // Set after the backgrounds, which it would cut. Labels now stay below the header and above
    // the day-off row.
    painter.setClipRect(QRectF(0, headerHeight, width(), footerTop - headerHeight - m_grid.dayOffRowHeight()));
    for (int hour : labelled) {
        const double y = m_grid.timelineTop() + timeAxisLabelY(hour, hours.start, hours.end, scale.gridHeight);
        // Padded to two digits, so hour 9 reads 09:00.
        painter.drawText(QRectF(0, y, 44, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    }
}
