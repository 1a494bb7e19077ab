/*
 * Builds the cells of the model's month, places them by hand and turns input into calls on the
 * model. Clicks, navigation keys and focus changes go to the model, and refresh brings its new
 * state back: it rebuilds the cells when the month or locale differs from the one last built, and
 * otherwise refreshes them in place. No cell is built until setLook has supplied the measurements.
 * The model is held by reference and must outlive the grid.
 */
#include "CalendarDayGrid.h"

#include "AccessibleTexts.h"
#include "CalendarDayCell.h"
#include "CalendarPickerAccessibility.h"
#include "platform/LocalizedText.h"
#include "theme/CalendarPickerModel.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

CalendarDayGrid::CalendarDayGrid(CalendarPickerModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    CalendarPickerAccessibility::install();
    setObjectName(QStringLiteral("calendar.grid"));
    AccessibleTexts::setName(this, localizedText(QStringLiteral("calendar.days")));
    setFocusPolicy(Qt::StrongFocus);
    // The ring is drawn on the cursor's cell, not on the focused grid.
    connect(&KeyboardFocusVisibility::shared(), &KeyboardFocusVisibility::visibleChanged, this, [this] {
        for (CalendarDayCell *cell : std::as_const(m_cells))
            cell->update();
    });
}

void CalendarDayGrid::setLook(const CalendarPickerLook &look)
{
    m_look = look;
    rebuild();
}

void CalendarDayGrid::refresh()
{
    if (m_model.month() != m_builtMonth || m_model.locale() != m_builtLocale) {
        rebuild();
        return;
    }
    for (CalendarDayCell *cell : std::as_const(m_cells))
        cell->refresh();
}

CalendarDayCell *CalendarDayGrid::cell(const QDateTime &day) const
{
    for (CalendarDayCell *cell : m_cells) {
        // Compares whole date-times, so a later time on the same day finds no cell.
        if (cell->day() == day)
            return cell;
    }
    return nullptr;
}

CalendarDayCell *CalendarDayGrid::cursorCell() const
{
    for (CalendarDayCell *cell : m_cells) {
        if (cell->marks().focusRing)
            return cell;
    }
    return nullptr;
}

void CalendarDayGrid::announceCursor()
{
    if (!hasFocus())
        return;
    if (CalendarDayCell *cell = cursorCell()) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

QString CalendarDayGrid::spokenValue() const
{
    return m_model.spokenCursor();
}

int CalendarDayGrid::rows() const
{
    const auto &month = m_model.month();
    // Counts on the month's cells filling whole weeks, blanks included: 35 cells make 5 rows.
    // Without a month there are none.
    return month ? int(month->cells.size() / 7) : 0;
}

void CalendarDayGrid::rebuild()
{
    for (CalendarDayCell *cell : std::as_const(m_cells)) {
        // Out of the tree at once, deleted once the event that may have come from it is over.
        cell->hide();
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    m_cells.clear();
    const auto &month = m_model.month();
    m_builtMonth = month;
    m_builtLocale = m_model.locale();
    if (!m_look || !month)
        return;
    const CalendarPickerLook &look = *m_look;
    setFixedSize(int(std::ceil(look.gridWidth())), int(std::ceil(look.gridHeight(rows()))));
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    for (qsizetype position = 0; position < month->cells.size(); ++position) {
        const auto &day = month->cells[position];
        if (!day)
            continue; // empty cells are neither drawn nor announced
        auto *cell = new CalendarDayCell(m_model, *day, this);
        // Position 9 is column 2 of row 1. The column is passed unswapped in both directions;
        // cellRect is told of the mirroring instead.
        cell->setGeometry(look.cellRect(int(position % 7), int(position / 7), mirrored));
        // The day is captured by value, as selecting it may change the month it was read from.
        connect(cell, &CalendarDayCell::clicked, this, [this, when = *day] { m_model.select(when); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        m_cells.append(cell);
    }
    update();
}

void CalendarDayGrid::paintEvent(QPaintEvent *)
{
    if (!m_look)
        return;
    QPainterPath lines;
    for (const double x : m_look->verticalLines()) {
        lines.moveTo(x, 0);
        lines.lineTo(x, height());
    }
    for (const double y : m_look->horizontalLines(rows())) {
        lines.moveTo(0, y);
        lines.lineTo(width(), y);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(
        lines, QPen(m_look->gridLine(), CalendarPickerLook::gridLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void CalendarDayGrid::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts with Ctrl, Alt or Super belong to others.
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // With Keypad and Shift masked out above, Shift with an arrow reaches the model just like the
    // arrow alone.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (modifiers == Qt::NoModifier
        && m_model.handleKey(event->key(), rightToLeft) == CalendarPickerModel::KeyResult::handled) {
        event->accept();
        return;
    }
    // The base class ignores a key the model did not take, so it travels on to the parent widget.
    QWidget::keyPressEvent(event);
}

void CalendarDayGrid::focusInEvent(QFocusEvent *event)
{
    // The model learns of the focus first, because announceCursor looks for the cell that carries
    // the focus mark.
    m_model.setGridFocused(true);
    QWidget::focusInEvent(event);
    // After the focus event the toolkit sends for the grid once this one is handled.
    QMetaObject::invokeMethod(this, &CalendarDayGrid::announceCursor, Qt::QueuedConnection);
}

void CalendarDayGrid::focusOutEvent(QFocusEvent *event)
{
    m_model.setGridFocused(false);
    QWidget::focusOutEvent(event);
}

void CalendarDayGrid::changeEvent(QEvent *event)
{
    // The cells have hand-set geometry and no layout, so nothing else would move them to the
    // mirrored columns.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
    QWidget::changeEvent(event);
}
