/*
 * Shows the goal statuses as a row of swatches, each followed by its title. One array drives the
 * accessible name, the size hint and the painting, so all three keep the same entries in the same
 * order. sizeHint() adds up the very steps by which paintEvent() moves x; the two must change
 * together, because the Fixed policy leaves no spare room.
 */
#include "MonthGoalLegend.h"

#include "calendar/MonthDayGoalStatus.h"
#include "month/MonthDayGoalStatusColor.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <array>
#include <cmath>

namespace {

constexpr std::array statuses{MonthDayGoalStatus::below, MonthDayGoalStatus::met, MonthDayGoalStatus::above};
constexpr double itemSpacing = 12;
constexpr double swatchSpacing = 4;
constexpr double swatchSide = 8;
constexpr double swatchRadius = 2;

} // namespace

MonthGoalLegend::MonthGoalLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("month.goal.legend"));
    setToolTip(localizedText(QStringLiteral("month.goal.tolerance")));
    QStringList titles;
    for (const auto status : statuses)
        titles.append(title(status));
    // Painted titles are not visible to a screen reader, so they are joined into the accessible
    // name.
    setAccessibleName(titles.join(localizedText(QStringLiteral("common.list_separator"))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MonthGoalLegend::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption2));
    // Gaps lie only between items: three items start from 24. With titles 30, 20 and 40 wide, each
    // plus 12 for its swatch and spacing, the sum is 24 + 36 + 90 = 150.
    double width = itemSpacing * double(statuses.size() - 1);
    for (const auto status : statuses)
        width += swatchSide + swatchSpacing + metrics.horizontalAdvance(title(status));
    return {int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), swatchSide)))};
}

void MonthGoalLegend::changeEvent(QEvent *event)
{
    // The title widths depend on the font, so the layout has to ask for the hint again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void MonthGoalLegend::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = themeFont(this, TextStyle::caption2);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    double x = 0;
    for (const auto status : statuses) {
        // The text below sets a pen, so it is switched off again for each swatch; otherwise the
        // later ones would get an outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(status, theme, scheme));
        painter.drawRoundedRect(QRectF(x, (height() - swatchSide) / 2, swatchSide, swatchSide), swatchRadius,
                                swatchRadius);
        x += swatchSide + swatchSpacing;
        const QString text = title(status);
        painter.setPen(SemanticColors::of(scheme).secondaryLabel);
        // The extra pixel keeps rounding from clipping the last glyph. It is not added to x, so
        // the spacing stays as in sizeHint().
        painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(text) + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        x += metrics.horizontalAdvance(text) + itemSpacing;
    }
}
