#pragma once

#include "month/MonthContentModel.h"

#include <QWidget>

class AppModel;
class MonthDayGrid;
class MonthErrorView;
class MonthLegendBar;
class MonthWeekdayHeader;
class QStackedWidget;

// The month mode of the main window: the weekday header, the displayed month's grid of days and
// the legend bar, or the reason the month could not be read in place of the grid. Read-only;
// everything shown comes from MonthContentModel.
class MonthContentView : public QWidget
{
    Q_OBJECT

public:
    explicit MonthContentView(AppModel &app, QWidget *parent = nullptr);

    MonthContentModel &model() { return m_model; }
    MonthDayGrid *grid() const { return m_grid; }
    MonthLegendBar *legendBar() const { return m_legendBar; }
    MonthErrorView *errorView() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    MonthContentModel m_model;
    MonthWeekdayHeader *m_header;
    QStackedWidget *m_body;
    MonthDayGrid *m_grid;
    MonthErrorView *m_error;
    MonthLegendBar *m_legendBar;
};
