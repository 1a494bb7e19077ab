#include "TestRegistry.h"
#include "platform/SignalWait.h"

#include <QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class Source : public QObject
{
    Q_OBJECT

signals:
    void changed();
};

QCoro::Task<> waitOnce(Source *source, std::chrono::milliseconds limit, QList<bool> *answers)
{
    answers->append(co_await SignalWait(source, &Source::changed, limit));
}

// Waits twice in a row for `changed`, keeping each answer.
QCoro::Task<> waitTwice(Source *source, std::chrono::milliseconds limit, QList<bool> *answers)
{
    for (int wait = 0; wait < 2; ++wait)
        answers->append(co_await SignalWait(source, &Source::changed, limit));
}

} // namespace

class SignalWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void comesOrTimesOut()
    {
        Source source;
        QList<bool> answers;
        waitOnce(&source, 5s, &answers);
        emit source.changed();
        // Queued: the waiter resumes on the event loop, not inside the emitter.
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, QList<bool>{true});

        waitOnce(&source, 20ms, &answers);
        QTRY_COMPARE(answers, (QList<bool>{true, false}));
    }

    // Two emissions before the first wait resumes answer that wait only: the second wait starts
    // later and sees nothing of them.
    void anEarlierEmissionDoesNotAnswerALaterWait()
    {
        Source source;
        QList<bool> answers;
        waitTwice(&source, 200ms, &answers);
        emit source.changed();
        emit source.changed();
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers, (QList<bool>{true, false}));
    }

    // A call still queued after the time limit ended the wait finds nothing to resume.
    void aLateEmissionAfterTheLimitIsIgnored()
    {
        Source source;
        QList<bool> answers;
        waitOnce(&source, 1ms, &answers);
        QTest::qSleep(5);
        // The timer is due; the emission is queued behind it or before it, and either way one answer comes.
        emit source.changed();
        QTest::qWait(50);
        QCOMPARE(answers.size(), 1);
    }

    void aGoneObjectAnswersAtOnce()
    {
        QList<bool> answers;
        waitOnce(nullptr, 5s, &answers);
        QCOMPARE(answers, QList<bool>{false});
    }
};

TICKWELL_TEST(SignalWaitTest)
#include "SignalWaitTest.moc"
