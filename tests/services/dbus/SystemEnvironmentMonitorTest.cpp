/*
 * Follows the desktop's appearance and reduce-motion settings from a fake portal on a private bus
 * through the source and the monitor to the model, and from there to the pulse. Tests that look at
 * the model wait until the source has settled and then call follow(), which hands over the current
 * value and subscribes to later ones. Reduced motion stops the pulse, and a command-line switch
 * overrides what the portal says. Without a portal the palette decides the appearance.
 */
#include "AppModelFixture.h"
#include "FakeSettingsPortal.h"
#include "FixedClock.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/PortalColorSchemeSource.h"
#include "services/MenuBarPulse.h"
#include "services/SystemEnvironmentMonitor.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A model with a running timer, its pulse and the desktop settings read from a portal on a test bus
// (none when `portal` is unset), wired as the application wires them.
struct EnvironmentScene {
    explicit EnvironmentScene(std::optional<FakeSettingsPortal::Behaviour> behaviour, const QStringList &arguments = {})
    {
        // The portal is created before the source, so it is there to answer the source's first
        // reads.
        if (behaviour)
            portal = std::make_unique<FakeSettingsPortal>(bus.connect(QStringLiteral("portal")), *behaviour);
        desktop = std::make_unique<PortalColorSchemeSource>(bus.connect(QStringLiteral("client")));
        // The empty process environment keeps variables of the machine running the tests from
        // changing the outcome.
        monitor =
            std::make_unique<SystemEnvironmentMonitor>(*desktop, LaunchEnvironment{arguments, QProcessEnvironment()});
        // The fixture's other services stay as they are; only the pulse is the scene's own, so
        // that tests can inspect it.
        AppModelServices services = f.services.all();
        services.pulse = &pulse;
        f.model.setServices(services);
        f.model.setColorSchemeSource(desktop.get());
        f.running(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        f.commit();
        f.model.runningEntryDidChange();
    }

    // What the start-up does once the desktop's settings have been read.
    void follow()
    {
        // The callback reports changes, so the value already read is handed over first.
        f.model.setSystemReducesMotion(monitor->reducesMotion());
        // The guarded pointer turns null when the model is destroyed, so a change that arrives
        // after that is dropped.
        const QPointer<AppModel> model(&f.model);
        monitor->setOnReduceMotionChange([model](bool reduces) {
            if (model)
                model->setSystemReducesMotion(reduces);
        });
        monitor->start();
    }

    // Declared first, so the time is already fixed while the fixture is built: 10:00, an hour into
    // the running entry.
    FixedClock fixed{QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC)};
    AppModelFixture f;
    PrivateSessionBus bus;
    // Filled in this order by the constructor and destroyed in reverse, so the monitor goes before
    // the source it was given, and all three go while the bus still exists.
    std::unique_ptr<FakeSettingsPortal> portal;
    std::unique_ptr<PortalColorSchemeSource> desktop;
    std::unique_ptr<SystemEnvironmentMonitor> monitor;
    MenuBarPulse pulse;
};

} // namespace

