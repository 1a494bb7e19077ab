/*
 * Tests the quick-entry text field on its own, without the overlay. FieldScene replaces the
 * field's callbacks with recorders, so a test can tell whether a key went to the owner or was
 * handled as text editing, and can choose the answer the field gets back. The remaining tests
 * cover the placeholder, the reported height between one and six lines, focus requests made before
 * the window is shown, input method composition and pasting. Most need the window shown and active
 * first, as key events and layout depend on it.
 */
#include "TestRegistry.h"
#include "ui/quickentry/QuickEntryTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A field in a shown window whose callbacks record what reached them and answer `answer`.
struct FieldScene {
    QWidget window;
    // Created without a parent; adding it to the layout of the window makes the window its owner,
    // so it is not deleted here.
    QuickEntryTextField *field = new QuickEntryTextField;
    QStringList calls;
    // Returned by the callbacks that can decline a key. With false the field treats the key as its
    // own.
    bool answer = true;

    FieldScene()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        // The stretch takes up the spare height, so the field gets the height it asks for and not
        // the whole window.
        layout->addStretch(1);
        window.resize(480, 300);
        // Submit and cancel return nothing: the field can't be told that they were declined.
        field->onSubmit = [this] { calls << QStringLiteral("submit"); };
        field->onMoveSelection = [this](int direction) {
            calls << QStringLiteral("move %1").arg(direction);
            return answer;
        };
        field->onTab = [this] {
            calls << QStringLiteral("tab");
            return answer;
        };
        field->onCommandNumber = [this](int number) {
            calls << QStringLiteral("number %1").arg(number);
            return answer;
        };
        field->onEmptyBackspace = [this] {
            calls << QStringLiteral("backspace");
            return answer;
        };
        field->onCancel = [this] { calls << QStringLiteral("cancel"); };
    }

    // Returns the result so that the test itself can verify it; QVERIFY works only in functions
    // returning void.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // A negative position means the end of the text. The caret is set through a copy of the
    // cursor, so it has to be handed back to the field.
    void setCaret(int position)
    {
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(position < 0 ? int(field->toPlainText().size()) : position);
        field->setTextCursor(cursor);
    }
};

// The notes begin after "//". Position 2 lies in "acme", position 10 in the notes on the first
// line, and the end, 30, on the second line.
const QString notes = QStringLiteral("acme // first line\nsecond line");

} // namespace

class QuickEntryTextFieldTest : public QObject
{
    Q_OBJECT

private slots:
    // Beside the project pill the field is narrow: the hint keeps to the first line, cut at its end.
    void aLongPlaceholderStaysOnTheFirstLine()
    {
        FieldScene s;
        s.window.setFixedWidth(240);
        const QString hint = QStringLiteral("Task, time and notes, e.g. design review 9-10 // agenda and follow-ups");
        s.field->setPlaceholder(hint);
        QVERIFY(s.show());
        // Leaves room for three lines, so that a hint that wrapped would be drawn and found below.
        s.field->setMinimumHeight(3 * s.field->lineHeight());
        QApplication::processEvents();
        QVERIFY(s.field->shownPlaceholder().endsWith(QChar(0x2026)));
        // Without the ellipsis, the rest must be the beginning of the hint, so it was cut and not
        // reworded.
        QVERIFY(hint.startsWith(s.field->shownPlaceholder().chopped(1)));

        // Pixels unlike the empty corner in the band of rows and columns.
        const auto ink = [&](int top, int bottom, int left) {
            // Grabs what is really painted. The bottom right pixel serves as the background, as no
            // text reaches it here.
            const QImage image = s.field->viewport()->grab().toImage();
            const QRgb blank = image.pixel(image.width() - 1, image.height() - 1);
            int count = 0;
            // The band is clipped to the image, so a caller can pass a large bottom to mean "down
            // to the end".
            for (int y = top; y < std::min(bottom, image.height()); ++y) {
                for (int x = left; x < image.width(); ++x)
                    count += image.pixel(x, y) != blank;
            }
            return count;
        };
        const int line = s.field->lineHeight();
        const int half = s.field->viewport()->width() / 2;
        // The right half of the first line is used because the caret and the typed letter stay on
        // the left and would count as ink.
        QVERIFY(ink(0, line, half) > 0);
        QCOMPARE(ink(line + 1, 10 * line, 0), 0);

        // Typing hides it; emptying the field shows it again.
        QTest::keyClicks(s.field, QStringLiteral("a"));
        QCOMPARE(ink(0, line, half), 0);
        QTest::keyClick(s.field, Qt::Key_Backspace);
        QVERIFY(ink(0, line, half) > 0);
    }

    // One row per key press: the text and caret before it, the answer of the callback, and the
    // call and text expected after it.
    void routesKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret"); // -1: at the end
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("call"); // empty: no callback reached
        QTest::addColumn<QString>("textAfter");

