#include "EphemeralDefaults.h"
#include "MenuTesting.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "app/TickwellApp.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "ui/theme/HotKeyRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace {

// Chooses the row titled with `key` in the tray's menu, filled as when it is about to show.
bool chooseTrayRow(const char *key)
{
    auto *menu = qobject_cast<QMenu *>(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")));
    if (!menu)
        return false;
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QAction *row = MenuTesting::rowTitled(menu->actions(), localizedText(QString::fromLatin1(key), {appDisplayName()}));
    if (!row)
        return false;
    row->trigger();
    return true;
}

} // namespace

// The whole application in this process, in memory: Ctrl+W closes whichever of its windows is in
// front, as the title bar's close button does (the main window hides and opens again as it was);
// Escape also closes the quick-entry help. Each key twice, on the real content of each window.
class WindowCloseKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_app = std::make_unique<TickwellApp>(
            LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--in-memory-api")}, {}}, BundleInfo::main());
        m_app->start();
        // Without a StatusNotifierItem watcher the tray comes after its wait.
        QTRY_VERIFY_WITH_TIMEOUT(MenuTesting::topLevelNamed(QStringLiteral("statusItem.menu")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(MenuTesting::topLevelNamed(QStringLiteral("tickwell-main")), 10000);
    }

    void cleanupTestCase() { m_app.reset(); }

    void closesTheWindowInFront_data()
    {
        QTest::addColumn<QByteArray>("trayRow");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<bool>("kept"); // closed, not gone
        const QKeyCombination ctrlW = Qt::CTRL | Qt::Key_W;
        const QKeyCombination escape(Qt::Key_Escape);
        QTest::newRow("main window, Ctrl+W") << QByteArray("menu_bar.open_app") << "tickwell-main" << ctrlW << true;
        QTest::newRow("Settings, Ctrl+W") << QByteArray("commands.settings") << "tickwell-settings" << ctrlW << true;
        QTest::newRow("Statistics, Ctrl+W") << QByteArray("menu.weekly_overview") << "tickwell-stats" << ctrlW << true;
        QTest::newRow("Projects, Ctrl+W")
            << QByteArray("menu.clients_and_projects") << "tickwell-projects" << ctrlW << true;
        QTest::newRow("help, Ctrl+W") << QByteArray() << "tickwell-help" << ctrlW << true;
        QTest::newRow("help, Escape") << QByteArray() << "tickwell-help" << escape << true;
        QTest::newRow("About, Ctrl+W") << QByteArray("menu.about") << "aboutDialog" << ctrlW << false;
        QTest::newRow("About, Escape") << QByteArray("menu.about") << "aboutDialog" << escape << false;
    }

    void closesTheWindowInFront()
    {
        QFETCH(QByteArray, trayRow);
        QFETCH(QString, window);
        QFETCH(QKeyCombination, keys);
        QFETCH(bool, kept);
        for (int round = 0; round < 2; ++round) {
            if (trayRow.isEmpty())
                openHelpFromTheMainWindow();
            else
                QVERIFY(chooseTrayRow(trayRow.constData()));
            // The tray's rows run at the next turn of the event loop.
            QPointer<QWidget> shown;
            QTRY_VERIFY((shown = MenuTesting::topLevelNamed(window)) && shown->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(shown));
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : shown.data();
            QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
            QTRY_VERIFY(!shown || !shown->isVisible());
            // The next opening shows the same window, or a new one when it went with its closing.
            if (kept)
                QCOMPARE(MenuTesting::topLevelNamed(window), shown.data());
        }
    }

    // While the shortcut recorder records, Ctrl+W is a combination to record, not Close.
    void theRecorderKeepsCtrlW()
    {
        QVERIFY(chooseTrayRow("commands.settings"));
        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = MenuTesting::topLevelNamed(QStringLiteral("tickwell-settings")))
                    && settings->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(settings));
        auto *recorder = settings->findChild<HotKeyRecorder *>();
        QVERIFY(recorder);
        auto *field = recorder->findChild<QAbstractButton *>(QStringLiteral("hotKeyRecorder.field"));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Space);
        QVERIFY(recorder->isRecording());
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(settings->isVisible());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!recorder->isRecording());
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!settings->isVisible());
    }

private:
    void openHelpFromTheMainWindow()
    {
        QVERIFY(chooseTrayRow("menu_bar.open_app"));
        QWidget *main = MenuTesting::topLevelNamed(QStringLiteral("tickwell-main"));
        QTRY_VERIFY(main->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(main));
        auto *bar = main->findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(bar);
        QAction *help =
            MenuTesting::rowTitled(bar->actions(), localizedText(QStringLiteral("commands.help"), {appDisplayName()}));
        QVERIFY(help);
        help->trigger();
    }

    TemporaryHome m_home;
    EphemeralDefaults m_defaults;
    std::unique_ptr<TickwellApp> m_app;
};

TICKWELL_TEST(WindowCloseKeysTest)
#include "WindowCloseKeysTest.moc"
