#include "TestRegistry.h"
#include "TimeAwayQuestionScene.h"
#include "ui/editor/QuestionKeyGuard.h"

#include <QPointer>

using Meanwhile = TimeAwayQuestionScene::Meanwhile;
Q_DECLARE_METATYPE(Meanwhile)

// The question about a running timer's time away, in its window over the main window, while
// something else ends or replaces the question: the window follows the question the model asks,
// never answering it, and Escape puts the question away without answering it either.
class IdleQuestionWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void theWindowShowsOnlyTheQuestionAsked_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("a restore of the data it asks about") << Meanwhile::restore << true;
        QTest::newRow("a switch to another profile and back") << Meanwhile::switchAwayAndBack << true;
        QTest::newRow("a switch to another profile") << Meanwhile::switchAway << false;
        QTest::newRow("the profile's data reset") << Meanwhile::resetLocalData << false;
    }

    void theWindowShowsOnlyTheQuestionAsked()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, askedAgain);
        TimeAwayQuestionScene scene;
        AppModel &model = scene.model();
        QTRY_COMPARE(TimeAwayQuestionScene::shownQuestions().size(), 1);
        const QPointer<IdleQuestionDialog> first = TimeAwayQuestionScene::shownQuestions().first();

        scene.s.clock.advance(600);
        QVERIFY(scene.run(meanwhile));

        // One window, asking what the model asks, or none; the first was closed, not answered.
        const auto asked = model.pending().idle;
        QCOMPARE(bool(asked), askedAgain);
        QTRY_COMPARE(TimeAwayQuestionScene::shownQuestions().size(), askedAgain ? 1 : 0);
        QTRY_VERIFY(!first || !first->isVisible());
        // Nothing more opens once the queued turns have run.
        QApplication::processEvents();
        QApplication::processEvents();
        QCOMPARE(TimeAwayQuestionScene::shownQuestions().size(), askedAgain ? 1 : 0);
        if (!askedAgain)
            return;
        IdleQuestionDialog *shown = TimeAwayQuestionScene::shownQuestions().first();
        QCOMPARE(shown->question().event().id, asked->id);
        QCOMPARE(scene.view()->currentDialog(), shown);
        QCOMPARE(asked->idleStart, scene.awayFrom);
        QCOMPARE(asked->idleEnd, AppClock::now());
        QVERIFY(scene.timerRuns());
    }

    // Escape (or the window's close) dismisses the question: the timer runs on untouched, and a
    // restore afterwards does not ask it again.
    void escapeDismissesTheQuestion()
    {
        TimeAwayQuestionScene scene;
        AppModel &model = scene.model();
        QTRY_COMPARE(TimeAwayQuestionScene::shownQuestions().size(), 1);
        IdleQuestionDialog *question = TimeAwayQuestionScene::shownQuestions().first();
        question->activateWindow();
        QTRY_VERIFY(question->isActiveWindow());
        QTest::qWait(int(QuestionKeyGuard::settleMs) + 50);
        QTest::keyClick(question->focusWidget() ? question->focusWidget() : question, Qt::Key_Escape);
        QTRY_VERIFY(TimeAwayQuestionScene::shownQuestions().isEmpty());
        QVERIFY(!model.pending().idle);
        QVERIFY(scene.timerRuns());

        scene.s.clock.advance(1800);
        model.noteUserAtWork(AppClock::now());
        QVERIFY(scene.run(Meanwhile::restore));
        QVERIFY2(!model.pending().idle, "a dismissed question was asked again");
        QVERIFY(TimeAwayQuestionScene::shownQuestions().isEmpty());
    }
};

TICKWELL_TEST(IdleQuestionWindowTest)
#include "IdleQuestionWindowTest.moc"
