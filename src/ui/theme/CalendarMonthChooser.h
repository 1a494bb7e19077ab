#pragma once

#include "theme/CalendarPickerLook.h"

#include <QDateTime>
#include <QList>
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
    // The first month the cells show.
    QDateTime m_builtYear;
};
