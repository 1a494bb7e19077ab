/*
 * Drives the shortcut recorder's state machine without a window, feeding it key presses and
 * reading back the stored combination, the texts and the button flags. A press only counts between
 * startRecording and the end of recording, and its verdict tells what happened: recorded and
 * cancelled end the recording, refused and ignored leave it running. Only a recorded press
 * replaces the combination held before.
 */
#include "TestRegistry.h"
#include "theme/HotKeyRecorderState.h"

#include <QTest>

Q_DECLARE_METATYPE(HotKeyRecorderState::KeyVerdict)

namespace {

using Verdict = HotKeyRecorderState::KeyVerdict;

// The combination held before each press in the keys test. No recorded row there produces it, so a
// match afterwards means the old value survived.
const HotKeyCombo ctrlAltT{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                           QStringLiteral("Ctrl+Alt+T")};

// Sets the combination before recording starts, so the state returned is already waiting for a
// key. Without an argument it records with nothing stored.
HotKeyRecorderState recording(const std::optional<HotKeyCombo> &combo = std::nullopt)
{
    HotKeyRecorderState state;
    state.setCombo(combo);
    state.startRecording();
    return state;
}

} // namespace

class HotKeyRecorderStateTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<QString>("display");
        // Combining flags gives Qt::KeyboardModifiers, the column's type. A single modifier is
        // only an enum value, so the rows below wrap it; QTest would reject the bare enum as a
        // type mismatch.
        const auto all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
        // The stored mask is the sum of the single modifiers seen in other rows: Ctrl 0x1000, Alt
        // 0x800, Shift 0x200 and Super 0x100 make 0x1B00.
        QTest::newRow("every modifier, fixed order")
            << int(Qt::Key_K) << all << 45u << Verdict::recorded << 0x1B00u << "Ctrl+Alt+Shift+Super+K";
        QTest::newRow("Ctrl+K by the key, not its control character")
            << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier) << 45u << Verdict::recorded << 0x1000u
            << "Ctrl+K";
        QTest::newRow("Super+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::MetaModifier) << 65u
                                     << Verdict::recorded << 0x100u << "Super+Space";
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << 113u
                                  << Verdict::recorded << 0x800u << "Alt+←";
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier) << 71u
                                 << Verdict::recorded << 0x1000u << "Ctrl+F5";
        QTest::newRow("Ctrl+Home by Qt's name") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                << 110u << Verdict::recorded << 0x1000u << "Ctrl+Home";
        // Shift alone is enough for a function key, while the same modifier with A or Left is
        // refused below, as those presses already have a meaning in text.
        QTest::newRow("Shift+F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 75u
                                  << Verdict::recorded << 0x200u << "Shift+F9";
        // Qt sets KeypadModifier for keys on the number pad. It reaches neither the mask, which
        // stays 0x1000 for Ctrl, nor the display text.
        QTest::newRow("keypad flag adds nothing") << int(Qt::Key_Enter) << (Qt::ControlModifier | Qt::KeypadModifier)
                                                  << 104u << Verdict::recorded << 0x1000u << "Ctrl+Enter";
        QTest::newRow("Shift+A types a letter")
            << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 38u << Verdict::refused << 0u << "";
        QTest::newRow("Shift+Left selects text")
            << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 113u << Verdict::refused << 0u << "";
        QTest::newRow("plain K") << int(Qt::Key_K) << Qt::KeyboardModifiers() << 45u << Verdict::refused << 0u << "";
        // Ctrl+K is recorded above with key code 45; with 0 there is no physical key to store, so
        // the press is ignored and recording goes on.
        QTest::newRow("no keycode") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0u
                                    << Verdict::ignored << 0u << "";
        QTest::newRow("modifier alone waits") << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                              << 37u << Verdict::ignored << 0u << "";
        // Escape cancels with or without Ctrl, so it can't be recorded with Ctrl although that
        // modifier is enough for other keys.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 9u << Verdict::cancelled << 0u
                                << "";
        QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << 9u
                                     << Verdict::cancelled << 0u << "";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, keyCode);
        QFETCH(Verdict, verdict);
        QFETCH(quint32, stored);
        QFETCH(QString, display);

        HotKeyRecorderState state = recording(ctrlAltT);
        QCOMPARE(state.pressKey(key, modifiers, keyCode), verdict);
        // The verdict alone isn't enough: each case also checks the combination and whether
        // recording goes on. For recorded, key code, mask and display text must all match the row.
        switch (verdict) {
        case Verdict::recorded:
            QCOMPARE(state.combo(), (HotKeyCombo{keyCode, stored, display}));
            QVERIFY(!state.isRecording());
            break;
        case Verdict::cancelled:
            QCOMPARE(state.combo(), ctrlAltT);
            QVERIFY(!state.isRecording());
            break;
        case Verdict::refused:
        case Verdict::ignored:
            QCOMPARE(state.combo(), ctrlAltT);
            QVERIFY(state.isRecording());
            break;
        }
    }

    // The request for a modifier outlasts a later ignored press, here Shift on its own, so it
    // stays readable while the user reaches for the keys. Stopping and starting again brings back
    // the first hint.
    void refusalAsksForAModifierUntilRecordingEnds()
    {
        HotKeyRecorderState state = recording();
        // Taken before any press, as the refusal below replaces it.
        const QString escapeHint = state.hint();
        QCOMPARE(state.pressKey(Qt::Key_A, Qt::ShiftModifier, 38), Verdict::refused);
        QCOMPARE(state.hint(), QStringLiteral("Add Ctrl, Alt or Super"));
        QCOMPARE(state.pressKey(Qt::Key_Shift, Qt::ShiftModifier, 50), Verdict::ignored);
        QCOMPARE(state.hint(), QStringLiteral("Add Ctrl, Alt or Super"));
        state.stopRecording();
        state.startRecording();
        QCOMPARE(state.hint(), escapeHint);
    }

    // The same Ctrl+K press with key code 45 is recorded in the keys table; here startRecording
    // was never called, so it is ignored and nothing is stored.
    void nothingHappensOutsideRecording()
    {
        HotKeyRecorderState state;
        QCOMPARE(state.pressKey(Qt::Key_K, Qt::ControlModifier, 45), Verdict::ignored);
        QCOMPARE(state.combo(), std::nullopt);
    }

    void face_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("keyCapAndClear");
        QTest::newRow("idle without combination") << false << false << "keyboard"
                                                  << "Click to record a shortcut"
                                                  << "Record" << false;
        QTest::newRow("idle with combination") << true << false << "keyboard"
                                               << "Ctrl+Alt+T"
                                               << "Change" << true;
        // Recording hides the key cap and the clear button even though a combination is set, and
        // the prompt takes the place of its text.
        QTest::newRow("recording") << true << true << "keyboard.badge.ellipsis"
                                   << "Press a shortcut…"
                                   << "Esc to cancel" << false;
    }
    void face()
    {
        QFETCH(bool, set);
        QFETCH(bool, recording);
        QFETCH(QString, symbol);
        QFETCH(QString, main);
        QFETCH(QString, hint);
        QFETCH(bool, keyCapAndClear);
        // Built by hand because the local recording flag hides the helper function of that name.
        HotKeyRecorderState state;
        // Wrapping the combination in an optional gives both branches a common type; the bare
        // value and std::nullopt have none.
        state.setCombo(set ? std::optional(ctrlAltT) : std::nullopt);
        if (recording)
            state.startRecording();
        QCOMPARE(state.symbol(), symbol);
        QCOMPARE(state.mainText(), main);
        QCOMPARE(state.hint(), hint);
        QCOMPARE(state.showsKeyCap(), keyCapAndClear);
        QCOMPARE(state.showsClearButton(), keyCapAndClear);
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("return") << int(Qt::Key_Return) << "Return";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "Enter";
        QTest::newRow("tab") << int(Qt::Key_Tab) << "Tab";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "Backspace";
        QTest::newRow("delete") << int(Qt::Key_Delete) << "Delete";
        QTest::newRow("up") << int(Qt::Key_Up) << "↑";
        QTest::newRow("down") << int(Qt::Key_Down) << "↓";
        QTest::newRow("right") << int(Qt::Key_Right) << "→";
        QTest::newRow("F12") << int(Qt::Key_F12) << "F12";
        QTest::newRow("digit") << int(Qt::Key_7) << "7";
        // When Qt has no name for the key, the text falls back to the key code, the 191 that
        // keyNames passes for every row. Rows with a known key show that the code is otherwise
        // left out.
        QTest::newRow("a key Qt cannot name") << int(Qt::Key_unknown) << "Key 191";
        QTest::newRow("no key at all") << 0 << "Key 191";
    }
    void keyNames()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QCOMPARE(HotKeyRecorderState::keyName(key, 191), name);
    }
};

TICKWELL_TEST(HotKeyRecorderStateTest)
#include "HotKeyRecorderStateTest.moc"
