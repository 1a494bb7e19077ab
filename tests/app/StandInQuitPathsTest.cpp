#include "EphemeralDefaults.h"
#include "MenuTesting.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "app/TickwellApp.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoreRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"
#include "ui/day/ContentBottomBar.h"
#include "ui/day/MenuContentView.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

// The question asked before a quit loses what the temporary store holds, while it shows.
QMessageBox *shownQuestion()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *question = qobject_cast<QMessageBox *>(widget);
        // Name and visibility both count: another message box, or a question already closed but
        // not yet deleted, must not pass for the one being waited for.
        if (question && question->objectName() == QLatin1String("standin.leave.question") && question->isVisible())
            return question;
    }
    return nullptr;
}

QString quitTitle()
{
    return localizedText(QStringLiteral("menu.quit"), {appDisplayName()});
}

} // namespace

// The whole application in this process, launched into a profile whose data file does not open,
// with a project added to the temporary store: each way the user can quit asks first, every time,
// and Escape keeps the application running with the work.
class StandInQuitPathsTest : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the damaged store, the registry and the onboarded mark must be on disk
    // under the same profile id before TickwellApp is created, since the launch reads them.
    void initTestCase()
    {
        // Without this, closing the last visible window could end the test's own QApplication.
        QApplication::setQuitOnLastWindowClosed(false);
        const StoreProfile profile{QUuid::createUuid(), QStringLiteral("Personal"), SyncProviderKind::local,
                                   QDateTime::currentDateTimeUtc(), std::nullopt};
        const QString stores = *StoreCoordinator::defaultAppDataDirectory() + QStringLiteral("/Stores");
        QDir().mkpath(stores);
        QFile damaged(stores + QLatin1Char('/') + uuidUpper(profile.id) + QStringLiteral(".store"));
        // The byte count is checked so that a short write fails here, not later as a store that is
        // merely absent.
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(QByteArray(8192, '\x5a')) == 8192);
        damaged.close();
        StoreRegistry{{profile}, profile.id}.write();
        Preferences(LaunchEnvironment{}).markProfileOnboarded(profile.id);

        m_app = std::make_unique<TickwellApp>(LaunchEnvironment{{QStringLiteral("tickwell")}, {}}, BundleInfo::main());
        m_app->start();
        QTRY_VERIFY_WITH_TIMEOUT(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")), 20000);
        QWidget *main = nullptr;
        // The assignment sits inside the polled condition, so the lookup is repeated on each try
        // and main holds the window found last.
        QTRY_VERIFY_WITH_TIMEOUT(
            (main = MenuTesting::topLevelNamed(QStringLiteral("tickwell-main"))) && main->isVisible(), 10000);
        // The recovery alert at launch, closed as "OK".
        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = main->findChild<QMessageBox *>()) && alert->isVisible());
        alert->reject();
        m_content = main->findChild<MenuContentView *>();
        QVERIFY(m_content);
        AppModel &model = m_content->model().app();
        QVERIFY(model.storeIsStandIn());
        // This is the work at stake: the question must speak of "1 project", and standInWork()
        // must still count 1 after each Escape.
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
    }

    // Destroys the application while the temporary home and defaults it runs on still exist.
    void cleanupTestCase() { m_app.reset(); }

    void everyQuitTheUserAsksForAsksFirst_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("main window's menu") << "menu bar";
        QTest::newRow("tray menu") << "tray";
        QTest::newRow("day view's more menu") << "more";
        QTest::newRow("quick entry /quit") << "quick entry";
    }
    void everyQuitTheUserAsksForAsksFirst()
    {
        QFETCH(QString, path);
        // The second round shows that an answer of Escape is not remembered and that the same path
        // can be used again.
        for (int round = 0; round < 2; ++round) {
            quitBy(path);
            // A failed QVERIFY inside quitBy returns only from quitBy, so the failure has to be
            // looked up here to stop the test.
            if (QTest::currentTestFailed())
                return;
            QMessageBox *question = nullptr;
            QTRY_VERIFY2((question = shownQuestion()), qPrintable(QStringLiteral("round %1").arg(round + 1)));
            QVERIFY2(question->informativeText().contains(QStringLiteral("1 project")),
                     qPrintable(question->informativeText()));
            // The pointer turns null when the box is destroyed; waiting for that keeps the next
            // round from finding this round's question.
            const QPointer<QMessageBox> answered = question;
            QTest::keyClick(question, Qt::Key_Escape);
            // Gone as the user sees it: closed and deleted.
            QTRY_VERIFY(!answered);
            // Still running, the work still there.
            QVERIFY(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")));
            QCOMPARE(m_content->model().app().standInWork().projects, 1);
        }
    }

private:
    void quitBy(const QString &path)
    {
        QWidget *main = MenuTesting::topLevelNamed(QStringLiteral("tickwell-main"));
        if (path == QLatin1String("menu bar")) {
            auto *bar = main->findChild<QMenuBar *>(QStringLiteral("menuBar"));
            QVERIFY(bar);
            QAction *quit = MenuTesting::rowTitled(bar->actions(), quitTitle());
            QVERIFY(quit);
            quit->trigger();
        } else if (path == QLatin1String("tray")) {
            auto *menu = qobject_cast<QMenu *>(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")));
            QVERIFY(menu);
            // The menu is never popped up here, so its signal is raised by hand to run whatever
            // prepares the rows before one is looked up.
            QMetaObject::invokeMethod(menu, "aboutToShow");
            QAction *quit = MenuTesting::rowTitled(menu->actions(), quitTitle());
            QVERIFY(quit);
            quit->trigger();
        } else if (path == QLatin1String("more")) {
            QTRY_VERIFY(main->isVisible());
            m_content->bottomBar()->moreButton()->click();
            ThemedMenu *menu = nullptr;
            QTRY_VERIFY((menu = MenuTesting::openThemedMenu()));
            QAction *quit = MenuTesting::rowTitled(menu->actions(), quitTitle());
            QVERIFY(quit);
            quit->trigger();
        } else {
            auto *menu = qobject_cast<QMenu *>(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")));
            QMetaObject::invokeMethod(menu, "aboutToShow");
            QAction *quickEntry =
                MenuTesting::rowTitled(menu->actions(), localizedText(QStringLiteral("commands.quick_entry")));
            QVERIFY(quickEntry);
            quickEntry->trigger();
            QWidget *panel = nullptr;
            QTRY_VERIFY((panel = MenuTesting::topLevelNamed(QStringLiteral("quickEntry.panel"))) && panel->isVisible());
            // Keys go to the focused widget, so typing before the panel has the focus would send
            // "/quit" to another window.
            QTRY_VERIFY(QApplication::focusWidget() && panel->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/quit"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }

    // Declared before m_app, so both are set up before the application and destroyed after it.
    TemporaryHome m_home;
    EphemeralDefaults m_defaults;
    std::unique_ptr<TickwellApp> m_app;
    // Not owned: it becomes null when the view is destroyed along with the application.
    QPointer<MenuContentView> m_content;
};

TICKWELL_TEST(StandInQuitPathsTest)
#include "StandInQuitPathsTest.moc"
