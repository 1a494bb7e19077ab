#include "RealInput.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "ui/theme/CentredOverWindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

// Counts the key presses that reach the widget it watches: whatever a key does there, were it given.
struct KeyCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++count;
        return false;
    }
};

} // namespace

// A key the user types as a question shows, before it has the keyboard (with no window manager, the
// toolkit focuses it only once it has read that it maps), answers the question: it is not lost, nor
// typed into the window the question blocks. A key typed while the question is still out of sight
// (the window manager late to show it) answers nothing: the user did not see it asked. On a real X
// server, twice in a row.
class QuestionTakesKeysTypedAsItShowsTest : public QObject
{
    Q_OBJECT

private slots:
    void theKeyAnswersTheQuestion_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("over a panel, no window manager, Return") << "Return" << true;
        QTest::newRow("over a panel, no window manager, Escape") << "Escape" << false;
    }

    void theKeyAnswersTheQuestion()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        KeyCount keysAtTheWindow;
        owner.installEventFilter(&keysAtTheWindow);

        for (int time = 1; time <= 2; ++time) {
            QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"),
                                                             QStringLiteral("Delete the entry?"),
                                                             QMessageBox::Ok | QMessageBox::Cancel, &owner);
            question->setAttribute(Qt::WA_DeleteOnClose);
            question->setDefaultButton(QMessageBox::Ok);
            question->setEscapeButton(QMessageBox::Cancel);
            keepCentredOverItsWindow(*question);
            std::optional<bool> answer;
            connect(question, &QMessageBox::finished, this,
                    [&](int result) { answer = result == QMessageBox::Ok; });
            question->open();
            // Typed before the application has read that the question maps, let alone that it has
            // the keyboard.
            QVERIFY(RealInput::press(qPrintable(key)));
            QTRY_VERIFY2(answer.has_value(),
                         qPrintable(QStringLiteral("The question is still asked, time %1").arg(time)));
            QCOMPARE(*answer, accepted);
            QTRY_VERIFY(!question);
            QCOMPARE(keysAtTheWindow.count, 0);
        }
    }

    // A question on the screen that gets the keyboard only long after it showed (kept from it, the
    // user clicks it after a while): keys typed at its window before then were not typed as it was
    // asked, and answer nothing.
    void keysTypedLongBeforeItHasTheKeyboardAnswerNothing()
    {
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"),
                                                         QStringLiteral("Delete the entry?"),
                                                         QMessageBox::Ok | QMessageBox::Cancel, &owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::Ok);
        keepCentredOverItsWindow(*question);
        bool answered = false;
        connect(question, &QMessageBox::finished, this, [&] { answered = true; });
        question->open();
        // The keyboard given to its window after the application asked it for the question: the
        // server passes over that request, made as of an earlier time.
        QVERIFY(RealInput::xdotool({QStringLiteral("windowfocus"), QString::number(owner.winId())}));
        QVERIFY(RealInput::press("Return"));
        QVERIFY(QTest::qWaitForWindowExposed(question));
        QTest::qWait(2000);
        QVERIFY(question);
        QVERIFY2(!question->isActiveWindow(), "The question has the keyboard at once");
        question->activateWindow();
        QTRY_VERIFY(!question || question->isActiveWindow());
        QTest::qWait(300);
        QVERIFY2(!answered, "A key typed two seconds before it had the keyboard answered it");
        question->close();
    }

    // Keys typed after the one that answered the question, before it had the keyboard, were typed
    // for the window it blocked, which has them again once the question is gone: a field there
    // gets them, as it does when the question takes the keyboard at once.
    void keysTypedAfterTheAnswerReachTheWindowBehind_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no window manager, Escape then x") << "Escape";
        QTest::newRow("no window manager, Return then x") << "Return";
    }

    void keysTypedAfterTheAnswerReachTheWindowBehind()
    {
        QFETCH(QString, answer);
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        auto *field = new QLineEdit(&owner);
        (new QVBoxLayout(&owner))->addWidget(field);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        QPointer<QMessageBox> question =
            new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"), QStringLiteral("Delete the entry?"),
                            QMessageBox::Ok | QMessageBox::Cancel, &owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::Ok);
        question->setEscapeButton(QMessageBox::Cancel);
        keepCentredOverItsWindow(*question);
        bool answered = false;
        connect(question, &QMessageBox::finished, this, [&] { answered = true; });
        question->open();
        QVERIFY(RealInput::press(qPrintable(answer)));
        QVERIFY(RealInput::press("x"));
        QTRY_VERIFY2(answered, "The question is still asked");
        QTRY_VERIFY(!question);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("x"), 3000);
    }

    // Keys typed one after another as the question is asked reach it in the order typed: Tab moves
    // to Cancel, and the Return after it presses Cancel, not the default button.
    void keysTypedAsItShowsAnswerInTheOrderTyped_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no window manager, Tab then Return") << QStringList{"Tab", "Return"} << false;
        QTest::newRow("no window manager, Tab Tab then Return") << QStringList{"Tab", "Tab", "Return"} << true;
    }

    void keysTypedAsItShowsAnswerInTheOrderTyped()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, accepted);
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"),
                                                         QStringLiteral("Delete the entry?"),
                                                         QMessageBox::Ok | QMessageBox::Cancel, &owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::Ok);
        question->setEscapeButton(QMessageBox::Cancel);
        keepCentredOverItsWindow(*question);
        std::optional<bool> answer;
        connect(question, &QMessageBox::finished, this, [&](int result) { answer = result == QMessageBox::Ok; });
        question->open();
        QVERIFY(RealInput::xdotool(QStringList{QStringLiteral("key")} + keys));
        QTRY_VERIFY2(answer.has_value(), "The question is still asked");
        QCOMPARE(*answer, accepted);
    }

    // The first of two questions asked one after the other (the second asked as the first is
    // answered, as erasing everything asks twice): a key typed after the one that answered the
    // first was typed before the second was asked, and does not answer it unseen.
    void theSecondQuestionIsNotAnsweredByAKeyTypedBeforeItWasAsked()
    {
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        const auto ask = [&owner](const QString &text) {
            auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("Erase?"), text,
                                             QMessageBox::Ok | QMessageBox::Cancel, &owner);
            question->setAttribute(Qt::WA_DeleteOnClose);
            question->setDefaultButton(QMessageBox::Ok);
            question->setEscapeButton(QMessageBox::Cancel);
            keepCentredOverItsWindow(*question);
            question->open();
            return QPointer<QMessageBox>(question);
        };
        std::optional<bool> firstAnswer;
        std::optional<bool> secondAnswer;
        QPointer<QMessageBox> second;
        const QPointer<QMessageBox> first = ask(QStringLiteral("Erase everything?"));
        connect(first, &QMessageBox::finished, this, [&](int result) {
            firstAnswer = result == QMessageBox::Ok;
            second = ask(QStringLiteral("Really erase everything?"));
            connect(second, &QMessageBox::finished, this, [&](int answer) { secondAnswer = answer == QMessageBox::Ok; });
        });
        QVERIFY(RealInput::xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Return")}));
        QTRY_VERIFY2(firstAnswer.has_value(), "The first question is still asked");
        QVERIFY(*firstAnswer);
        QTest::qWait(1500);
        QVERIFY2(!secondAnswer.has_value(),
                 "The second question was answered, unseen, by a key typed before it was asked");
        QVERIFY(second);
        second->close();
    }

    // A key typed while the question is still out of sight (the window manager kept from showing it)
    // answers nothing once the question shows, however soon after it was asked it was typed: the user
    // did not see it asked. Nor does it reach the window the question blocks.
    void aKeyTypedBeforeTheQuestionShowsAnswersNothing_data()
    {
        QTest::addColumn<int>("typedAfter");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("typed 0.5 s after it was asked, shown 3 s later") << 500 << 3500 << QStringList{"Return"};
        QTest::newRow("typed 1.5 s after it was asked, shown 0.5 s later") << 1500 << 2000 << QStringList{"Return"};
        QTest::newRow("typed as it was asked, shown 0.3 s later, Return") << 0 << 300 << QStringList{"Return"};
        QTest::newRow("typed as it was asked, shown 0.3 s later, Escape then x")
            << 0 << 300 << QStringList{"Escape", "x"};
        QTest::newRow("typed as it was asked, shown 0.3 s later, Tab then Return")
            << 0 << 300 << QStringList{"Tab", "Return"};
    }

    void aKeyTypedBeforeTheQuestionShowsAnswersNothing()
    {
        QFETCH(int, typedAfter);
        QFETCH(int, shownAfter);
        QFETCH(QStringList, keys);
        WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        owner.setGeometry(400, 60, 360, 420);
        auto *field = new QLineEdit(&owner);
        (new QVBoxLayout(&owner))->addWidget(field);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        KeyCount keysAtTheField;
        field->installEventFilter(&keysAtTheField);

        QPointer<QMessageBox> question =
            new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"), QStringLiteral("Delete the entry?"),
                            QMessageBox::Ok | QMessageBox::Cancel, &owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::Ok);
        keepCentredOverItsWindow(*question);
        bool answered = false;
        connect(question, &QMessageBox::finished, this, [&] { answered = true; });
        {
            WindowManagerProcess::Pause late(openbox);
            QVERIFY(late.isPaused());
            question->open();
            QTest::qWait(typedAfter);
            QVERIFY(RealInput::xdotool(QStringList{QStringLiteral("key")} + keys));
            // Nothing of the question is on the screen meanwhile.
            QTest::qWait(shownAfter - typedAfter);
        }
        QTRY_VERIFY(!question || question->isActiveWindow());
        QTest::qWait(500);
        const QString typed = QStringLiteral("%1 typed %2 ms after the question was asked, %3 ms before it showed")
                                  .arg(keys.join(QLatin1Char(' ')))
                                  .arg(typedAfter)
                                  .arg(shownAfter - typedAfter);
        QVERIFY2(!answered, qPrintable(typed + QStringLiteral(", answered it")));
        QVERIFY(question);
        question->close();
        QTRY_VERIFY(!question);
        QTest::qWait(300);
        QVERIFY2(keysAtTheField.count == 0 && field->text().isEmpty(),
                 qPrintable(typed + QStringLiteral(", reached the window it blocked: \"%1\"").arg(field->text())));
    }
};

TICKWELL_TEST(QuestionTakesKeysTypedAsItShowsTest)
#include "QuestionTakesKeysTypedAsItShowsTest.moc"
