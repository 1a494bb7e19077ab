/*
 * Checks which rows the general settings show and how changes made through the model reach the
 * preferences, the login item and the shortcut grab. A test builds a scene on throwaway defaults
 * with fake services, changes a preference or calls the model, then reads back the model's answers
 * or what the fakes recorded. The model answers from current state, so a change made after it was
 * built shows up in the next call.
 */
#include "EphemeralDefaults.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "settings/GeneralSettingsModel.h"

#include <QTest>

using SyncAvailability = QMap<SyncProviderKind, bool>;
// The alias is needed because the macro would take the comma in the map's type as an argument
// separator. The declaration has to stand outside any namespace.
Q_DECLARE_METATYPE(SyncAvailability)

namespace {

using Availability = SyncAvailability;

// Members are built in the order they are declared: the defaults come before the preferences, and
// both before the model, which keeps pointers to the fakes. The side effect callback captures this
// scene's address, so a scene must stay where it was built.
struct Scene {
    explicit Scene(Availability availability = syncProviderAvailability())
        : model(prefs, &loginItem, &grab, std::move(availability))
    {
        prefs.setOnSideEffect([this](Preferences::SideEffect effect) { effects << effect; });
    }

    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    FakeLoginItem loginItem;
    RecordingHotKeyGrab grab;
    QList<Preferences::SideEffect> effects;
    GeneralSettingsModel model;
};

} // namespace

class GeneralSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void aFirstRunShowsEverythingButTheSyncSwitch()
    {
        Scene s;
        QVERIFY(s.model.showsWorkFromHomeRows());
        QVERIFY(s.model.showsIdleThreshold());
        QVERIFY(!s.model.showsSyncSwitch());
        QVERIFY(!s.model.startsAtLogin());
        QVERIFY(!s.model.loginError());
        QVERIFY(!s.model.showsShortcutUnsupported());
        QCOMPARE(GeneralSettingsModel::sectionKeys().size(), 8);
    }

    void theSyncSwitchNeedsDebugModeAndTheOwnServer_data()
    {
        QTest::addColumn<Availability>("availability");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("shown");
        const Availability offered{{SyncProviderKind::tevraServer, true}, {SyncProviderKind::harvest, true}};
        QTest::newRow("as shipped, debug") << syncProviderAvailability() << true << false;
        QTest::newRow("offered, debug") << offered << true << true;
        QTest::newRow("offered, no debug") << offered << false << false;
        // A provider missing from the map counts as unavailable, even in debug mode.
        QTest::newRow("no entry, debug") << Availability{{SyncProviderKind::harvest, true}} << true << false;
    }
    void theSyncSwitchNeedsDebugModeAndTheOwnServer()
    {
        QFETCH(Availability, availability);
        QFETCH(bool, debug);
        QFETCH(bool, shown);
        Scene s(availability);
        s.prefs.setDebugModeEnabled(debug);
        QCOMPARE(s.model.showsSyncSwitch(), shown);
    }

    void idleDetectionOffHidesTheThreshold()
    {
        Scene s;
        s.prefs.setIdleThreshold(IdleThreshold::twoHours);
        // Switching detection off only hides the row; the stored two hours are still there when it
        // comes back.
        s.prefs.setIdleDetectionEnabled(false);
        QVERIFY(!s.model.showsIdleThreshold());
        s.prefs.setIdleDetectionEnabled(true);
        QVERIFY(s.model.showsIdleThreshold());
        QCOMPARE(s.prefs.idleThreshold(), IdleThreshold::twoHours);
    }

    void anUnknownThresholdShowsFifteenMinutes()
    {
        Scene s;
        // Writes past the setter, because 45 is not among the choices and could not be given as
        // one. The value reads as fifteen minutes, which is the third of the ten options.
        s.defaults.app.setValue(QStringLiteral("idleThresholdMinutes"), 45);
        const auto options = GeneralSettingsModel::idleThresholdOptions();
        QCOMPARE(options.options().size(), 10);
        QCOMPARE(options.indexOf(QVariant::fromValue(s.prefs.idleThreshold())), 2);
        QCOMPARE(options.options().at(2).label, title(IdleThreshold::fifteenMinutes));
    }

    void trackingOffLeavesDetectionOff()
    {
        Scene s;
        s.prefs.setWfhAutoDetect(true);
        // Unlike the idle threshold, detection is not kept: switching tracking off clears it, and
        // switching tracking on again does not bring it back.
        s.prefs.setWfhTrackingEnabled(false);
        QVERIFY(!s.model.showsWorkFromHomeRows());
        s.prefs.setWfhTrackingEnabled(true);
        QVERIFY(s.model.showsWorkFromHomeRows());
        QVERIFY(!s.prefs.wfhAutoDetect());
    }

    void aFailedLoginChangeSpringsBackWithTheSystemsWords()
    {
        Scene s;
        // While a failure is set, the fake refuses the change. The switch must then read off
        // again, and the error is the service's own text, unaltered.
        s.loginItem.failure = QStringLiteral("Permission denied: ~/.config/autostart");
        s.model.setStartsAtLogin(true);
        QVERIFY(!s.model.startsAtLogin());
        QCOMPARE(s.model.loginError(), s.loginItem.failure);

        s.loginItem.failure.reset();
        s.model.setStartsAtLogin(true);
        QVERIFY(s.model.startsAtLogin());
        QVERIFY(!s.model.loginError());
        // Two requests, both to switch on: springing back sends no request to switch off.
        QCOMPARE(s.loginItem.requests, (QList<bool>{true, true}));
    }

    void eachAppearanceReadsTheLoginItemAgain()
    {
        Scene s;
        s.model.appeared();
        s.model.appeared();
        // Exactly two for two appearances, so building the model does not refresh by itself.
        QCOMPARE(s.loginItem.refreshes, 2);
    }

    void recordingPausesTheGrabThenResumesIt()
    {
        Scene s;
        s.model.setRecording(true);
        s.model.setRecording(true);
        s.model.setRecording(false);
        s.model.setRecording(false);
        // Only a change of state reaches the grab. Repeating the same value must not pause twice,
        // nor resume twice.
        QCOMPARE(s.grab.log, (QStringList{"pause", "resume"}));
    }

    void withoutAGrabTheShortcutCaptionShows()
    {
        Scene s;
        s.grab.supported = false;
        QVERIFY(s.model.showsShortcutUnsupported());
    }

    void clearingTheShortcutRemovesItsKey()
    {
        Scene s;
        const HotKeyCombo combo{44, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                                QStringLiteral("Ctrl+Alt+T")};
        s.model.setHotKey(combo);
        QCOMPARE(s.prefs.quickEntryHotKey(), std::optional(combo));
        // Clearing removes the key from the store instead of leaving an empty value there. It also
        // reports a hot key side effect of its own, which is why two are expected below.
        s.model.setHotKey(std::nullopt);
        QVERIFY(!s.defaults.app.keys().contains(QStringLiteral("quickEntryHotKey")));
        QCOMPARE(s.effects, (QList{Preferences::SideEffect::hotKey, Preferences::SideEffect::hotKey}));
    }

    void descriptionsNameTheApplication()
    {
        const QString text =
            GeneralSettingsModel::withAppName(QStringLiteral("settings.general.start_at_login.description"));
        QVERIFY(text.contains(QStringLiteral("Tickwell")));
        // A remaining %1 would mean the name was not filled into the text.
        QVERIFY(!text.contains(QStringLiteral("%1")));
    }
};

TICKWELL_TEST(GeneralSettingsModelTest)
#include "GeneralSettingsModelTest.moc"
