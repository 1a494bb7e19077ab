#pragma once

#include "prefs/ScheduleWindow.h"

#include <QWidget>

class QTimeEdit;

// "From [09:00] To [17:00]": the two times of a nudge window as 24-hour fields (Up and Down step
// the section under the cursor). An edit keeps the window within one day (settings/
// ScheduleWindowEditing) and is handed over whole; the fields then show what was kept.
class ScheduleWindowEditor : public QWidget
{
    Q_OBJECT

public:
    // The fields are named `name` + ".from" and ".to".
    explicit ScheduleWindowEditor(const QString &name, QWidget *parent = nullptr);

    ScheduleWindow window() const { return m_window; }
    // Shows the window; emits nothing.
    void setWindow(const ScheduleWindow &window);
    QTimeEdit *fromField() const { return m_from; }
    QTimeEdit *toField() const { return m_to; }

signals:
    void windowEdited(const ScheduleWindow &window);

private:
    void edit(const ScheduleWindow &window);

    ScheduleWindow m_window;
    QTimeEdit *m_from;
    QTimeEdit *m_to;
};
