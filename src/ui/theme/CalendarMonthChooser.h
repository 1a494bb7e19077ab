#pragma once

#include "calendar/CalendarPickerMonth.h"
#include "theme/CalendarPickerLook.h"

#include <QList>
#include <QLocale>
#include <QWidget>
#include <optional>

class CalendarMonthCell;
class CalendarPickerModel;
class QGridLayout;

// The months of the displayed year in three columns, in place of the day grid while the user
// chooses a month; a click or Space on a month opens its day grid.
class CalendarMonthChooser : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarMonthChooser(CalendarPickerModel &model, QWidget *parent = nullptr);

    void setLook(const CalendarPickerLook &look);
    // The cells of another year, or the same cells with the selection's mark updated.
    void refresh();

    const QList<CalendarMonthCell *> &cells() const { return m_cells; }

private:
    void rebuild();

    CalendarPickerModel &m_model;
    std::optional<CalendarPickerLook> m_look;
    QGridLayout *m_grid;
    QList<CalendarMonthCell *> m_cells;
    // What the cells show: the months and their names.
    QList<CalendarPickerMonth> m_builtMonths;
    QLocale m_builtLocale;
};