        // Held as int because the column is int; the combined modifiers below are then plain
        // integers too.
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int keypad = Qt::KeypadModifier;
        const QString acme = QStringLiteral("acme");
        QTest::newRow("Return submits") << acme << -1 << int(Qt::Key_Return) << none << true << "submit" << acme;
        QTest::newRow("keypad Enter submits") << acme << -1 << int(Qt::Key_Enter) << keypad << true << "submit" << acme;
        QTest::newRow("Shift+Return breaks the line") << acme << -1 << int(Qt::Key_Return) << shift << true << ""
                                                      << "acme\n";
        QTest::newRow("Shift+keypad Enter breaks the line")
            << acme << -1 << int(Qt::Key_Enter) << (shift | keypad) << true << ""
            << "acme\n";
        // With the caret before "//" the arrows belong to the list of matches, even though the
        // text has a second line.
        QTest::newRow("Up before the notes moves the selection")
            << notes << 2 << int(Qt::Key_Up) << none << true << "move -1" << notes;
        QTest::newRow("Down before the notes moves the selection")
            << notes << 2 << int(Qt::Key_Down) << none << true << "move 1" << notes;
        // In the notes the arrows move between lines, so no callback may be reached.
        QTest::newRow("Up in the notes stays in the field")
            << notes << -1 << int(Qt::Key_Up) << none << true << "" << notes;
        QTest::newRow("Down in the notes stays in the field")
            << notes << 10 << int(Qt::Key_Down) << none << true << "" << notes;
        // The callback is asked and declines, so the call is recorded, and the key then goes to
        // the field, where a single line leaves nothing to change.
        QTest::newRow("unhandled Down is the field's")
            << acme << 0 << int(Qt::Key_Down) << none << false << "move 1" << acme;
        QTest::newRow("Tab") << acme << -1 << int(Qt::Key_Tab) << none << true << "tab" << acme;
        QTest::newRow("Backspace in an empty field")
            << "" << -1 << int(Qt::Key_Backspace) << none << true << "backspace"
            << "";
        // The callback is meant for an empty field only; with text left, Backspace deletes as
        // usual.
        QTest::newRow("Backspace in a non-empty field deletes")
            << acme << -1 << int(Qt::Key_Backspace) << none << true << ""
            << "acm";
        QTest::newRow("Escape cancels") << acme << -1 << int(Qt::Key_Escape) << none << true << "cancel" << acme;
        QTest::newRow("Ctrl+2 chooses row 2") << acme << -1 << int(Qt::Key_2) << ctrl << true << "number 2" << acme;
        // The digit types nothing even when the callback answers false, unlike the declined arrow
        // key above.
        QTest::newRow("Ctrl+9 chooses row 9") << acme << -1 << int(Qt::Key_9) << ctrl << false << "number 9" << acme;
        // Rows are numbered 1 to 9, so 0 reaches no callback, and it isn't typed either.
        QTest::newRow("Ctrl+0 is not routed") << acme << -1 << int(Qt::Key_0) << ctrl << true << "" << acme;
        QTest::newRow("Ctrl+Shift+1 is not routed")
            << acme << -1 << int(Qt::Key_1) << (ctrl | shift) << true << "" << acme;
        // Ctrl+Alt is AltGr on Linux: it types.
        QTest::newRow("Ctrl+Alt+1 is not routed")
            << acme << -1 << int(Qt::Key_1) << (ctrl | int(Qt::AltModifier)) << true << "" << "acme1";
        QTest::newRow("a digit alone types") << acme << -1 << int(Qt::Key_1) << none << true << ""
                                             << "acme1";
    }

    void routesKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, answer);
        QFETCH(QString, call);
        QFETCH(QString, textAfter);

        FieldScene s;
        QVERIFY(s.show());
        s.answer = answer;
        s.field->setText(text);
        s.setCaret(caret);
        // Read after the caret is placed, so that only the key press can account for a difference.
        const int before = s.field->textCursor().position();
        QTest::keyClick(s.field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // An empty expected call stands for an empty list, not for a list with one empty string.
        QCOMPARE(s.calls, call.isEmpty() ? QStringList() : QStringList{call});
        QCOMPARE(s.field->toPlainText(), textAfter);
        // Up and Down in the notes move the caret between the notes' lines.
        if (call.isEmpty() && (key == Qt::Key_Up || key == Qt::Key_Down))
            QVERIFY(s.field->textCursor().position() != before);
    }

    void reportsOneToSixLines()
    {
        FieldScene s;
        QVERIFY(s.show());
        const int line = s.field->lineHeight();
        QCOMPARE(s.field->reportedHeight(), line);
        s.field->setText(QStringLiteral("one line"));
        QCOMPARE(s.field->reportedHeight(), line);
        // A trailing line break already counts as a line, so the field grows before anything is
        // typed there.
        s.field->setText(QStringLiteral("one line\n"));
        QCOMPARE(s.field->reportedHeight(), 2 * line);
        QVERIFY(!s.field->scroller()->isVisible());

        QSignalSpy heights(s.field, &QuickEntryTextField::reportedHeightChanged);
        // Seven lines are reported as six; from there on the field scrolls.
        s.field->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        QCOMPARE(s.field->reportedHeight(), 6 * line);
        QVERIFY(!heights.isEmpty());
        // The reported height changes at once, but the widget gets its size from a later layout
        // pass, hence the retry.
        QTRY_COMPARE(s.field->height(), 6 * line);
        QVERIFY(s.field->scroller()->isVisible());
        // Typing on the last line keeps it in view.
        s.setCaret(-1);
        QTest::keyClicks(s.field, QStringLiteral("8"));
        QTest::keyClick(s.field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(s.field, QStringLiteral("9"));
        const QRect caret = s.field->cursorRect();
        QVERIFY(s.field->viewport()->rect().contains(caret));
    }

    void wrapsLongTextOntoMoreLines()
    {
        FieldScene s;
        QVERIFY(s.show());
        // 300 characters without a line break, so any height above one line comes from wrapping.
        s.field->setText(QString(QStringLiteral("word ")).repeated(60));
        QVERIFY(s.field->reportedHeight() > 2 * s.field->lineHeight());
        QVERIFY(s.field->reportedHeight() <= 6 * s.field->lineHeight());
    }

    void pendingFocusRequestTakesFocusWhenShown()
    {
        FieldScene s;
        s.field->setText(QStringLiteral("hello"));
        // Requested while the window is still hidden, so the field has to remember it. The true
        // puts the caret at the start; the false used in the next test puts it at the end.
        s.field->requestFocus(1, true);
        QVERIFY(s.show());
        QTRY_VERIFY(s.field->hasFocus());
        QCOMPARE(s.field->textCursor().position(), 0);
    }

    void sameCounterDoesNotMoveTheCaret()
    {
        FieldScene s;
        s.field->setText(QStringLiteral("hello"));
        s.field->requestFocus(1, false);
        QVERIFY(s.show());
        QTRY_VERIFY(s.field->hasFocus());
        QCOMPARE(s.field->textCursor().position(), 5);
        s.setCaret(2);
        // The counter 1 was already served, so the request is ignored and the caret stays at 2,
        // though a new request with true would move it to 0.
        s.field->requestFocus(1, true);
        QCOMPARE(s.field->textCursor().position(), 2);
        // A new counter is served again: false moves the caret to the end of "hello", position 5.
        s.field->requestFocus(2, false);
        QCOMPARE(s.field->textCursor().position(), 5);
    }

    void inputMethodKeepsReturnAndArrows()
    {
        FieldScene s;
        QVERIFY(s.show());
        // Starts a composition: the text is only a preedit and not yet part of the document.
        QInputMethodEvent composing(QStringLiteral("ka"), {});
        QApplication::sendEvent(s.field, &composing);
        // During a composition Return and the arrows belong to the input method, to accept or
        // choose a candidate; submitting here would send unfinished text.
        QTest::keyClick(s.field, Qt::Key_Return);
        QTest::keyClick(s.field, Qt::Key_Down);
        QCOMPARE(s.calls, QStringList());
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("か"));
        // The commit ends the composition, so the next Return submits again.
        QApplication::sendEvent(s.field, &committed);
        QTest::keyClick(s.field, Qt::Key_Return);
        QCOMPARE(s.calls, QStringList{"submit"});
        QCOMPARE(s.field->toPlainText(), QStringLiteral("か"));
    }

    void pastesPlainText()
    {
        FieldScene s;
        QVERIFY(s.show());
        QSignalSpy edits(s.field, &QuickEntryTextField::textEdited);
        // The clipboard takes ownership of the data, so it isn't deleted here.
        auto *data = new QMimeData;
        // Both formats are offered, as a browser does; the field must take the plain one and drop
        // the markup.
        data->setHtml(QStringLiteral("<b>acme</b> 9-10"));
        data->setText(QStringLiteral("acme 9-10"));
        QApplication::clipboard()->setMimeData(data);
        s.field->paste();
        QCOMPARE(s.field->toPlainText(), QStringLiteral("acme 9-10"));
        QCOMPARE(edits.last().at(0).toString(), QStringLiteral("acme 9-10"));
        // Setting the text from outside is no edit.
        const qsizetype count = edits.size();
        s.field->setText(QStringLiteral("other"));
        // Were setText() reported as an edit, an owner that sets the text in reply to an edit
        // could end up in a loop.
        QCOMPARE(edits.size(), count);
    }
};

TICKWELL_TEST(QuickEntryTextFieldTest)
#include "QuickEntryTextFieldTest.moc"
