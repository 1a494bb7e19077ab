/*
 * Draws a month's name as a button whose fill, text colour and weight depend on whether the model
 * counts the month as selected. Those are worked out at each paint, but the focus ring's colour is
 * handed to the button beforehand, so refresh has to run after the selection or the palette
 * changes. The size hints reserve height for two lines. The model is held by reference and must
 * outlive the cell.
 */
#include "CalendarMonthCell.h"

#include "AccessibleTexts.h"
#include "CalendarPickerAccessibility.h"
#include "ThemeRoot.h"
#include "theme/CalendarPickerLabels.h"
#include "theme/CalendarPickerLook.h"
#include "theme/CalendarPickerModel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// A long name wraps to a second line, never to a third.
constexpr int maximumLines = 2;
constexpr double textInset = 4;

} // namespace

CalendarMonthCell::CalendarMonthCell(const CalendarPickerModel &model, const CalendarPickerMonth &month,
                                     QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(CalendarPickerLook::cellCornerRadius), parent),
      m_model(model),
      m_month(month),
      m_name(model.labels().monthName(month.interval.start))
{
    CalendarPickerAccessibility::install();
    setObjectName(CalendarPickerLabels::monthIdentifier(month.interval.start));
    AccessibleTexts::setName(this, model.labels().spokenMonth(month.interval.start));
    // Columns share the chooser's width; a name never widens its cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    refresh();
}

bool CalendarMonthCell::isSelectedMonth() const
{
    return m_model.isSelectedMonth(m_month);
}

void CalendarMonthCell::refresh()
{
    const CalendarPickerLook look(themeOf(this));
    setFocusColor(ButtonFocusColor::fixed(look.monthCell(isSelectedMonth()).focusRing));
    update();
}

QFont CalendarMonthCell::nameFont() const
{
    return themeFont(this, TextStyle::callout, isSelectedMonth() ? FontWeight::semibold : FontWeight::regular);
}

QSize CalendarMonthCell::sizeHint() const
{
    // Measured in semibold whatever the selection, so the cell keeps its size when its month
    // becomes the selected one.
    const QFontMetricsF metrics(themeFont(this, TextStyle::callout, FontWeight::semibold));
    // A line spacing of 16 gives 2 * 16 + 2 * 4 = 40; the look's minimum height wins when it is
    // larger.
    const double twoLines = maximumLines * metrics.lineSpacing() + 2 * textInset;
    return {int(std::ceil(metrics.horizontalAdvance(m_name) + 2 * textInset)),
            int(std::ceil(std::max(CalendarPickerLook::monthCellMinimumHeight, twoLines)))};
}

QSize CalendarMonthCell::minimumSizeHint() const
{
    // The small fixed width lets a column become narrower than the name, while the height still
    // has room for both lines.
    return {10, sizeHint().height()};
}

QColor CalendarMonthCell::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    // Taken from the same look as the fill in paintFace, so the two agree.
    return CalendarPickerLook(theme).monthCell(isSelectedMonth()).fill;
}

void CalendarMonthCell::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const CalendarPickerLook::MonthCell look = CalendarPickerLook(themeOf(this)).monthCell(isSelectedMonth());
    const QRectF cell(rect());
    const double radius = CalendarPickerLook::cellCornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(cell, radius, radius);

    const QFont font = nameFont();
    const QFontMetricsF metrics(font);
    const QRectF area = cell.adjusted(textInset, textInset, -textInset, -textInset);
    // With a line spacing of 16 the limit below is 32.5: two lines pass despite rounding, while
    // three, at 48, are elided to the length of two area widths.
    QString text = m_name;
    // Two lines at most: what does not fit on them is cut short.
    if (metrics.boundingRect(area, Qt::TextWordWrap | Qt::AlignCenter, text).height()
        > maximumLines * metrics.lineSpacing() + 0.5)
        text = metrics.elidedText(text, Qt::ElideRight, area.width() * maximumLines);
    painter.setFont(font);
    painter.setPen(look.name);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void CalendarMonthCell::changeEvent(QEvent *event)
{
    // Without this the ring would keep the colour worked out for the old palette.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    ThemedButton::changeEvent(event);
}
