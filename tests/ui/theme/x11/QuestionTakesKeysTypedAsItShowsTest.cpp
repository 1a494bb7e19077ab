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
#include <memory>
#include <optional>

// A key the user types as a question is asked, before it has the keyboard (the window manager late
// to map and focus it, or none to focus it at once), answers the question: it is not lost, nor typed
// into the window the question blocks. On a real X server, twice in a row.
class QuestionTakesKeysTypedAsItShowsTest : public QObject
{
    Q_OBJECT

public:
    enum class Manager { late, none };
    Q_ENUM(Manager)

private slots:
    void theKeyAnswersTheQuestion_data()
    {
        QTest::addColumn<Manager>("manager");
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("over a panel, window manager late, Return") << Manager::late << true << "Return" << true;
        QTest::newRow("over a panel, window manager late, Escape") << Manager::late << true << "Escape" << false;
        QTest::newRow("over a framed window, window manager late, Return")
            << Manager::late << false << "Return" << true;
        QTest::newRow("over a panel, no window manager, Return") << Manager::none << true << "Return" << true;
        QTest::newRow("over a panel, no window manager, Escape") << Manager::none << true << "Escape" << false;
    }

    void theKeyAnswersTheQuestion()
    {
        QFETCH(Manager, manager);
        QFETCH(bool, frameless);
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (manager == Manager::late) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
        QWidget owner(nullptr, frameless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
        owner.setGeometry(400, 60, 360, 420);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTRY_VERIFY(owner.isActiveWindow());
        // Whatever the key does to the window, were it given to it.
        int keysAtTheWindow = 0;
        struct KeyCount : QObject {
            int &count;
            explicit KeyCount(int &c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress)
                    ++count;
                return false;
            }
        } keyCount(keysAtTheWindow);
        owner.installEventFilter(&keyCount);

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
            {
                std::optional<WindowManagerProcess::Pause> late;
                if (openbox) {
                    late.emplace(*openbox);
                    QVERIFY(late->isPaused());
                }
                question->open();
                // Typed before the application has read that the question maps, let alone that it
                // has the keyboard.
                QVERIFY(RealInput::press(qPrintable(key)));
                QTest::qWait(300);
            }
            QTRY_VERIFY2(answer.has_value(),
                         qPrintable(QStringLiteral("The question is still asked, time %1").arg(time)));
            QCOMPARE(*answer, accepted);
            QTRY_VERIFY(!question);
            QCOMPARE(keysAtTheWindow, 0);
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
        QTest::addColumn<Manager>("manager");
        QTest::addColumn<QString>("answer");
        QTest::newRow("window manager late, Escape then x") << Manager::late << "Escape";
        QTest::newRow("window manager late, Return then x") << Manager::late << "Return";
        QTest::newRow("no window manager, Escape then x") << Manager::none << "Escape";
    }

