/*
 * Runs the recording of a key combination as a small state machine with three fields: the
 * combination, whether recording is on and whether a modifier was asked for. Recording starts with
 * startRecording, then pressKey judges each key and ends it on Escape or on an accepted
 * combination. The texts of the face are computed from those fields on each call, so a caller has
 * to read them again after a change. The helpers at the end turn Qt's modifiers and key into
 * stored bits and a display text.
 */
#include "HotKeyRecorderState.h"

#include "platform/LocalizedText.h"

#include <QKeySequence>
#include <QLocale>
#include <array>
#include <utility>

namespace {

// Pressing Ctrl on the way to Ctrl+K sends a key press of its own; without this check it would be
// judged as a finished combination.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isFunctionKey(int key)
{
    // Relies on Qt numbering F1 to F35 without gaps.
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

// Shift alone types or selects text with every key but the function keys.
bool hasUsableModifier(quint32 stored, int key)
{
    // Any one of these three is enough, with or without Shift: Ctrl+Shift+K passes, Shift+K does
    // not, Shift+F5 does, and F5 alone does not.
    constexpr quint32 typingSafe =
        HotKeyCombo::controlModifier | HotKeyCombo::optionModifier | HotKeyCombo::commandModifier;
    if (stored & typingSafe)
        return true;
    return (stored & HotKeyCombo::shiftModifier) && isFunctionKey(key);
}

} // namespace

bool HotKeyRecorderState::setCombo(const std::optional<HotKeyCombo> &combo)
{
    // The display text is part of the combination handed in, and recording is left as it is either
    // way.
    if (combo == m_combo)
        return false;
    m_combo = combo;
    return true;
}

bool HotKeyRecorderState::startRecording()
{
    if (m_recording)
        return false;
    m_recording = true;
    // A request for a modifier left from an earlier recording must not show in a new one.
    m_asksForModifier = false;
    return true;
}

bool HotKeyRecorderState::stopRecording()
{
    if (!m_recording)
        return false;
    m_recording = false;
    m_asksForModifier = false;
    return true;
}

// The order of the checks decides the verdict: Escape comes before the modifiers, so Ctrl+Escape
// cancels too and Escape can never be recorded.
HotKeyRecorderState::KeyVerdict HotKeyRecorderState::pressKey(int key, Qt::KeyboardModifiers modifiers, quint32 keyCode)
{
    if (!m_recording)
        return KeyVerdict::ignored;
    if (key == Qt::Key_Escape) {
        stopRecording();
        return KeyVerdict::cancelled;
    }
    // Returns before the request for a modifier is touched: after a refused K, pressing Ctrl alone
    // leaves the hint asking for one.
    if (isModifierKey(key) || keyCode == 0)
        return KeyVerdict::ignored;
    const quint32 stored = storedModifiers(modifiers);
    if (!hasUsableModifier(stored, key)) {
        // Recording stays on, so the next key press is judged afresh.
        m_asksForModifier = true;
        return KeyVerdict::refused;
    }
    // The text is made now and kept with the combination, so mainText shows it as it was recorded,
    // without naming the key again. The combination is replaced only here and in setCombo, which
    // is why cancelling keeps the old one.
    m_combo = HotKeyCombo{keyCode, stored, displayText(stored, key, keyCode)};
    stopRecording();
    return KeyVerdict::recorded;
}

QString HotKeyRecorderState::symbol() const
{
    return m_recording ? QStringLiteral("keyboard.badge.ellipsis") : QStringLiteral("keyboard");
}

QString HotKeyRecorderState::mainText() const
{
    // The prompt hides an existing combination while recording; it shows again if recording is
    // cancelled.
    if (m_recording)
        return localizedText(QStringLiteral("hotkey.press_keys"));
    if (m_combo)
        return m_combo->display;
    return localizedText(QStringLiteral("hotkey.click_to_record"));
}

QString HotKeyRecorderState::hint() const
{
    if (m_recording) {
        return m_asksForModifier ? localizedText(QStringLiteral("hotkey.modifier_required"))
                                 : localizedText(QStringLiteral("hotkey.escape_to_cancel"));
    }
    return m_combo ? localizedText(QStringLiteral("hotkey.change")) : localizedText(QStringLiteral("hotkey.record"));
}

quint32 HotKeyRecorderState::storedModifiers(Qt::KeyboardModifiers modifiers)
{
    // Qt's other modifier flags, such as the keypad's, are dropped, so they neither count as a
    // usable modifier nor reach the stored bits.
    quint32 stored = 0;
    if (modifiers & Qt::MetaModifier)
        stored |= HotKeyCombo::commandModifier;
    if (modifiers & Qt::ShiftModifier)
        stored |= HotKeyCombo::shiftModifier;
    if (modifiers & Qt::AltModifier)
        stored |= HotKeyCombo::optionModifier;
    if (modifiers & Qt::ControlModifier)
        stored |= HotKeyCombo::controlModifier;
    return stored;
}

QString HotKeyRecorderState::keyName(int key, quint32 keyCode)
{
    switch (key) {
    case Qt::Key_Space:
        return localizedText(QStringLiteral("hotkey.key.space"));
    case Qt::Key_Return:
        return localizedText(QStringLiteral("hotkey.key.return"));
    case Qt::Key_Enter:
        return localizedText(QStringLiteral("hotkey.key.enter"));
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, which is the same physical key.
    case Qt::Key_Backtab:
        return localizedText(QStringLiteral("hotkey.key.tab"));
    case Qt::Key_Backspace:
        return localizedText(QStringLiteral("hotkey.key.delete"));
    case Qt::Key_Delete:
        return localizedText(QStringLiteral("hotkey.key.forward_delete"));
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Down:
        return QStringLiteral("↓");
    case Qt::Key_Up:
        return QStringLiteral("↑");
    default:
        break;
    }
    // These two values stand for no key, so Qt is not asked and the name falls through to the
    // keycode.
    const QString name =
        (key == 0 || key == Qt::Key_unknown) ? QString() : QKeySequence(key).toString(QKeySequence::NativeText);
    // Qt names a key it does not know by a lone control or private-use character, or not at all.
    const bool named = !name.isEmpty() && name.at(0).isPrint() && name.at(0).category() != QChar::Other_PrivateUse;
    if (named)
        return name;
    return localizedText(QStringLiteral("hotkey.key.code"), {QLocale().toString(keyCode)});
}

QString HotKeyRecorderState::displayText(quint32 storedModifiers, int key, quint32 keyCode)
{
    // The table's order is the order of the text, whatever order the keys were pressed in: Super
    // and Ctrl with K give "Ctrl+Super+K".
    static const std::array<std::pair<quint32, const char *>, 4> order{{
        {HotKeyCombo::controlModifier, "Ctrl"},
        {HotKeyCombo::optionModifier, "Alt"},
        {HotKeyCombo::shiftModifier, "Shift"},
        {HotKeyCombo::commandModifier, "Super"},
    }};
    QString text;
    for (const auto &[bit, name] : order) {
        if (storedModifiers & bit)
            text += QLatin1String(name) + QLatin1Char('+');
    }
    return text + keyName(key, keyCode);
}
