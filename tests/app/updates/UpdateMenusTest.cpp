#include "EphemeralDefaults.h"
#include "FakeStatusNotifierWatcher.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "app/TickwellApp.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Every row of `actions`, their submenus' rows after them.
QStringList rowTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions) {
        texts << action->text();
        if (action->menu())
            texts << rowTexts(action->menu()->actions());
    }
    return texts;
}

// The tray's menu, filled as when the tray is about to show it.
QMenu *trayMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->objectName() == QLatin1String("statusItem.menu")) {
            QMetaObject::invokeMethod(menu, "aboutToShow");
            return menu;
        }
    }
    return nullptr;
}

QAction *actionTitled(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *action : actions) {
        if (action->text() == title)
            return action;
        if (QAction *inside = action->menu() ? actionTitled(action->menu()->actions(), title) : nullptr)
            return inside;
    }
    return nullptr;
}

// The general settings tab, once a window shows it.
QWidget *shownGeneralSettings()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *tab = widget->findChild<QWidget *>(QStringLiteral("settings.general")); tab && tab->isVisible())
            return tab;
    }
    return nullptr;
}

QMenuBar *shownMenuBar()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *bar = widget->findChild<QMenuBar *>(QStringLiteral("menuBar")); bar && widget->isVisible())
            return bar;
    }
    return nullptr;
}

} // namespace

// The whole application launched in this process, with in-memory stores and a fresh home: only a
// bundle that names a website offers "Check for Updates…", in the main window's menus and in the
// tray's, and the automatic check in the general settings.
class UpdateMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY2(m_watcher.registerOnBus(), "no session bus (dbus-run-session)");
    }

    void updateItemsOnlyWithAWebsite_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("offered");
        QTest::newRow("none") << "" << false;
        QTest::newRow("a website") << "https://127.0.0.1" << true;
        QTest::newRow("not a web address") << "ftp://127.0.0.1" << false;
    }
    void updateItemsOnlyWithAWebsite()
    {
        QFETCH(QString, website);
        QFETCH(bool, offered);
        TemporaryHome home;
        EphemeralDefaults defaults;
        // No launch-time check in the test's time either way.
        defaults.app.setValue(QStringLiteral("automaticUpdateChecks"), false);
        BundleInfo bundle = BundleInfo::main();
        bundle.websiteURL = website.isEmpty() ? std::nullopt : std::optional(website);
        const QString item = localizedText(QStringLiteral("commands.check_for_updates"));
        const QString openMainWindow = localizedText(QStringLiteral("menu_bar.open_app"), {appDisplayName(bundle)});

        TickwellApp app(LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--in-memory-api")}, {}}, bundle);
        app.start();
        QMenu *tray = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tray = trayMenu()), 10000);
        const QStringList trayRows = rowTexts(tray->actions());
        QVERIFY2(trayRows.contains(openMainWindow),
                 qPrintable(trayRows.join(QLatin1Char('|'))));
        QCOMPARE(trayRows.contains(item), offered);

        for (QAction *action : tray->actions()) {
            if (action->text() == openMainWindow)
                action->trigger();
        }
        // The row's handler runs at the next turn of the event loop, while the application is there.
        QCoreApplication::processEvents();
        QMenuBar *bar = nullptr;
        QTRY_VERIFY((bar = shownMenuBar()));
        const QStringList menuRows = rowTexts(bar->actions());
        QVERIFY2(menuRows.contains(localizedText(QStringLiteral("commands.settings"))),
                 qPrintable(menuRows.join(QLatin1Char('|'))));
        QCOMPARE(menuRows.contains(item), offered);

        // The general settings promise a daily check only where the menus offer one.
        actionTitled(bar->actions(), localizedText(QStringLiteral("commands.settings")))->trigger();
        QWidget *general = nullptr;
        QTRY_VERIFY((general = shownGeneralSettings()));
        QCOMPARE(general->findChild<QWidget *>(QStringLiteral("pref.automaticUpdateChecks")) != nullptr, offered);
    }

private:
    FakeStatusNotifierWatcher m_watcher;
};

TICKWELL_TEST(UpdateMenusTest)
#include "UpdateMenusTest.moc"
