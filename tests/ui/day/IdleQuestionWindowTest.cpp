#include "AwaitTask.h"
#include "BackupServiceScene.h"
#include "TestRegistry.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/editor/QuestionKeyGuard.h"
#include "ui/shell/HostedWindow.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// The main window over a profile kept in files, with a second profile "Work" beside it, its content
// built again whenever the open store is replaced, as the window manager does. A timer runs since
// 09:00 and the idle monitor has handed over two hours away, 10:00 to 12:00.
struct QuestionScene {
    QuestionScene()
    {
        work = StoreProfile{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local, sceneNow,
                            std::nullopt};
        model().store().registry().profiles.append(work);
        model().copyRegistry();
        timer = StoredEntry::initRunning(QUuid::createUuid(), dayKey(sceneNow), sceneNow.addSecs(-3 * 3600));
        s.context().insert(timer);
        s.app.commit();
        model().reloadFromStore();
        // The launch's check finds nothing to ask about a timer started today.
        model().checkOvernightTimer();
        QVERIFY(!model().pending().idle);
        model().presentIdleEvent(awayFrom, sceneNow, IdleEvent::Reason::idle);
        QObject::connect(&model(), &AppModel::storeGenerationChanged, &window, &HostedWindow::rebuildContent);
        window.resize(760, 600);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    AppModel &model() { return s.app.model; }

    MenuContentView *view() const { return qobject_cast<MenuContentView *>(window.content()); }

    // Every question window on the screen.
    static QList<IdleQuestionDialog *> shownQuestions()
    {
        QList<IdleQuestionDialog *> shown;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *question = qobject_cast<IdleQuestionDialog *>(top); question && question->isVisible())
                shown << question;
        }
        return shown;
    }

    bool timerRuns()
    {
        const auto running = s.app.model.caches().runningEntry();
        return running && running->id() == timer->id();
    }

    BackupServiceScene s;
    StoreProfile work;
    std::shared_ptr<StoredEntry> timer;
    const QDateTime awayFrom = sceneNow.addSecs(-2 * 3600);
    HostedWindow window{AppWindow::main, [this](QWidget *host) {
                            ContentViewServices services;
                            services.environment.timings = ViewModeTimings::zero();
                            services.mainWindowVisible = [] { return true; };
                            auto *view = new MenuContentView(s.app.model, ContentPresentation::mainWindow,
                                                             std::move(services), host);
                            // Made into a shown window, it runs its own did-show once in place.
                            QTimer::singleShot(0, view, &MenuContentView::contentDidShow);
                            return view;
                        }};
};

// What the user does while the question is on the screen, besides answering it.
enum class Meanwhile { restore, switchAwayAndBack, switchAway, resetLocalData };

} // namespace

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
        QuestionScene scene;
        AppModel &model = scene.model();
        QTRY_COMPARE(QuestionScene::shownQuestions().size(), 1);
        const QPointer<IdleQuestionDialog> first = QuestionScene::shownQuestions().first();
        const QUuid profile = model.activeProfileID();

        scene.s.clock.advance(600);
        switch (meanwhile) {
        case Meanwhile::restore: {
            const QString file = QDir(scene.s.dataFolder.path()).filePath(QStringLiteral("while-asked.json"));
            QVERIFY(awaitTask(scene.s.service.exportBackup(file)));
            QFile saved(file);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            awaitTask(scene.s.service.restore(saved.readAll()));
            break;
        }
        case Meanwhile::switchAwayAndBack:
        case Meanwhile::switchAway:
            model.switchProfile(scene.work.id);
            QTRY_COMPARE(model.activeProfileID(), scene.work.id);
            if (meanwhile == Meanwhile::switchAway)
                break;
            // The question's window went with its profile.
            QTRY_VERIFY(QuestionScene::shownQuestions().isEmpty());
            model.switchProfile(profile);
            QTRY_COMPARE(model.activeProfileID(), profile);
            break;
        case Meanwhile::resetLocalData:
            QVERIFY(model.resetLocalData());
            break;
        }

        // One window, asking what the model asks, or none; the first was closed, not answered.
        const auto asked = model.pending().idle;
        QCOMPARE(bool(asked), askedAgain);
        QTRY_COMPARE(QuestionScene::shownQuestions().size(), askedAgain ? 1 : 0);
        QTRY_VERIFY(!first || !first->isVisible());
        // Nothing more opens once the queued turns have run.
        QApplication::processEvents();
        QApplication::processEvents();
        QCOMPARE(QuestionScene::shownQuestions().size(), askedAgain ? 1 : 0);
        if (!askedAgain)
            return;
        IdleQuestionDialog *shown = QuestionScene::shownQuestions().first();
        QCOMPARE(shown->question().event().id, asked->id);
        QCOMPARE(scene.view()->currentDialog(), shown);
        QCOMPARE(asked->idleStart, scene.awayFrom);
        QCOMPARE(asked->idleEnd, AppClock::now());
        QVERIFY(scene.timerRuns());
    }

    // Escape (or the window's close) is no answer: the question goes, the timer runs on untouched,
    // and the time away stays as it began, so the next restore, switch or launch asks it again
    // whole. Keep is not among the answers after a night, nor may Escape give it.
    void escapePutsTheQuestionAwayUnanswered()
    {
        QuestionScene scene;
        AppModel &model = scene.model();
        QTRY_COMPARE(QuestionScene::shownQuestions().size(), 1);
        IdleQuestionDialog *question = QuestionScene::shownQuestions().first();
        question->activateWindow();
        QTRY_VERIFY(question->isActiveWindow());
        QTest::qWait(int(QuestionKeyGuard::settleMs) + 50);
        QTest::keyClick(question->focusWidget() ? question->focusWidget() : question, Qt::Key_Escape);
        QTRY_VERIFY(QuestionScene::shownQuestions().isEmpty());
        QVERIFY(!model.pending().idle);
        QVERIFY(scene.timerRuns());

        // The user works on, then the data is restored: the question comes back from where it began.
        scene.s.clock.advance(1800);
        model.noteUserAtWork(AppClock::now());
        model.askAgainAboutTimeAway();
        const auto again = model.pending().idle;
        QVERIFY2(again, "Escape answered the question");
        QCOMPARE(again->idleStart, scene.awayFrom);
        QCOMPARE(again->idleEnd, AppClock::now());
        QTRY_COMPARE(QuestionScene::shownQuestions().size(), 1);
    }
};

TICKWELL_TEST(IdleQuestionWindowTest)
#include "IdleQuestionWindowTest.moc"
