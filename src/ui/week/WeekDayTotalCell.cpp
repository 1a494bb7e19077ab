/*
 * Paints a day's total as a small label and a value, centred together as one group. setDay() keeps
 * only the total's text and passes the spoken label on to the accessible name, so the text painted
 * and the text read out may differ.
 */
#include "WeekDayTotalCell.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>

WeekDayTotalCell::WeekDayTotalCell(QWidget *parent) : QWidget(parent) {}

void WeekDayTotalCell::setDay(const WeekDay &day)
{
    m_total = day.totalText;
    setObjectName(QStringLiteral("week.total.") + day.dayKey);
    AccessibleTexts::setName(this, day.totalAccessibleLabel);
    update();
}

void WeekDayTotalCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme theme = themeOf(this);
    painter.setPen(SemanticColors::of(theme.scheme()).secondaryLabel);
    const QFont label = ThemeFonts::toQFont(theme.fontOfSize(9, FontWeight::regular));
    const QFont value = ThemeFonts::toQFont(theme.fontOfSize(10, FontWeight::regular, true));
    const QString title = localizedText(QStringLiteral("week.total")).toUpper();
    const double labelWidth = QFontMetricsF(label).horizontalAdvance(title);
    const double valueWidth = QFontMetricsF(value).horizontalAdvance(m_total);
    // The label, a gap of 5 and the value are centred as a whole: in a width of 120, a label of 30
    // and a value of 25 start at 30 and 65.
    const double x = (width() - labelWidth - 5 - valueWidth) / 2;
    painter.setFont(label);
    // The extra pixel leaves room for rounding of the measured width.
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(value);
    painter.drawText(QRectF(x + labelWidth + 5, 0, valueWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_total);
}
