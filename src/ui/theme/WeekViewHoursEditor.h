#pragma once

#include <QWidget>

class Preferences;
class ThemedPicker;

// The first and the last hour of the week timeline, as two pickers stacked one above the other
// ("pref.weekViewStartHour", "pref.weekViewEndHour"). A choice is stored at once, both hours
// together, kept in range (theme/WeekViewHoursEditorModel); the lists follow the stored hours.
class WeekViewHoursEditor : public QWidget
{
    Q_OBJECT

public:
    explicit WeekViewHoursEditor(Preferences &prefs, QWidget *parent = nullptr);

    ThemedPicker *startPicker() const { return m_start; }
    ThemedPicker *endPicker() const { return m_end; }

private:
    void refresh();

    Preferences &m_prefs;
    ThemedPicker *m_start;
    ThemedPicker *m_end;
};
