#pragma once

#include "theme/Theme.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class CalendarDayGrid;
class CalendarMonthChooser;
class CalendarPickerModel;
class CalendarTitleButton;
class CalendarWeekdayRow;
class ThemedButton;

// The application's date picker: a month calendar in the theme, worked by mouse and keyboard.
// Header (month title that opens a month chooser, previous and next), the day grid or the month
// chooser, and Today and Done. The grid holds the keyboard focus from the start.
//
// The caller shows it in a `Qt::Popup` that it makes a theme root, hands it the date being
// edited, takes every `daySelected` as the new date and closes the popup on `done` (Escape or
// Done). Choosing a day never closes it.
class ThemedCalendarPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ThemedCalendarPicker(const QDateTime &selection, QWidget *parent = nullptr);
    ~ThemedCalendarPicker() override;

    QDateTime selection() const;
    // The caller's date changed: its month is shown. Sends nothing back.
    void setSelection(const QDateTime &selection);

    // What the picker shows (for tests and screenshots).
    const CalendarPickerModel &model() const { return *m_model; }

signals:
    // The user chose a day (a click, Return, Space or Today): its start. The picker stays open.
    void daySelected(const QDateTime &startOfDay);
    void done();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The theme of the nearest root: sizes, fonts and cells anew when it changed.
    void followTheme();
    void refresh();
    void updateStepButtons();
    void updateTabOrder();

    CalendarPickerModel *m_model;
    std::optional<Theme> m_theme;
    QWidget *m_header;
    CalendarTitleButton *m_title;
    ThemedButton *m_previous;
    ThemedButton *m_next;
    QWidget *m_days;
    CalendarWeekdayRow *m_weekdays;
    CalendarDayGrid *m_grid;
    CalendarMonthChooser *m_chooser;
    QWidget *m_footer;
    ThemedButton *m_today;
    ThemedButton *m_done;
};
