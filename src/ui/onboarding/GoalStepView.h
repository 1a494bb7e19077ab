#pragma once

#include "OnboardingPage.h"

#include <QList>

class ChoiceGroup;
class ErrorLine;
class HoursStepper;
class QLabel;
class QLineEdit;
class ThemedLabel;
class ThemedPicker;
class WeekdayPill;

// The working week and the goal of the active profile: the weekday pills (Monday first), the goal
// mode, the weekly hours (typed, or with their stepper) and the figure per day, then the daily reminder's
// controls (handed in: they live with the settings) and its description. Every press writes at once.
class GoalStepView : public OnboardingPage
{
    Q_OBJECT

public:
    GoalStepView(OnboardingModel &model, QWidget *reminderControls, QWidget *parent = nullptr);

    QList<WeekdayPill *> pills() const { return m_pills; }
    ThemedPicker *modePicker() const { return m_mode; }
    HoursStepper *stepper() const { return m_stepper; }
    // The weekly hours, typed: taken on Return or when left; a refusal shows under the row and
    // the text stays for mending.
    QLineEdit *hoursField() const { return m_hours; }
    ErrorLine *hoursRefusal() const { return m_hoursRefusal; }
    ThemedLabel *perDayText() const { return m_perDay; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    ChoiceGroup *m_group;
    QList<WeekdayPill *> m_pills;
    ThemedPicker *m_mode;
    QWidget *m_hoursRow;
    QWidget *m_perDayRow;
    QLineEdit *m_hours;
    ErrorLine *m_hoursRefusal;
    ThemedLabel *m_perDay;
    HoursStepper *m_stepper;
};
