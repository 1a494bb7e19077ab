#pragma once

#include "ui/theme/AdjustableAccessibility.h"

#include <QWidget>

class SettingsStepper;
class ThemedLabel;

// A settings row that steps a value: the label, the value (object name the row's identifier +
// ".value") and a stepper named after the row's identifier, read out by the label
// with the value. What a step does is the owner's; it then shows the new text.
class SettingsStepperRow : public QWidget
{
    Q_OBJECT

public:
    SettingsStepperRow(const QString &label, const QString &identifier, QWidget *parent = nullptr);

    // The value, its text as the row shows it.
    void setValue(const AdjustableValue &value);
    QString valueText() const;
    SettingsStepper *stepper() const { return m_stepper; }

signals:
    void stepped(int direction, Qt::KeyboardModifiers modifiers);

private:
    ThemedLabel *m_label;
    ThemedLabel *m_value;
    SettingsStepper *m_stepper;
};
