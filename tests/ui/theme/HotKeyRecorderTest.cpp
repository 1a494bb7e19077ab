/*
 * Puts a shortcut recorder into an active window and follows it from idle through recording to a
 * combination that is stored, refused or cancelled. Each test starts from a RecorderWindow set to
 * Ctrl+Alt+T, so a cancelled recording shows as that value unchanged. Keys go through pressKey
 * where the keycode or the rivalry with application shortcuts matters, and through QTest
 * elsewhere. Spies are attached once the window is set up, so they count only what the test itself
 * causes.
 */
#include "TestRegistry.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/ThemeRoot.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Lets recordsACombination read the signal's argument back out of the spy's QVariant.
Q_DECLARE_METATYPE(std::optional<HotKeyCombo>)

namespace {

const HotKeyCombo ctrlAltT{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                           QStringLiteral("Ctrl+Alt+T")};

// A key as the window system delivers it: the application's shortcuts first, then the focused
// widget, with the X11 keycode that QTest cannot give.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 keyCode, const QString &text = {})
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    // True means that a shortcut took the key, and the widget then gets no press. A focused widget
    // that accepts the override event keeps the shortcut from firing and receives the press below.
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text))
        return;
    // The keycode travels as the native scan code; the native virtual key and native modifiers
    // stay 0.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, keyCode, 0, 0, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, keyCode, 0, 0, text);
    QApplication::sendEvent(target, &release);
}

// A shown window with the recorder (set to Ctrl+Alt+T), a line edit after it and a Ctrl+Q action.
struct RecorderWindow {
    RecorderWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        // The recorder goes in before the edit so that Tab leads from the one to the other, as
        // tabMovesTheFocusAndCancels expects.
        layout->addWidget(recorder);
        layout->addWidget(edit);
        quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        window.addAction(quit);
        recorder->setCombo(ctrlAltT);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QAbstractButton *field() const
    {
        // Looked up by object name, here and in clear(): renaming a button in the recorder makes
        // its lookup return null.
        return recorder->findChild<QAbstractButton *>(QStringLiteral("hotKeyRecorder.field"));
    }
    QAbstractButton *clear() const
    {
        return recorder->findChild<QAbstractButton *>(QStringLiteral("hotKeyRecorder.clear"));
    }

    // Declared first because `quit` takes its address as parent while the members are initialised.
    // The layout makes it the parent of `recorder` and `edit` too, so it deletes all three.
    QWidget window;
    HotKeyRecorder *recorder = new HotKeyRecorder;
    QLineEdit *edit = new QLineEdit;
    QAction *quit = new QAction(&window);
};

} // namespace

class HotKeyRecorderTest : public QObject
{
    Q_OBJECT

private slots:
    void recordsACombination()
    {
        RecorderWindow view;
        QSignalSpy recording(view.recorder, &HotKeyRecorder::recordingChanged);
        QSignalSpy combos(view.recorder, &HotKeyRecorder::comboChanged);
        QTest::mouseClick(view.field(), Qt::LeftButton);
        QVERIFY(view.recorder->isRecording());
        QVERIFY(view.field()->hasFocus());

        // A modifier alone must leave the recording open, or the K that follows would come too
        // late.
        pressKey(Qt::Key_Control, Qt::ControlModifier, 37);
        // The text that comes with K is a control character, yet the display must read
        // "Ctrl+Shift+K". The keycode passed here, 45, has to turn up in the stored combination.
        pressKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 45, QStringLiteral("\x0b"));

