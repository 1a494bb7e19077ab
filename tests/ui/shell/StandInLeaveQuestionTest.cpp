#include "TestRegistry.h"
#include "ui/shell/StandInLeaveQuestion.h"

#include <QApplication>
#include <QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

namespace {

StandInLeave::Question question()
{
    StandInWork work;
    work.entries = 2;
    return StandInLeave::quit().question(QStringLiteral("Broken"), work);
}

// Starts the ask and keeps its answer once it comes.
struct Asked {
    explicit Asked(StandInLeaveQuestion &asker)
    {
        QCoro::connect(asker.askToLeaveStandIn(question()), &asker, [this](bool leaving) { answer = leaving; });
        QApplication::processEvents();
    }
    std::optional<bool> answer;
};

} // namespace

// The question before a quit or a switch loses a stand-in's work: Return and Escape keep it, only
// the leave button leaves, and a question that cannot be answered counts as a "no".
class StandInLeaveQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheLeaveButtonLeaves_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaving");
        QTest::newRow("Return") << "Return" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Cancel") << "Cancel" << false;
        QTest::newRow("Quit Anyway") << "leave" << true;
    }
    void onlyTheLeaveButtonLeaves()
    {
        QFETCH(QString, answer);
        QFETCH(bool, leaving);
        QWidget main;
        main.resize(600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        StandInLeaveQuestion asker([&main] { return &main; });
        Asked asked(asker);
        QMessageBox *box = asker.shown();
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &main);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), question().title);
        QCOMPARE(box->informativeText(), question().message);
        auto *leave = box->findChild<QPushButton *>(QLatin1String(StandInLeaveQuestion::leaveButtonName));
        QVERIFY(leave);
        QCOMPARE(leave->text(), QStringLiteral("Quit Anyway"));
        if (answer == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (answer == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == QLatin1String("Cancel"))
            box->defaultButton()->click();
        else
            leave->click();
        QTRY_VERIFY(asked.answer.has_value());
        QCOMPARE(*asked.answer, leaving);
        QTRY_VERIFY(!asker.shown());
    }

    // Asked again at once after an answer (a second Ctrl+Q right after Escape), while the answered
    // question is still on its way out: the new ask shows its own question.
    void askedAgainRightAfterAnAnswerAsksAgain()
    {
        StandInLeaveQuestion asker([] { return nullptr; });
        Asked first(asker);
        QPointer<QMessageBox> answered = asker.shown();
        QVERIFY(answered);
        QTest::keyClick(answered, Qt::Key_Escape);
        Asked second(asker);
        QCOMPARE(first.answer, std::optional(false));
        QVERIFY(!second.answer);
        QVERIFY(asker.shown());
        QVERIFY(asker.shown() != answered.data());
        QVERIFY(asker.shown()->isVisible());
        asker.shown()->reject();
        QTRY_COMPARE(second.answer, std::optional(false));
    }

    // One at a time: a second ask while one is up brings it forward and is a "no"; a question that
    // goes with its window is one too.
    void aQuestionThatCannotBeAnsweredIsANo()
    {
        auto main = std::make_unique<QWidget>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QWidget *owner = main.get();
        StandInLeaveQuestion asker([&owner] { return owner; });
        Asked first(asker);
        QMessageBox *box = asker.shown();
        QVERIFY(box);
        Asked second(asker);
        QCOMPARE(second.answer, std::optional(false));
        QCOMPARE(asker.shown(), box);
        QVERIFY(!first.answer);
        owner = nullptr;
        main.reset();
        QTRY_COMPARE(first.answer, std::optional(false));

        // Without a window to ask over, it asks on its own.
        Asked alone(asker);
        QVERIFY(asker.shown());
        QVERIFY(!asker.shown()->parentWidget());
        QCOMPARE(asker.shown()->windowModality(), Qt::ApplicationModal);
        asker.shown()->reject();
        QTRY_COMPARE(alone.answer, std::optional(false));
    }
};

TICKWELL_TEST(StandInLeaveQuestionTest)
#include "StandInLeaveQuestionTest.moc"
