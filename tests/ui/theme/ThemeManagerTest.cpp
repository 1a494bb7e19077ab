/*
 * Checks when the theme manager announces a new theme after a change to the preferences or to the
 * desktop's colour scheme. A ThemeScene supplies the preferences, the model, a desktop whose
 * scheme can be set, and the manager under test. The manager updates from the event loop, so tests
 * wait for an expected change, and let 20 ms pass before concluding that none came.
 */
#include "TestRegistry.h"
#include "ThemeScene.h"

#include <QSignalSpy>
#include <QTest>

class ThemeManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void presetChangesThemeOnce()
    {
        ThemeScene scene;
        QSignalSpy changes(&scene.manager, &ThemeManager::themeChanged);
        // A preset sets appearance, accent, font and header: one new theme for all of them.
        scene.prefs().applyThemePreset(ThemePreset::tarnel);
        // Nothing is announced inside the call itself; that is what lets the preset's several
        // settings end in a single signal.
        QCOMPARE(changes.size(), 0);
        QTRY_COMPARE(changes.size(), 1);
        QTest::qWait(20);
        QCOMPARE(changes.size(), 1);
        const Theme theme = scene.manager.theme();
        QCOMPARE(theme.appearance, AppAppearance::themedDark);
        QCOMPARE(theme.fontChoice, ThemeFont::recursive);
        QCOMPARE(theme.accent, color(ThemeAccent::forest));
        // The signal carries the finished theme, equal to the one the manager now returns, so a
        // receiver need not ask for it.
        QCOMPARE(changes.first().first().value<Theme>(), theme);
    }

    void sameValueAnnouncesNothing()
    {
        ThemeScene scene;
        QSignalSpy changes(&scene.manager, &ThemeManager::themeChanged);
        // Application-wide setters notify even when the value stays.
        scene.prefs().setEnableGlassEffects(scene.prefs().enableGlassEffects());
        scene.prefs().setAppearance(scene.prefs().appearance());
        QTest::qWait(20);
        QCOMPARE(changes.size(), 0);
    }

    void nativeThemeFollowsTheDesktop()
    {
        ThemeScene scene;
        scene.prefs().setEnableCustomThemes(false);
        QTRY_VERIFY(scene.manager.theme().native);
        QCOMPARE(scene.manager.theme().appearance, AppAppearance::light);
        const int tick = scene.model().systemAppearanceTick();

        scene.desktop.setScheme(ColorSchemeSource::Scheme::dark);

        // The model's tick moves within the call to setScheme, whereas the manager's theme follows
        // later and has to be waited for.
        QCOMPARE(scene.model().systemAppearanceTick(), tick + 1);
        QTRY_COMPARE(scene.manager.theme().appearance, AppAppearance::dark);
    }

    void customThemeIgnoresTheDesktop()
    {
        ThemeScene scene;
        scene.prefs().setAppearance(AppAppearance::light);
        QTRY_COMPARE(scene.manager.theme().appearance, AppAppearance::light);
        // The spy starts only once the light appearance has arrived, so that this earlier change
        // is not counted.
        QSignalSpy changes(&scene.manager, &ThemeManager::themeChanged);
        scene.desktop.setScheme(ColorSchemeSource::Scheme::dark);
        QTest::qWait(20);
        QCOMPARE(changes.size(), 0);
    }
};

TICKWELL_TEST(ThemeManagerTest)
#include "ThemeManagerTest.moc"
