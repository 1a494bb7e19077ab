#pragma once

#include "calendar/CalendarPickerMonth.h"
#include "theme/CalendarPickerLook.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QWidget>
#include <optional>

class CalendarDayCell;
class CalendarPickerModel;

// The displayed month of the date picker in rows of seven day cells, with hairlines through the
// gaps. The one focusable part of the day grid: it takes the navigation keys for the model and
// reports its focus; a click on a cell selects that day. Columns run right to left in a
// right-to-left layout. For screen readers the cursor's cell stands for the focus.
class CalendarDayGrid : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarDayGrid(CalendarPickerModel &model, QWidget *parent = nullptr);

    // Another theme: sizes and cells anew.
    void setLook(const CalendarPickerLook &look);
    // The model changed: the cells of another month, or the same cells repainted.
    void refresh();

    const QList<CalendarDayCell *> &cells() const { return m_cells; }
    CalendarDayCell *cell(const QDateTime &day) const;
    // The cell of the keyboard cursor while the grid has focus; none otherwise.
    CalendarDayCell *cursorCell() const;
    QString spokenValue() const;
    // While the grid has focus, makes the cursor's cell the accessible focus, so screen readers
    // speak its day: the grid itself only holds the keyboard focus.
    void announceCursor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    int rows() const;

    CalendarPickerModel &m_model;
    std::optional<CalendarPickerLook> m_look;
    QList<CalendarDayCell *> m_cells;
    // What the cells show: their days, columns, numbers and names.
    std::optional<CalendarPickerMonth> m_builtMonth;
    QLocale m_builtLocale;
};
