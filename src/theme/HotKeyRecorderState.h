#pragma once

#include "prefs/HotKeyCombo.h"

#include <QString>
#include <Qt>
#include <optional>

// The hot-key recorder without its widget: the combination it edits, whether it records, the
// verdict on each key pressed while recording and the texts its face shows.
//
// A combination needs Ctrl, Alt or Super; Shift alone only with F1–F35. Shift with a letter, digit,
// Space, arrow, Home, End, Insert or Delete types or selects text everywhere, and the global grab
// would take that from every application. `keyCode` is the X11 keycode (the key event's native scan
// code); a key without one (0) is never recorded. Display texts use Linux names in a fixed order,
// "Ctrl+Alt+Shift+Super+K".
class HotKeyRecorderState
{
public:
    enum class KeyVerdict {
        // Escape, with any modifiers: recording ends and the combination stays.
        cancelled,
        // A modifier key alone, or a key without a keycode: recording goes on as it was.
        ignored,
        // A key without a usable modifier: recording goes on and asks for one.
        refused,
        // The combination is taken and recording ends.
        recorded,
    };

    const std::optional<HotKeyCombo> &combo() const { return m_combo; }
    // Gives whether it changed.
    bool setCombo(const std::optional<HotKeyCombo> &combo);

    bool isRecording() const { return m_recording; }
    // Each gives whether recording changed.
    bool startRecording();
    bool stopRecording();
    // One key pressed while recording (nothing happens otherwise: `ignored`).
    KeyVerdict pressKey(int key, Qt::KeyboardModifiers modifiers, quint32 keyCode);

    // The face: a symbol, the main text (the combination as a key cap, or a prompt) and a hint.
    QString symbol() const;
    QString mainText() const;
    bool showsKeyCap() const { return !m_recording && m_combo; }
    QString hint() const;
    bool showsClearButton() const { return !m_recording && m_combo; }

    // The stored modifier bits of Qt's modifiers (Super is Qt's Meta).
    static quint32 storedModifiers(Qt::KeyboardModifiers modifiers);
    // The key alone: fixed names for the few keys Qt names oddly, arrows as arrows, any other by
    // Qt's own name of the key (never the event's text: X11 gives Ctrl+K a control character),
    // and the keycode when Qt has no name.
    static QString keyName(int key, quint32 keyCode);
    static QString displayText(quint32 storedModifiers, int key, quint32 keyCode);

private:
    std::optional<HotKeyCombo> m_combo;
    bool m_recording = false;
    // A refused key asks for a modifier until recording ends.
    bool m_asksForModifier = false;
};
