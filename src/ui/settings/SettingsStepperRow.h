#pragma once

#include "ui/theme/AdjustableAccessibility.h"

#include <QWidget>

class QLineEdit;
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

    // Lets the value be typed as well: it shows in a text field (named as the value would be), a
    // Tab stop before the stepper, which hands its text to `typed` on Return or when left.
    void allowTyping();
    // The text field once typing is allowed, else none.
    QLineEdit *valueField() const { return m_refusal ? m_field : nullptr; }
    // Why a typed text was not taken, under the row; empty hides it. The text stays for mending.
    void setRefusal(const QString &text);
    QString refusal() const;

signals:
    void stepped(int direction, Qt::KeyboardModifiers modifiers);
    void typed(const QString &text);

private:
    ThemedLabel *m_label;
    ThemedLabel *m_value;
    QLineEdit *m_field;
    SettingsStepper *m_stepper;
    // Made by allowTyping.
    ThemedLabel *m_refusal = nullptr;
};
