#pragma once

#include "OnboardingPage.h"

#include <QTimer>

class QCheckBox;
class ThemedLabel;
class ThemedPicker;
class TrayMock;

// The tray icon's options: a mock of the desktop's top edge with the icon as they draw it, the
// coloured and pulse switches (the pulse off and fixed while the desktop reduces motion), the time
// the tooltip shows and what a click opens. The mock's dot pulses on one 100 ms timer that runs
// only while the page is shown and something pulses; a tick repaints the mock alone.
class MenuBarStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit MenuBarStepView(OnboardingModel &model, QWidget *parent = nullptr);

    TrayMock *mock() const { return m_mock; }
    const QTimer &pulseTimer() const { return m_timer; }
    QCheckBox *coloredSwitch() const { return m_colored; }
    QCheckBox *pulseSwitch() const { return m_pulse; }
    ThemedLabel *reducedMotionNote() const { return m_note; }
    ThemedPicker *timePicker() const { return m_time; }
    ThemedPicker *clickPicker() const { return m_click; }
    QWidget *firstFocus() const override;
    void refresh() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();
    void tick();

    TrayMock *m_mock;
    QCheckBox *m_colored;
    QCheckBox *m_pulse;
    ThemedLabel *m_note;
    ThemedPicker *m_time;
    ThemedPicker *m_click;
    QTimer m_timer;
};
