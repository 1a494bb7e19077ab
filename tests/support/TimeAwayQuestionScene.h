#pragma once

#include "AwaitTask.h"
#include "BackupServiceScene.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/shell/HostedWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

// The main window over a profile kept in files, with a second profile "Work" beside it, its content
// built again whenever the open store is replaced, as the window manager does. A timer runs since
// 09:00 and the idle monitor has handed over two hours away, 10:00 to 12:00.
struct TimeAwayQuestionScene {
    TimeAwayQuestionScene()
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

    // What the user does while the question shows, besides answering it: a restore of a backup made
    // while it was asked, a switch to the other profile (and back), or a reset of the profile's data.
    enum class Meanwhile { restore, switchAwayAndBack, switchAway, resetLocalData };

    // Does `meanwhile`; whether it went through.
    bool run(Meanwhile meanwhile)
    {
        const QUuid profile = model().activeProfileID();
        switch (meanwhile) {
        case Meanwhile::restore: {
            const QString file = QDir(s.dataFolder.path()).filePath(QStringLiteral("while-asked.json"));
            if (!awaitTask(s.service.exportBackup(file)))
                return false;
            QFile saved(file);
            if (!saved.open(QIODevice::ReadOnly))
                return false;
            awaitTask(s.service.restore(saved.readAll()));
            return true;
        }
        case Meanwhile::switchAwayAndBack:
        case Meanwhile::switchAway:
            model().switchProfile(work.id);
            if (!QTest::qWaitFor([&] { return model().activeProfileID() == work.id; }))
                return false;
            if (meanwhile == Meanwhile::switchAway)
                return true;
            // The question's window goes with its profile.
            if (!QTest::qWaitFor([] { return shownQuestions().isEmpty(); }))
                return false;
            model().switchProfile(profile);
            return QTest::qWaitFor([&] { return model().activeProfileID() == profile; });
        case Meanwhile::resetLocalData:
            return model().resetLocalData();
        }
        return false;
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
