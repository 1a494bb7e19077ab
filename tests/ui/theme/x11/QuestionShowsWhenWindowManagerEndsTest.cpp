#include "QuestionOverPanel.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <optional>

// A window manager that ends while it is kept from showing a question (it crashed on a busy
// machine) leaves the question to show without it: it is never left off the screen, blocking its
// window. On a real X server.
class QuestionShowsWhenWindowManagerEndsTest : public QObject
{
    Q_OBJECT

private slots:
    void theQuestionShows_data()
    {
        QTest::addColumn<bool>("askedBefore");
        // Runs first: no question asked before in this process says the frame the manager gives.
        QTest::newRow("the first question") << false;
        QTest::newRow("a question after one was asked") << true;
    }

    void theQuestionShows()
    {
        QFETCH(bool, askedBefore);
        WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QuestionOverPanel over;
        QVERIFY(over.show());
        if (askedBefore) {
            QDialog before(&over.panel);
            before.setFixedSize(200, 100);
            keepCentredOverItsWindow(before);
            before.show();
            QVERIFY(QTest::qWaitForWindowExposed(&before));
            before.close();
        }
        const QPointer<QDialog> &question = over.question;
        {
            std::optional<WindowManagerProcess::Pause> late(std::in_place, openbox);
            QVERIFY(late->isPaused());
            question->show();
            QTest::qWait(400);
            openbox.endAbruptly();
        }
        QVERIFY2(QTest::qWaitForWindowExposed(question, 5000), "The question is not on the screen");
        question->close();
    }
};

TICKWELL_TEST(QuestionShowsWhenWindowManagerEndsTest)
#include "QuestionShowsWhenWindowManagerEndsTest.moc"
