#pragma once

#include "theme/HotKeyRecorderState.h"

#include <QWidget>
#include <optional>

class HotKeyRecorderField;
class ThemedButton;

// Records the global key combination that opens quick entry (theme/HotKeyRecorderState holds the
// rules): a field that shows the combination as a key cap, or a prompt, with a hint on the right,
// and a clear button beside it while a combination is set and nothing is recorded.
//
// A click, Space or Return starts recording. While recording the field takes every key it gets
// with the focus, application shortcuts included; plain Tab and Shift+Tab still move the focus.
// Escape (with any modifiers) or a click cancels, and so do losing the focus, the application
// going inactive and hiding. The owner suspends the global grab while `recordingChanged` says so,
// or the current combination would reach the grab instead of the field. The owner stores and
// registers what `comboChanged` (user edits only) hands it.
class HotKeyRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit HotKeyRecorder(QWidget *parent = nullptr);

    const std::optional<HotKeyCombo> &combo() const { return m_state.combo(); }
    void setCombo(const std::optional<HotKeyCombo> &combo);
    bool isRecording() const { return m_state.isRecording(); }
    // Starting takes the focus, as keys are taken only with it.
    void startRecording();
    void stopRecording();

signals:
    void comboChanged(const std::optional<HotKeyCombo> &combo);
    void recordingChanged(bool recording);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    friend class HotKeyRecorderField;

    void toggleRecording();
    void pressKey(int key, Qt::KeyboardModifiers modifiers, quint32 keyCode);
    void clear();
    void showState();

    HotKeyRecorderState m_state;
    HotKeyRecorderField *m_field;
    ThemedButton *m_clear;
};
