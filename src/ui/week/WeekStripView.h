#pragma once

#include "ui/theme/FocusRingBackdrop.h"
#include "week/WeekStripModel.h"

#include <QList>
#include <QWidget>

class AppModel;
class QHBoxLayout;
class WeekStripDayButton;
class WeekStripWeekButton;

// The row of day buttons at the top of the day view: the visible days of the selected week between
// a previous-week and a next-week button, on the accent when the strip is accented. A day button
// selects its day; everything shown follows the model (WeekStripModel). Focus rings show where the
// keyboard puts the focus: after the arrows, which walk the strip as Tab does, and on the first focus.
class WeekStripView : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    // The accent on an accent strip.
    QColor focusRingBackdrop() const override;
    explicit WeekStripView(AppModel &app, QWidget *parent = nullptr);

    WeekStripModel &model() { return m_model; }

public slots:
    // The main window has been shown: the first time, the visible day nearest to today takes focus.
    void mainWindowDidShow();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    // Previous week, the days, next week.
    void updateTabOrder();

    WeekStripModel m_model;
    QHBoxLayout *m_layout;
    WeekStripWeekButton *m_previous;
    WeekStripWeekButton *m_next;
    QList<WeekStripDayButton *> m_days;
};