// The desktop's appearance and reduce-motion settings reaching the model.
class SystemEnvironmentMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void appearanceFollowsThePortalOnce()
    {
        // In the portal's colour scheme setting, 1 prefers dark and 2 prefers light.
        EnvironmentScene s(FakeSettingsPortal::Behaviour{1});
        QVERIFY2(s.bus.isRunning(), qPrintable(s.bus.error()));
        QTRY_VERIFY(s.desktop->hasSettled());
        s.follow();
        QVERIFY(s.f.model.systemIsDark());

        QSignalSpy ticks(&s.f.model, &AppModel::systemAppearanceTickChanged);
        const int tick = s.f.model.systemAppearanceTick();
        s.portal->changeColorScheme(2);
        QTRY_VERIFY(!s.f.model.systemIsDark());
        // Leaves time for a second report of the same change, which would raise the tick twice.
        QTest::qWait(50);
        QCOMPARE(s.f.model.systemAppearanceTick(), tick + 1);
        QCOMPARE(ticks.count(), 1);
    }

    void animationsOffReduceMotionAndStopThePulse_data()
    {
        QTest::addColumn<bool>("kde");
        QTest::newRow("GNOME enable-animations off") << false;
        QTest::newRow("KDE animation speed 0") << true;
    }

    void animationsOffReduceMotionAndStopThePulse()
    {
        QFETCH(bool, kde);
        // Both desktops' settings start with animations on. Each row then switches off only its
        // own, so one of them must be enough to reduce motion while the other still says on.
        EnvironmentScene s(FakeSettingsPortal::Behaviour{2, true, true, true, QStringLiteral("1")});
        QTRY_VERIFY(s.desktop->hasSettled());
        QTest::qWait(50);
        s.follow();
        QVERIFY(!s.f.model.systemReducesMotion());
        QVERIFY(s.pulse.isActive());

        if (kde)
            s.portal->changeAnimationDurationFactor(QStringLiteral("0"));
        else
            s.portal->changeEnableAnimations(false);
        QTRY_VERIFY(s.f.model.systemReducesMotion());
        // Checked without another wait: once the model reports reduced motion, the pulse must
        // already be stopped and back at phase 0.
        QVERIFY(!s.pulse.isActive());
        QCOMPARE(s.pulse.phase(), 0.0);

        // A factor of 0.5 shortens animations but does not remove them, so it ends the reduction
        // just as 1 would.
        if (kde)
            s.portal->changeAnimationDurationFactor(QStringLiteral("0.5"));
        else
            s.portal->changeEnableAnimations(true);
        QTRY_VERIFY(!s.f.model.systemReducesMotion());
        QVERIFY(s.pulse.isActive());
    }

    void readAtStartUp_data()
    {
        QTest::addColumn<std::optional<bool>>("enableAnimations");
        QTest::addColumn<std::optional<QString>>("factor");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<bool>("reduces");
        // Named variables give the rows the exact type of their column; a bare std::nullopt has a
        // type of its own, which the column would not accept.
        const std::optional<bool> unsaid;
        const std::optional<QString> noFactor;
        QTest::newRow("neither said") << unsaid << noFactor << true << false;
        QTest::newRow("GNOME animations on") << std::optional(true) << noFactor << true << false;
        QTest::newRow("GNOME animations off") << std::optional(false) << noFactor << true << true;
        // This portal lacks the newer single-value read, and the setting has to come through all
        // the same.
        QTest::newRow("older portal, GNOME animations off") << std::optional(false) << noFactor << false << true;
        QTest::newRow("KDE speed 0") << unsaid << std::optional(QStringLiteral("0")) << true << true;
        QTest::newRow("KDE speed 1") << unsaid << std::optional(QStringLiteral("1.0")) << true << false;
    }

    void readAtStartUp()
    {
        QFETCH(std::optional<bool>, enableAnimations);
        QFETCH(std::optional<QString>, factor);
        QFETCH(bool, hasReadOne);
        QFETCH(bool, reduces);
        EnvironmentScene s(FakeSettingsPortal::Behaviour{0, hasReadOne, true, enableAnimations, factor});
        // Attached before the event loop runs, so a change made by the first answers is counted.
        QSignalSpy changes(s.desktop.get(), &ColorSchemeSource::reducesMotionChanged);
        QTRY_VERIFY(s.desktop->hasSettled());
        // The other settings' answers come in the same turn as the colour scheme's, or just after.
        QTest::qWait(100);
        QCOMPARE(s.desktop->reducesMotion(), reduces);
        QCOMPARE(s.monitor->reducesMotion(), reduces);
        // The source starts out as not reducing, so a start that leaves motion on sends no signal,
        // and one that reduces it sends exactly one.
        QCOMPARE(changes.count(), reduces ? 1 : 0);
    }

    void simulatedReduceMotionWins()
    {
        EnvironmentScene s(FakeSettingsPortal::Behaviour{2, true, true, true},
                           {QStringLiteral("--simulate-reduce-motion")});
        QTRY_VERIFY(s.desktop->hasSettled());
        s.follow();
        QVERIFY(s.f.model.systemReducesMotion());
        QVERIFY(!s.pulse.isActive());
        // Switching off and on again ends with a value that would lift the reduction and restart
        // the pulse if the portal still had a say.
        s.portal->changeEnableAnimations(false);
        s.portal->changeEnableAnimations(true);
        QTest::qWait(100);
        QVERIFY(s.f.model.systemReducesMotion());
        QVERIFY(!s.pulse.isActive());
    }

    void withoutPortalThePaletteDecides()
    {
        EnvironmentScene s(std::nullopt);
        // No portal answers here, so the source has to settle without one, within two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(s.desktop->hasSettled(), 2000);
        s.follow();
        // Compared with the palette's own answer and not a fixed value, as the palette depends on
        // where the test runs.
        QCOMPARE(s.f.model.systemIsDark(), ColorSchemeSource::paletteIsDark());
        QVERIFY(!s.f.model.systemReducesMotion());
        QVERIFY(s.pulse.isActive());
    }
};

TICKWELL_TEST(SystemEnvironmentMonitorTest)
#include "SystemEnvironmentMonitorTest.moc"
