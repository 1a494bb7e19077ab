#pragma once

#include "OnboardingPage.h"

class ErrorLine;
class HotKeyGrabbing;
class HotKeyRecorder;
class SymbolView;
class ThemedLabel;

// The quick-entry shortcut: the recorder in a card, the model's answer to the last registration
// below it (in red when another application holds the combination), and a note. The global
// grab pauses while a combination is being recorded.
class HotKeyStepView : public OnboardingPage
{
    Q_OBJECT

public:
    HotKeyStepView(OnboardingModel &model, HotKeyGrabbing *grab, QWidget *parent = nullptr);
    ~HotKeyStepView() override;

    HotKeyRecorder *recorder() const { return m_recorder; }
    ErrorLine *inUseLine() const { return m_inUse; }
    ThemedLabel *registrationCaption() const { return m_unsupported; }
    void refresh() override;

protected:
    bool event(QEvent *event) override;

private:
    void setRecording(bool recording);
    void applySymbolColor();

    HotKeyGrabbing *m_grab;
    SymbolView *m_symbol;
    HotKeyRecorder *m_recorder;
    ErrorLine *m_inUse;
    ThemedLabel *m_unsupported;
    bool m_paused = false;
};
