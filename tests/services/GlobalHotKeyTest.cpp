/*
 * Checks that a GlobalHotKey holds at most one combination at its registrar, hears presses of its
 * own combination only, and lets go of it when it is replaced, cleared or destroyed. A recording
 * registrar takes the platform's place: tests register through the key, then send a press by
 * combination with press(), or by id by emitting pressed(), and look at what the callbacks
 * counted. The last test goes one level up and lets the application model do the registering from
 * the stored preference.
 */
#include "AppModelFixture.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "platform/RecordingHotKeyRegistrar.h"
#include "prefs/HotKeyCombo.h"
#include "services/GlobalHotKey.h"

#include <QTest>
#include <memory>

namespace {

using Combination = RecordingHotKeyRegistrar::Combination;
using Result = HotKeyRegistrar::Result;

// Ctrl+Alt+T and Ctrl+Alt+Y as stored (X11 keycodes of a US layout).
constexpr quint32 ctrlAlt = HotKeyCombo::controlModifier | HotKeyCombo::optionModifier;
const Combination ctrlAltT{28, ctrlAlt};
const Combination ctrlAltY{29, ctrlAlt};

} // namespace

// One combination per object, registered through the platform's registrar.
class GlobalHotKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void idsFollowEachOtherAndPressesGoToTheirOwner()
    {
        // Declared ahead of the keys so that it outlives them: a key unregisters from it when
        // destroyed.
        RecordingHotKeyRegistrar registrar;
        GlobalHotKey first(registrar);
        GlobalHotKey second(registrar);
        // Only the difference is compared, so the test does not depend on which id comes first.
        QCOMPARE(second.id(), first.id() + 1);
        QStringList firstSeen;
        QStringList secondSeen;
        QCOMPARE(first.registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [&] { firstSeen << "press"; },
                                   [&](const KeyStreamMark &) { firstSeen << "read"; }),
                 Result::registered);
        QCOMPARE(second.registerKey(ctrlAltY.keyCode, ctrlAltY.modifiers, [&] { secondSeen << "press"; },
                                    [&](const KeyStreamMark &) { secondSeen << "read"; }),
                 Result::registered);
        registrar.press(ctrlAltY);
        QCOMPARE(firstSeen, QStringList());
        // One press runs both callbacks, the one taking the mark before the press callback.
        QCOMPARE(secondSeen, (QStringList{"read", "press"}));
        registrar.press(ctrlAltT);
        QCOMPARE(firstSeen, (QStringList{"read", "press"}));
    }

    void noKeyCodeRegistersNothing()
    {
        RecordingHotKeyRegistrar registrar;
        GlobalHotKey key(registrar);
        QCOMPARE(key.registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [] {}), Result::registered);
        // Without a key code the earlier combination is dropped and the result is still
        // registered, so that result alone does not mean a combination is held; isRegistered()
        // tells.
        QCOMPARE(key.registerKey(std::nullopt, 0, [] {}), Result::registered);
        QVERIFY(registrar.registered.isEmpty());
        QVERIFY(!key.isRegistered());
    }

    void newCombinationReplacesTheOld()
    {
        RecordingHotKeyRegistrar registrar;
        GlobalHotKey key(registrar);
        int presses = 0;
        QCOMPARE(key.registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [&] { ++presses; }), Result::registered);
        QCOMPARE(key.registerKey(ctrlAltY.keyCode, ctrlAltY.modifiers, [&] { ++presses; }), Result::registered);
        // Both registrations count into the same variable: 0 after the old combination and 1 after
        // the new one shows that just the second is live.
        registrar.press(ctrlAltT);
        QCOMPARE(presses, 0);
        registrar.press(ctrlAltY);
        QCOMPARE(presses, 1);
    }

    void refusalsLeaveNothingRegistered_data()
    {
        QTest::addColumn<bool>("unsupported");
        QTest::newRow("held by another application") << false;
        QTest::newRow("no global grab on this desktop") << true;
    }

    void refusalsLeaveNothingRegistered()
    {
        QFETCH(bool, unsupported);
        RecordingHotKeyRegistrar registrar;
        // Taken in both rows, so the second row also shows that unsupported is the answer even
        // where the combination is in use.
        registrar.taken = {ctrlAltT};
        registrar.setUnsupported(unsupported);
        GlobalHotKey key(registrar);
        int presses = 0;
        QCOMPARE(key.registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [&] { ++presses; }),
                 unsupported ? Result::unsupported : Result::inUse);
        QVERIFY(!key.isRegistered());
        QVERIFY(registrar.registered.isEmpty());
        // Sent by id, since the refused combination is not in the registrar's list; a callback
        // kept after the refusal would raise the count.
        emit registrar.pressed(key.id());
        QCOMPARE(presses, 0);
    }

    void releasingUnregisters()
    {
        RecordingHotKeyRegistrar registrar;
        int presses = 0;
        // Held by pointer so that the key can be destroyed in mid-test while the registrar lives
        // on.
        auto key = std::make_unique<GlobalHotKey>(registrar);
        // Read now because the key is gone by the time the late press is sent.
        const quint32 id = key->id();
        QCOMPARE(key->registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [&] { ++presses; }), Result::registered);
        key.reset();
        QVERIFY(registrar.registered.isEmpty());
        // A press still on its way finds nobody.
        emit registrar.pressed(id);
        QCOMPARE(presses, 0);
    }

    void recordingPausesTheGrab()
    {
        RecordingHotKeyRegistrar registrar;
        GlobalHotKey key(registrar);
        int presses = 0;
        QCOMPARE(key.registerKey(ctrlAltT.keyCode, ctrlAltT.modifiers, [&] { ++presses; }), Result::registered);
        // Recording silences the key without forgetting its combination or callback: switching it
        // off makes presses count again with no second registerKey().
        key.setRecording(true);
        registrar.press(ctrlAltT);
        QCOMPARE(presses, 0);
        key.setRecording(false);
        registrar.press(ctrlAltT);
        QCOMPARE(presses, 1);
    }

    // Quick entry's combination as the model registers it: a refusal by another application is
    // reported, a desktop without grabs is left to the hot-key settings, a press opens the panel.
    void modelRegistersQuickEntry_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("unsupported");
        QTest::addColumn<bool>("reported");
        QTest::newRow("free") << false << false << false;
        QTest::newRow("held by another application") << true << false << true;
        // No combination is held here either, yet no error is expected, unlike in the row above.
        QTest::newRow("no global grab on this desktop") << false << true << false;
    }

    void modelRegistersQuickEntry()
    {
        QFETCH(bool, taken);
        QFETCH(bool, unsupported);
        QFETCH(bool, reported);
        // The defaults and the clock come before the fixture, so they are in place while it is
        // built and are destroyed after it.
        EphemeralDefaults defaults;
        FixedClock fixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        AppModelFixture f;
        RecordingHotKeyRegistrar registrar;
        if (taken)
            registrar.taken = {ctrlAltT};
        registrar.setUnsupported(unsupported);
        GlobalHotKey key(registrar);
        AppModelServices services = f.services.all();
        // The other services stay the fixture's own; just the hot key is swapped for the one on
        // the recording registrar.
        services.hotKey = &key;
        f.model.setServices(services);
        // Stored before the registration below, which takes no combination as an argument.
        f.prefs.setQuickEntryHotKey(HotKeyCombo{ctrlAltT.keyCode, ctrlAltT.modifiers, QStringLiteral("Ctrl+Alt+T")});

        f.model.registerQuickEntryHotKey();
        QCOMPARE(f.model.pending().errorMessage.has_value(), reported);
        if (reported)
            QCOMPARE(*f.model.pending().errorMessage,
                     localizedText(QStringLiteral("quick_entry.error.shortcut_in_use")));
        registrar.press(ctrlAltT);
        // The free row gives int(true), one opening of the panel; taken or unsupported gives 0, as
        // the press reaches no registered key.
        QCOMPARE(f.services.panel.shows, int(!taken && !unsupported));
    }
};

TICKWELL_TEST(GlobalHotKeyTest)
#include "GlobalHotKeyTest.moc"
