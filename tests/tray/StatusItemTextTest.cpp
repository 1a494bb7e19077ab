/*
 * Checks the text shown with the tray icon and the one given to accessibility tools. The text test
 * builds a scene with an optional finished entry and an optional running timer, commits it and
 * hands the model's cached entries to `statusItemText`. The accessibility test compares against
 * the localized pattern and the app's display name.
 */
#include "TestRegistry.h"
#include "TrayScene.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "tray/StatusItemText.h"

#include <QTest>

Q_DECLARE_METATYPE(MenuBarTimeDisplay)

class StatusItemTextTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<MenuBarTimeDisplay>("display");
        QTest::addColumn<bool>("withEntries");
        QTest::addColumn<bool>("withTimer");
        QTest::addColumn<QString>("text");
        using D = MenuBarTimeDisplay;
        // Entries and a running timer are both there, so the empty text comes from the setting
        // alone.
        QTest::newRow("none") << D::none << true << true << QString();
        QTest::newRow("total without entries") << D::total << false << false << QStringLiteral("0:00");
        // The finished entry gives 1800 s, so 0:30, and the timer has run from 12:00 to the
        // scene's time of 14:00: together 2:30. The next row counts the timer alone.
        QTest::newRow("total with a timer") << D::total << true << true << QStringLiteral("2:30");
        QTest::newRow("current activity running") << D::currentActivity << true << true << QStringLiteral("2:00");
        QTest::newRow("current activity stopped") << D::currentActivity << true << false << QString();
    }
    void text()
    {
        QFETCH(MenuBarTimeDisplay, display);
        QFETCH(bool, withEntries);
        QFETCH(bool, withTimer);
        QFETCH(QString, text);
        TrayScene scene;
        if (withEntries)
            scene.f.entry(TrayScene::local(8), 1800, scene.project);
        if (withTimer)
            scene.f.running(TrayScene::local(12));
        // The caches are read after the commit, once the scene's entries are in place.
        scene.commit();
        const auto &caches = scene.f.model.caches();
        // The time comes from the model and not from the system clock, which keeps the elapsed
        // time fixed.
        QCOMPARE(statusItemText(display, caches.todayEntries(), caches.runningEntry(), scene.f.model.now()), text);
    }

    void accessibilityText()
    {
        QCOMPARE(statusItemAccessibilityText(QString()), appDisplayName());
        const QString clock = statusItemAccessibilityText(QStringLiteral("1:05"));
        QCOMPARE(clock, localizedText(QStringLiteral("menu_bar.accessibility.clock"),
                                      {appDisplayName(), QStringLiteral("1:05")}));
        // Also proves that the pattern really takes in both values, which a comparison with the
        // same pattern can't show.
        QVERIFY(clock.contains(QStringLiteral("1:05")) && clock.contains(appDisplayName()));
    }
};

TICKWELL_TEST(StatusItemTextTest)
#include "StatusItemTextTest.moc"
