#pragma once

#include <QDateTime>
#include <QWidget>

class QTimeEdit;
class SettingsTimeStepper;
class ThemedLabel;

// A settings row that edits a time of day (theme/SettingsTimeValue): the title, then a frameless
// hours-and-minutes field in the locale's short format and a one-minute stepper. The selection is a
// full instant; typed times land on its local day, steps cross midnight. The field's object name is
// the row's identifier, the stepper's that identifier with ".stepper"; both are named by the title.
// The stepper takes no Tab stop: Up and Down step the field. `selectionChanged` comes from the
// user only.
class SettingsTimePicker : public QWidget
{
    Q_OBJECT

public:
    SettingsTimePicker(const QString &title, const QString &identifier, QWidget *parent = nullptr);

    QDateTime selection() const { return m_selection; }
    // The field is rewritten only when it shows another time, so typing is never disturbed.
    void setSelection(const QDateTime &selection);
    // A step of the stepper, as from a click: minutes later, or earlier when negative.
    void stepBy(int minutes);

signals:
    void selectionChanged(const QDateTime &selection);

protected:
    bool event(QEvent *event) override;

private:
    void select(const QDateTime &selection);
    void showSelection();
    void applyTheme();

    QDateTime m_selection;
    ThemedLabel *m_title;
    QTimeEdit *m_field;
    SettingsTimeStepper *m_stepper;
};
