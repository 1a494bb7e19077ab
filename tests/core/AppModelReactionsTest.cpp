/*
 * Drives the app model through direct calls, preference changes and hot-key presses, then checks
 * what reached the fixture's services and its sync provider, which keep logs, counters and lists
 * of calls. A test sets its conditions on the fixture first, acts on the model, then compares the
 * record. Tests that expect a preference change to cause a reaction call
 * installPreferenceCallbacks before the change; the others call the reaction directly. Many
 * records are compared whole, so an extra call fails a test just as a missing one does.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "time/LocalCalendar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Given in UTC, so the instant is the same on every machine; the day it falls on is still worked
// out in local time by LocalCalendar::startOfDay.
const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
const HotKeyCombo ctrlAltT{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                           QStringLiteral("Ctrl+Alt+T")};

// As a function the text is looked up when a data row is built, not during static initialisation,
// when the application object may not exist yet.
QString shortcutInUse()
{
    return localizedText(QStringLiteral("quick_entry.error.shortcut_in_use"));
}

} // namespace

// QTest columns carry their values by metatype, so these types have to be declared before
// addColumn and QFETCH use them. The macro must stand at global scope, outside the unnamed
// namespace above.
Q_DECLARE_METATYPE(HotKeyRegistration)
Q_DECLARE_METATYPE(HotKeyHolder)
Q_DECLARE_METATYPE(Preferences::SideEffect)
Q_DECLARE_METATYPE(SyncProviderKind)

// The quick-entry hot key and toggle, and the reactions to settings and to the network returning.
class AppModelReactionsTest : public QObject
{
    Q_OBJECT

private slots:
    void hotKeyRegistration_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<HotKeyRegistration>("answer");
        QTest::addColumn<HotKeyHolder>("holder"); // who holds a key found in use, as the start can tell
        QTest::addColumn<QString>("message");

        // An empty message column stands for "no error expected"; the test turns it into nullopt
        // for the comparison.
        const QString none;
        const QString byInstance = localizedText(QStringLiteral("quick_entry.error.shortcut_in_use_by_instance"),
                                                 {QStringLiteral("Tickwell")});
        const auto program = HotKeyHolder::anotherProgram;
        QTest::newRow("nothing stored") << false << HotKeyRegistration::registered << program << none;
        // A refusal matters to the user just when a key was stored: with nothing stored, even
        // inUse raises no message.
        QTest::newRow("nothing stored, refused") << false << HotKeyRegistration::inUse << program << none;
        // The holder is anotherInstance here although registration succeeds, which shows that the
        // holder affects the message just after a refusal.
        QTest::newRow("stored and registered")
            << true << HotKeyRegistration::registered << HotKeyHolder::anotherInstance << none;
        QTest::newRow("stored and in use") << true << HotKeyRegistration::inUse << program << shortcutInUse();
        // A start that could not check for a running instance goes on beside it: the first one
        // holds the key, and no other application is blamed.
        QTest::newRow("stored, held by another copy")
            << true << HotKeyRegistration::inUse << HotKeyHolder::anotherInstance << byInstance;
        // No copy could be asked: neither another application nor another copy is named as the holder.
        QTest::newRow("stored, no copy could be asked")
            << true << HotKeyRegistration::inUse << HotKeyHolder::unknown
            << localizedText(QStringLiteral("quick_entry.error.shortcut_taken"), {QStringLiteral("Tickwell")});
        // The hot-key settings explain a desktop without global grabs; no alert.
        QTest::newRow("stored, desktop cannot") << true << HotKeyRegistration::unsupported << program << none;
    }

    void hotKeyRegistration()
    {
        QFETCH(bool, stored);
        QFETCH(HotKeyRegistration, answer);
        QFETCH(HotKeyHolder, holder);
        QFETCH(QString, message);
        FixedClock clock(noon);
        // The second option is the callback the model asks who holds a key; here it gives the
        // row's answer for whatever combination it is passed.
        AppModelFixture f(AppModel::Options{LaunchEnvironment{}, [holder](const HotKeyCombo &) { return holder; }});
        if (stored)
            f.prefs.setQuickEntryHotKey(ctrlAltT);
        f.services.hotKey.answer = answer;
        // Emptied so that the comparison below covers this one registration and nothing recorded
        // during set-up.
        f.services.hotKey.registrations.clear();
        // The spy is attached after the set-up for the same reason: it should count the signals of
        // the registration alone.
        QSignalSpy pending(&f.model, &AppModel::pendingChanged);

        f.model.registerQuickEntryHotKey();
        // The service is called exactly once in either case. Without a stored key it receives
        // nullopt rather than no call at all.
        QCOMPARE(f.services.hotKey.registrations,
                 (QList<std::optional<HotKeyCombo>>{stored ? std::optional(ctrlAltT) : std::nullopt}));
        QCOMPARE(f.model.pending().errorMessage, message.isEmpty() ? std::nullopt : std::optional(message));
        // A message is announced once; a silent outcome must not emit pendingChanged, or views
        // would refresh for nothing.
        QCOMPARE(pending.count(), message.isEmpty() ? 0 : 1);
    }

    void changedHotKeyIsRegisteredAgain()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.installPreferenceCallbacks();
        f.prefs.setQuickEntryHotKey(ctrlAltT);
        // Compares the last registration, so earlier ones do not matter: the new combination has
        // to be the one in force at the end.
        QCOMPARE(f.services.hotKey.registrations.last(), std::optional(ctrlAltT));
    }

    // Unlike toggleQuickEntry, which keeps the day a visible window shows, the hot key goes to
    // today even with the main window open on a day three days back.
    void hotKeyAlwaysOpensOnToday()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.registerQuickEntryHotKey();
        f.services.windows.visible.insert(AppWindow::main);
        f.model.selectDay(noon.addDays(-3));
        f.services.hotKey.onPress();
        QCOMPARE(f.model.selectedDate(), LocalCalendar::startOfDay(noon));
        QVERIFY(f.services.panel.open);
        f.services.hotKey.onPress();
        QVERIFY(!f.services.panel.open);
        // The second press closes the panel instead of opening it again, with exactly one close,
        // called with true.
        QCOMPARE(f.services.panel.closes, QList<bool>{true});
    }

    // The press is read before its handler runs, which opens or closes the panel: the panel is told
    // at once to keep what is typed after it.
    void hotKeyReadKeepsTheKeysForThePanel()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.registerQuickEntryHotKey();
        const auto press = [&f] {
            // Clearing first drops the entry logged by the registration and those of the previous
            // press, so each returned log describes one press.
            f.services.log.clear();
            f.services.hotKey.onPressRead(KeyStreamMark{});
            f.services.hotKey.onPress();
            return f.services.log;
        };
        QCOMPARE(press(), (QStringList{QStringLiteral("panel.keepKeys"), QStringLiteral("panel.show")}));
        // keepKeys comes first on the closing press too: at the time the press is read, it is not
        // yet settled whether the panel opens or closes.
        QCOMPARE(press(), (QStringList{QStringLiteral("panel.keepKeys"), QStringLiteral("panel.close")}));
    }

    void toggleKeepsTheDayAWindowShows_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("dayPanel");
        // Tells whether the toggle should move the selection to today, or leave it on the earlier
        // day that a window is showing.
        QTest::addColumn<bool>("today");
        QTest::newRow("nothing shows a day") << false << false << true;
        QTest::newRow("main window") << true << false << false;
        QTest::newRow("day panel") << false << true << false;
    }

    void toggleKeepsTheDayAWindowShows()
    {
        QFETCH(bool, mainWindow);
        QFETCH(bool, dayPanel);
        QFETCH(bool, today);
        FixedClock clock(noon);
        AppModelFixture f;
        if (mainWindow)
            f.services.windows.visible.insert(AppWindow::main);
        f.model.setIsDayViewPopoverVisible(dayPanel);
        // Cut to the start of its local day, the form in which the model reports selectedDate.
        const QDateTime earlier = LocalCalendar::startOfDay(noon.addDays(-3));
        f.model.selectDay(earlier);

        f.model.toggleQuickEntry();
        QVERIFY(f.services.panel.open);
        // With neither window visible, the selection jumps from three days back to today; with
        // either one, it stays where it was.
        QCOMPARE(f.model.selectedDate(), today ? LocalCalendar::startOfDay(noon) : earlier);
        f.model.toggleQuickEntry();
        QVERIFY(!f.services.panel.open);
        // Still one after two toggles: the second closed the panel and did not show it again.
        QCOMPARE(f.services.panel.shows, 1);
    }

    // Each row names a side effect and the complete record it should leave, with the fixture's
    // settings untouched. An empty list is a claim too: that side must stay quiet.
    void sideEffects_data()
    {
        QTest::addColumn<Preferences::SideEffect>("effect");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("providerCalls");

        using E = Preferences::SideEffect;
        QTest::newRow("idle") << E::idle << QStringList{QStringLiteral("idle.enable")} << QStringList();
        QTest::newRow("work from home") << E::wfhAutoDetect << QStringList{QStringLiteral("wfh.apply")}
                                        << QStringList();
        QTest::newRow("hot key") << E::hotKey << QStringList{QStringLiteral("hotKey.register")} << QStringList();
        QTest::newRow("sync interval") << E::syncInterval << QStringList()
                                       << QStringList{QStringLiteral("restartIntervalTimer")};
        // The fixture's unchanged provider and profile lead to "stop", the same call as the local
        // row of syncPreference_data.
        QTest::newRow("sync") << E::sync << QStringList() << QStringList{QStringLiteral("stop")};
        // This effect leaves nothing in either record.
        QTest::newRow("nudges") << E::nudgesEnabled << QStringList() << QStringList();
    }

    void sideEffects()
    {
        QFETCH(Preferences::SideEffect, effect);
        QFETCH(QStringList, log);
        QFETCH(QStringList, providerCalls);
        FixedClock clock(noon);
        AppModelFixture f;
        // Called directly, without the callbacks installed, so the row tests the handling of the
        // effect and not which preference raises it.
        f.model.handlePreferenceSideEffect(effect);
        QCOMPARE(f.services.log, log);
        QCOMPARE(f.provider().calls, providerCalls);
        // None of these effects may touch the activation rule; menu-bar-only has its own test
        // below.
        QCOMPARE(f.services.activationPolicy.updates, 0);
    }

    void idlePreferenceStopsAndStartsTheMonitor()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.installPreferenceCallbacks();
        f.prefs.setIdleDetectionEnabled(false);
        f.prefs.setIdleDetectionEnabled(true);
        // Setting the value it already has adds nothing to the log, so three calls leave two
        // entries. The first call leaves one because detection starts out enabled.
        f.prefs.setIdleDetectionEnabled(true);
        QCOMPARE(f.services.log, (QStringList{QStringLiteral("idle.stop"), QStringLiteral("idle.enable")}));
    }

    void menuBarOnlyReachesTheActivationRuleUnlessInert_data()
    {
        QTest::addColumn<bool>("inert");
        QTest::newRow("desktop") << false;
        QTest::newRow("inert") << true;
    }

    void menuBarOnlyReachesTheActivationRuleUnlessInert()
    {
        QFETCH(bool, inert);
        FixedClock clock(noon);
        AppModelFixture f;
        // Set before the preference changes, since the model has to find the policy inert when it
        // reacts.
        f.services.activationPolicy.inert = inert;
        f.model.installPreferenceCallbacks();
        f.prefs.setMenuBarOnly(true);
        f.prefs.setMenuBarOnly(true);
        QCOMPARE(f.services.activationPolicy.flag, !inert);
        // Two identical settings give one update on a desktop and none when the policy is inert;
        // the flag then keeps its false value.
        QCOMPARE(f.services.activationPolicy.updates, inert ? 0 : 1);
    }

    void pulseFollowsItsSetting()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.installPreferenceCallbacks();
        f.running(noon.addSecs(-60));
        QVERIFY(f.model.save());
        // Checked before the setting changes, otherwise the last line would also pass for a pulse
        // that never started. The timer itself is not stopped in between.
        QVERIFY(f.services.pulseActive);
        f.prefs.setPulseWhenRunning(false);
        QVERIFY(!f.services.pulseActive);
    }

    void syncPreference_data()
    {
        QTest::addColumn<SyncProviderKind>("provider");
        QTest::addColumn<SyncProviderKind>("profile");
        QTest::addColumn<QStringList>("calls");
        // Harvest expects no call at all, neither a restart of the interval timer nor a stop.
        QTest::newRow("harvest") << SyncProviderKind::harvest << SyncProviderKind::harvest << QStringList();
        QTest::newRow("own server in use") << SyncProviderKind::tevraServer << SyncProviderKind::tevraServer
                                           << QStringList{QStringLiteral("restartIntervalTimer")};
        QTest::newRow("own server off") << SyncProviderKind::local << SyncProviderKind::local
                                        << QStringList{QStringLiteral("stop")};
    }

    void syncPreference()
    {
        QFETCH(SyncProviderKind, provider);
        QFETCH(SyncProviderKind, profile);
        QFETCH(QStringList, calls);
        FixedClock clock(noon);
        AppModelFixture f;
        // Provider kind and active profile are set to matching values in each row, before the
        // preference is applied. As the calls are compared whole, changing the profile must not
        // reach the provider either.
        f.provider().kindValue = provider;
        f.model.updateActiveProfile(profile);
        f.model.applySyncPreference();
        QCOMPARE(f.provider().calls, calls);
    }

    void networkReturningSyncsAConnectedRemoteProvider_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("syncs");
        // Connected, yet not synced: here the kind alone decides. In the next row the kind is
        // remote and the missing connection decides.
        QTest::newRow("local") << SyncProviderKind::local << true << false;
        QTest::newRow("remote, not connected") << SyncProviderKind::harvest << false << false;
        QTest::newRow("remote, connected") << SyncProviderKind::tevraServer << true << true;
    }

    void networkReturningSyncsAConnectedRemoteProvider()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(bool, connected);
        QFETCH(bool, syncs);
        FixedClock clock(noon);
        AppModelFixture f;
        f.provider().kindValue = kind;
        f.provider().connected = connected;
        f.model.handleBecameOnline();
        // Counts "sync" alone, so other calls to the provider would not fail this test.
        QCOMPARE(f.provider().count(QStringLiteral("sync")), syncs ? 1 : 0);
    }
};

// A class with Q_OBJECT in a source file needs its generated .moc included after it; the macro
// argument and the include both follow the class name when it changes.
TICKWELL_TEST(AppModelReactionsTest)
#include "AppModelReactionsTest.moc"