        QVERIFY(!view.recorder->isRecording());
        const HotKeyCombo expected{45, HotKeyCombo::controlModifier | HotKeyCombo::shiftModifier,
                                   QStringLiteral("Ctrl+Shift+K")};
        QCOMPARE(view.recorder->combo(), expected);
        QCOMPARE(combos.size(), 1);
        QCOMPARE(combos.at(0).at(0).value<std::optional<HotKeyCombo>>(), expected);
        // True from the click, false once K is taken; the press of Ctrl adds no change of its own.
        QCOMPARE(recording.size(), 2);
        QCOMPARE(recording.at(0).at(0).toBool(), true);
        QCOMPARE(recording.at(1).at(0).toBool(), false);
    }

    void cancels_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::NoModifier);
        // Ctrl with another key is a combination to record, as Ctrl+Q is further down. With Escape
        // it still has to cancel.
        QTest::newRow("Ctrl+Escape") << int(Qt::ControlModifier);
        QTest::newRow("Shift+Alt+Escape") << int(Qt::ShiftModifier | Qt::AltModifier);
    }
    void cancels()
    {
        QFETCH(int, modifiers);
        RecorderWindow view;
        QSignalSpy combos(view.recorder, &HotKeyRecorder::comboChanged);
        view.recorder->startRecording();
        pressKey(Qt::Key_Escape, Qt::KeyboardModifiers(modifiers), 9);
        QVERIFY(!view.recorder->isRecording());
        QCOMPARE(view.recorder->combo(), ctrlAltT);
        QCOMPARE(combos.size(), 0);
    }

    void secondClickCancels()
    {
        RecorderWindow view;
        QTest::mouseClick(view.field(), Qt::LeftButton);
        QVERIFY(view.recorder->isRecording());
        QTest::mouseClick(view.field(), Qt::LeftButton);
        QVERIFY(!view.recorder->isRecording());
        QCOMPARE(view.recorder->combo(), ctrlAltT);
    }

    void keysStartRecording_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
    }
    void keysStartRecording()
    {
        QFETCH(int, key);
        RecorderWindow view;
        view.field()->setFocus(Qt::TabFocusReason);
        // Sends a press and a release. Whichever of them starts the recording, the pair must leave
        // it running.
        QTest::keyClick(view.field(), Qt::Key(key));
        QVERIFY(view.recorder->isRecording());
        // Holding the key that started it does not count as a refused key.
        QVERIFY(view.field()->accessibleDescription() != QStringLiteral("Add Ctrl, Alt or Super"));
    }

    void applicationShortcutsWaitWhileRecording()
    {
        RecorderWindow view;
        QSignalSpy quits(view.quit, &QAction::triggered);
        view.recorder->startRecording();
        // While recording, the field has to claim the key before the window's Ctrl+Q action sees
        // it, so it is stored and nothing is triggered.
        pressKey(Qt::Key_Q, Qt::ControlModifier, 24);
        QCOMPARE(quits.size(), 0);
        QCOMPARE(view.recorder->combo()->display, QStringLiteral("Ctrl+Q"));
        // The first press ended the recording, so the same key now reaches the action.
        pressKey(Qt::Key_Q, Qt::ControlModifier, 24);
        QCOMPARE(quits.size(), 1);
    }

    void refusedKeysKeepRecordingAndSaySo()
    {
        RecorderWindow view;
        view.recorder->startRecording();
        // Shift alone does not make a combination: the key is refused, the old value stays, and
        // the description says what to add.
        pressKey(Qt::Key_A, Qt::ShiftModifier, 38, QStringLiteral("A"));
        QVERIFY(view.recorder->isRecording());
        QCOMPARE(view.recorder->combo(), ctrlAltT);
        QCOMPARE(view.field()->accessibleDescription(), QStringLiteral("Add Ctrl, Alt or Super"));
        QCOMPARE(view.edit->text(), QString());
    }

    void tabMovesTheFocusAndCancels()
    {
        RecorderWindow view;
        QSignalSpy recording(view.recorder, &HotKeyRecorder::recordingChanged);
        view.recorder->startRecording();
        // Tab is neither recorded nor refused, so keyboard users can always leave the field.
        QTest::keyClick(view.field(), Qt::Key_Tab);
        QVERIFY(view.edit->hasFocus());
        QVERIFY(!view.recorder->isRecording());
        // Typed letters must arrive in the edit, which shows that the recorder has let go of the
        // keyboard.
        QTest::keyClicks(view.edit, QStringLiteral("abc"));
        QCOMPARE(view.edit->text(), QStringLiteral("abc"));
        QCOMPARE(view.recorder->combo(), ctrlAltT);
        QCOMPARE(recording.size(), 2);
    }

    void clickingElsewhereCancels()
    {
        RecorderWindow view;
        view.recorder->startRecording();
        QTest::mouseClick(view.edit, Qt::LeftButton);
        QVERIFY(!view.recorder->isRecording());
    }

    void hidingCancels()
    {
        RecorderWindow view;
        QSignalSpy recording(view.recorder, &HotKeyRecorder::recordingChanged);
        view.recorder->startRecording();
        // Hiding may take the focus away as well, but the end must be told once: two changes in
        // all, one for the start and one for the stop.
        view.window.hide();
        QVERIFY(!view.recorder->isRecording());
        QCOMPARE(recording.size(), 2);
    }

    void clearButton()
    {
        RecorderWindow view;
        QSignalSpy combos(view.recorder, &HotKeyRecorder::comboChanged);
        QVERIFY(view.clear()->isVisible());
        QCOMPARE(view.clear()->accessibleName(), QStringLiteral("Clear Shortcut"));
        view.recorder->startRecording();
        QVERIFY(!view.clear()->isVisible());
        // Stopping keeps the combination, so there is something to clear again and the button
        // returns.
        view.recorder->stopRecording();
        QVERIFY(view.clear()->isVisible());

        QTest::mouseClick(view.clear(), Qt::LeftButton);
        QCOMPARE(view.recorder->combo(), std::nullopt);
        QCOMPARE(combos.size(), 1);
        QVERIFY(!view.clear()->isVisible());
        // The clicked button has just been hidden, so the focus must pass to the field for the
        // keyboard to have a place to go on from.
        QVERIFY(view.field()->hasFocus());
        QCOMPARE(view.field()->accessibleName(), QStringLiteral("Click to record a shortcut"));
        QCOMPARE(view.field()->accessibleDescription(), QStringLiteral("Record"));
    }

    void accessibleByWhatItShows()
    {
        RecorderWindow view;
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(view.field());
        QCOMPARE(field->role(), QAccessible::Button);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Ctrl+Alt+T"));
        QCOMPARE(field->text(QAccessible::Description), QStringLiteral("Change"));
        // The interface was fetched before this, so its name and description must follow the
        // recorder's state.
        view.recorder->startRecording();
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Press a shortcut…"));
        QCOMPARE(field->text(QAccessible::Description), QStringLiteral("Esc to cancel"));
    }

    void settingTheComboIsNotAnEdit()
    {
        RecorderWindow view;
        QSignalSpy combos(view.recorder, &HotKeyRecorder::comboChanged);
        // Setting the value from code emits nothing, so a listener that stores each change is not
        // called when a stored value is loaded.
        view.recorder->setCombo(std::nullopt);
        QCOMPARE(combos.size(), 0);
        QVERIFY(!view.clear()->isVisible());
        // The field keeps its width even with no combination to show and the clear button hidden.
        QVERIFY(view.field()->width() >= 270);
    }
};

TICKWELL_TEST(HotKeyRecorderTest)
#include "HotKeyRecorderTest.moc"
