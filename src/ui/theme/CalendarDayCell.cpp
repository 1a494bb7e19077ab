/*
 * Paints one day from marks it asks the model for at each paint, so a repaint is enough to show a
 * new state. The constructor fixes the number, object name and accessible name; refresh compares
 * the model's marks with those last told to screen readers, sends events for the differences and
 * schedules the repaint. The model is held by reference and must outlive the cell.
 */
#include "CalendarDayCell.h"

#include "AccessibleTexts.h"
#include "CalendarPickerAccessibility.h"
#include "FocusRing.h"
#include "ThemeRoot.h"
#include "theme/CalendarPickerLabels.h"
#include "theme/CalendarPickerLook.h"
#include "theme/CalendarPickerModel.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QAccessible>
#include <QPainter>
#include <cmath>

CalendarDayCell::CalendarDayCell(const CalendarPickerModel &model, const QDateTime &day, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(CalendarPickerLook::cellCornerRadius), parent),
      m_model(model),
      m_day(day),
      m_number(model.labels().dayNumber(day))
{
    CalendarPickerAccessibility::install();
    setFocusPolicy(Qt::NoFocus);
    setObjectName(CalendarPickerLabels::dayIdentifier(day));
    AccessibleTexts::setName(this, model.labels().spokenDate(day));
    // The starting point for refresh: without it the first call could announce a selection that
    // was there from the beginning.
    m_spokenMarks = marks();
}

CalendarDayMarks CalendarDayCell::marks() const
{
    return m_model.dayMarks(m_day);
}

QString CalendarDayCell::spokenMarks() const
{
    return m_model.spokenMarks(m_day);
}

void CalendarDayCell::refresh()
{
    const CalendarDayMarks now = marks();
    // A moved selection gives both the old and the new cell a state change and a description
    // change; when only today moves, just the description changes. Cursor and focus marks send
    // nothing here.
    if (now.selected != m_spokenMarks.selected) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    if (now.selected != m_spokenMarks.selected || now.today != m_spokenMarks.today) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    m_spokenMarks = now;
    update();
}

void CalendarDayCell::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const CalendarDayMarks marks = this->marks();
    const CalendarPickerLook pickerLook(themeOf(this));
    const CalendarPickerLook::DayCell look = pickerLook.dayCell(marks);
    const QRectF cell(rect());
    const double radius = CalendarPickerLook::cellCornerRadius;

    if (look.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawRoundedRect(cell, radius, radius);
    }
    painter.setFont(themeFont(this, TextStyle::body, look.semiboldNumber ? FontWeight::semibold : FontWeight::regular));
    painter.setPen(look.number);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, m_number);
    if (look.todayDot.isValid()) {
        const double side = CalendarPickerLook::todayDotSide;
        // Centred across the cell, with its lower edge todayDotLift above the bottom: a side of 4
        // and a lift of 3 in a cell 30 high would span 23 to 27.
        const QRectF dot(cell.center().x() - side / 2, cell.bottom() - CalendarPickerLook::todayDotLift - side, side,
                         side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.todayDot);
        painter.drawEllipse(dot);
    }
    if (look.cursorBorder.isValid()) {
        // A pen straddles its path, so the path moves in by half the width to keep the whole
        // stroke inside the cell. The radius shrinks by the same amount, which keeps the corners
        // parallel.
        const double inset = CalendarPickerLook::cursorBorderWidth / 2;
        painter.setPen(
            QPen(look.cursorBorder, CalendarPickerLook::cursorBorderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    if (marks.focusRing && KeyboardFocusVisibility::shared().isVisible()) {
        // Inside the cursor's border, on the day's fill: over the border it could not stand out from it.
        const double border = look.cursorBorder.isValid() ? std::ceil(CalendarPickerLook::cursorBorderWidth) : 0;
        FocusRing::paint(painter, cell.adjusted(border, border, -border, -border), radius - border, look.focusRing,
                         FocusRing::surfaceOf(*this, look.fill));
    }
}
