#pragma once

#include "month/MonthGrid.h"

#include <QList>
#include <QWidget>

// The band of upper-case weekday names above the month grid, Monday first: the long name where
// it fits its column, else the short one, with a fading line between the columns.
class MonthWeekdayHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;

    explicit MonthWeekdayHeader(QWidget *parent = nullptr);

    void setTitles(const QList<MonthGrid::WeekdayTitle> &titles);
    // The title drawn in a column of `width` with the header's font.
    QString titleFitting(const MonthGrid::WeekdayTitle &title, double width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    QList<MonthGrid::WeekdayTitle> m_titles;
};