    void keysTypedAfterTheAnswerReachTheWindowBehind()
    {
        QFETCH(Manager, manager);
        QFETCH(QString, answer);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (manager == Manager::late) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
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
        {
            std::optional<WindowManagerProcess::Pause> late;
            if (openbox) {
                late.emplace(*openbox);
                QVERIFY(late->isPaused());
            }
            question->open();
            QVERIFY(RealInput::press(qPrintable(answer)));
            QVERIFY(RealInput::press("x"));
            QTest::qWait(300);
        }
        QTRY_VERIFY2(answered, "The question is still asked");
        QTRY_VERIFY(!question);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("x"), 3000);
    }

    // Keys typed one after another as the question is asked reach it in the order typed: Tab moves
    // to Cancel, and the Return after it presses Cancel, not the default button.
    void keysTypedAsItShowsAnswerInTheOrderTyped_data()
    {
        QTest::addColumn<Manager>("manager");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("window manager late, Tab then Return") << Manager::late << QStringList{"Tab", "Return"} << false;
        QTest::newRow("window manager late, Tab Tab then Return")
            << Manager::late << QStringList{"Tab", "Tab", "Return"} << true;
        QTest::newRow("no window manager, Tab then Return") << Manager::none << QStringList{"Tab", "Return"} << false;
    }

    void keysTypedAsItShowsAnswerInTheOrderTyped()
    {
        QFETCH(Manager, manager);
        QFETCH(QStringList, keys);
        QFETCH(bool, accepted);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (manager == Manager::late) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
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
        {
            std::optional<WindowManagerProcess::Pause> late;
            if (openbox) {
                late.emplace(*openbox);
                QVERIFY(late->isPaused());
            }
            question->open();
            QVERIFY(RealInput::xdotool(QStringList{QStringLiteral("key")} + keys));
            QTest::qWait(300);
        }
        QTRY_VERIFY2(answer.has_value(), "The question is still asked");
        QCOMPARE(*answer, accepted);
    }

    // The first of two questions asked one after the other (the second asked as the first is
    // answered, as erasing everything asks twice): a key typed after the one that answered the
    // first was typed before the second was asked, and does not answer it unseen.
    void theSecondQuestionIsNotAnsweredByAKeyTypedBeforeItWasAsked_data()
    {
        QTest::addColumn<Manager>("manager");
        QTest::newRow("window manager late") << Manager::late;
        QTest::newRow("no window manager") << Manager::none;
    }

    void theSecondQuestionIsNotAnsweredByAKeyTypedBeforeItWasAsked()
    {
        QFETCH(Manager, manager);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (manager == Manager::late) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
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
        {
            std::optional<WindowManagerProcess::Pause> late;
            if (openbox) {
                late.emplace(*openbox);
                QVERIFY(late->isPaused());
            }
            const QPointer<QMessageBox> first = ask(QStringLiteral("Erase everything?"));
            connect(first, &QMessageBox::finished, this, [&](int result) {
                firstAnswer = result == QMessageBox::Ok;
                second = ask(QStringLiteral("Really erase everything?"));
                connect(second, &QMessageBox::finished, this,
                        [&](int answer) { secondAnswer = answer == QMessageBox::Ok; });
            });
            QVERIFY(RealInput::xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("Return")}));
            QTest::qWait(300);
        }
        QTRY_VERIFY2(firstAnswer.has_value(), "The first question is still asked");
        QVERIFY(*firstAnswer);
        QTest::qWait(1500);
        QVERIFY2(!secondAnswer.has_value(),
                 "The second question was answered, unseen, by a key typed before it was asked");
        QVERIFY(second);
        second->close();
    }

    // A key typed while the question is still out of sight (the window manager kept from showing it
    // for seconds) was typed for the window the user sees, not as the question was asked: it
    // answers nothing once the question shows, seconds later or a moment later.
    void aKeyTypedSecondsBeforeTheQuestionShowsAnswersNothing_data()
    {
        QTest::addColumn<int>("typedAfter");
        QTest::addColumn<int>("shownAfter");
        QTest::newRow("typed 0.5 s after it was asked, shown 3 s later") << 500 << 3500;
        QTest::newRow("typed 1.5 s after it was asked, shown 0.5 s later") << 1500 << 2000;
    }

    void aKeyTypedSecondsBeforeTheQuestionShowsAnswersNothing()
    {
        QFETCH(int, typedAfter);
        QFETCH(int, shownAfter);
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
            QVERIFY(RealInput::press("Return"));
            // Nothing of the question is on the screen meanwhile.
            QTest::qWait(shownAfter - typedAfter);
        }
        QTRY_VERIFY(!question || question->isActiveWindow());
        QTest::qWait(500);
        QVERIFY2(!answered,
                 qPrintable(QStringLiteral("A key typed %1 ms after the question was asked, %2 ms before it showed, "
                                           "answered it")
                                .arg(typedAfter)
                                .arg(shownAfter - typedAfter)));
        QVERIFY(question);
        question->close();
    }
};

TICKWELL_TEST(QuestionTakesKeysTypedAsItShowsTest)
#include "QuestionTakesKeysTypedAsItShowsTest.moc"
