/*
 * Pins down how Preferences treats application-wide settings, meaning those whose getters read the
 * store on each call and whose setters write straight to it. A table describes one setting per
 * row: its key, its default, a bad stored value, its accessors, its signal and any side effect.
 * One data-driven test runs each row through the same steps. The remaining tests cover what the
 * table can't express: launch switches that change a reading, the hot key and backup dates stored
 * as JSON, and clamping of the old text scale. The defaults object is created before Preferences,
 * and raw values pass through defaults.app.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/AppDefaults.h"
#include "prefs/Preferences.h"
#include "time/JsonDate.h"

#include <QSignalSpy>
#include <QTest>

using SideEffect = Preferences::SideEffect;

namespace {

// Prepends a program name, because the first entry of an argument list is the executable and
// switches come after it. The process environment is left empty, so variables set on the machine
// running the tests can't change a result.
LaunchEnvironment launchWith(const QStringList &arguments)
{
    return {QStringList{QStringLiteral("tickwell")} + arguments, QProcessEnvironment()};
}

// One application-wide setting as the store sees it: what reads back from raw stored values, and
// what one assignment of `assignRead`'s value must store.
struct Setting {
    // Doubles as the row name in the test output, so it must stay unique within the table.
    QString key;
    QVariant absentRead;   // read with the key missing (also for the unrecognised value)
    QVariant unrecognised; // a stored value of the wrong kind or an unknown raw text
    std::function<QVariant(const Preferences &)> read;
    std::function<void(Preferences &)> assignDefault; // assigns the value `absentRead` names
    // The raw form expected in the store, checked apart from the getter so that a setter and
    // getter wrong in the same way can't hide each other.
    QVariant storedAfterAssign;
    // A pointer to the signal, not its name, so a renamed or missing signal breaks the build and
    // doesn't leave a spy that silently counts nothing.
    void (Preferences::*changed)();
    // Empty means the setter must report no side effect at all, which the test checks too.
    std::optional<SideEffect> effect;
};

// Builds the row for an enumeration stored as text. E is deduced from the fallback and both
// accessors, so a getter paired with another enumeration's setter won't compile. IdleThreshold is
// stored as a number and can't use this helper; its row is written out by hand.
template <typename E>
Setting enumSetting(const char *key, E fallback, E (Preferences::*getter)() const, void (Preferences::*setter)(E),
                    void (Preferences::*changed)(), std::optional<SideEffect> effect = std::nullopt)
{
    // The same raw text serves as the expected reading and the expected stored value. For a raw
    // text of "loose" the unknown value below would be "LooseX", which differs in both case and
    // length.
    const QString raw = rawValue(fallback);
    // The default's own text in capitals is no raw value.
    const QString unknown = raw.left(1).toUpper() + raw.mid(1) + QStringLiteral("X");
    // The read lambda turns the enumerator back into its raw text, so rows of different
    // enumeration types can all be compared as plain QVariant values.
    return Setting{QString::fromLatin1(key),
                   raw,
                   unknown,
                   [getter](const Preferences &p) { return QVariant(rawValue((p.*getter)())); },
                   [setter, fallback](Preferences &p) { (p.*setter)(fallback); },
                   raw,
                   changed,
                   effect};
}

// Builds the row for a boolean. The bad value is the text "yes", a string where a bool belongs, so
// the getter must check the stored kind and not convert whatever it finds.
Setting boolSetting(const char *key, bool fallback, bool (Preferences::*getter)() const,
                    void (Preferences::*setter)(bool), void (Preferences::*changed)(),
                    std::optional<SideEffect> effect = std::nullopt)
{
    // The fallback fills three places: the reading with no key, the value assigned, and the value
    // stored. A setting whose default is true therefore proves that a missing key isn't simply
    // read as false.
    return Setting{QString::fromLatin1(key),
                   fallback,
                   QStringLiteral("yes"),
                   [getter](const Preferences &p) { return QVariant((p.*getter)()); },
                   [setter, fallback](Preferences &p) { (p.*setter)(fallback); },
                   fallback,
                   changed,
                   effect};
}

// Defaults listed here hold for a launch without switches. Other tests show that "--menu-bar-only"
// and "--in-memory-api" change what some of these keys read as. A new application-wide setting
// gets its read, write and notify checks by adding a row.
const std::vector<Setting> &settings()
{
    using P = Preferences;
    // Built once on the first call and constant afterwards, so indexes and references taken from
    // it stay valid for the whole run.
    static const std::vector<Setting> table{
        enumSetting("appearancePreset", AppearancePreset::custom, &P::appearancePreset, &P::setAppearancePreset,
                    &P::appearancePresetChanged),
        enumSetting("listTextSize", ListTextSize::normal, &P::listTextSize, &P::setListTextSize,
                    &P::listTextSizeChanged),
        enumSetting("rowSpacing", RowSpacing::normal, &P::rowSpacing, &P::setRowSpacing, &P::rowSpacingChanged),
        boolSetting("compactRows", false, &P::compactRows, &P::setCompactRows, &P::compactRowsChanged),
        boolSetting("showProjectColors", true, &P::showProjectColors, &P::setShowProjectColors,
                    &P::showProjectColorsChanged),
        boolSetting("showDeficitDots", true, &P::showDeficitDots, &P::setShowDeficitDots, &P::showDeficitDotsChanged),
        boolSetting("showRelogButton", true, &P::showRelogButton, &P::setShowRelogButton, &P::showRelogButtonChanged),
        boolSetting("accentWeekStrip", true, &P::accentWeekStrip, &P::setAccentWeekStrip, &P::accentWeekStripChanged),
        boolSetting("showDayInHeader", true, &P::showDayInHeader, &P::setShowDayInHeader, &P::showDayInHeaderChanged),
        boolSetting("enableBreaks", true, &P::enableBreaks, &P::setEnableBreaks, &P::enableBreaksChanged),
        boolSetting("showGapSuggestions", true, &P::showGapSuggestions, &P::setShowGapSuggestions,
                    &P::showGapSuggestionsChanged),
        boolSetting("showOverlapWarnings", true, &P::showOverlapWarnings, &P::setShowOverlapWarnings,
                    &P::showOverlapWarningsChanged),
        enumSetting("quoteSource", QuoteSource::all, &P::quoteSource, &P::setQuoteSource, &P::quoteSourceChanged),
        enumSetting("mainWindowViewMode", MainWindowViewMode::day, &P::mainWindowViewMode, &P::setMainWindowViewMode,
                    &P::mainWindowViewModeChanged),
        enumSetting("summaryMode", SummaryMode::todayLeft, &P::summaryMode, &P::setSummaryMode, &P::summaryModeChanged),
        enumSetting("menuBarTextSize", MenuBarTextSize::normal, &P::menuBarTextSize, &P::setMenuBarTextSize,
                    &P::menuBarTextSizeChanged),
        enumSetting("menuBarTimeDisplay", MenuBarTimeDisplay::total, &P::menuBarTimeDisplay, &P::setMenuBarTimeDisplay,
                    &P::menuBarTimeDisplayChanged),
        boolSetting("menuBarBold", false, &P::menuBarBold, &P::setMenuBarBold, &P::menuBarBoldChanged),
        boolSetting("coloredMenuBar", true, &P::coloredMenuBar, &P::setColoredMenuBar, &P::coloredMenuBarChanged),
        boolSetting("customMenuAppearance", true, &P::customMenuAppearance, &P::setCustomMenuAppearance,
                    &P::customMenuAppearanceChanged),
        boolSetting("pulseWhenRunning", true, &P::pulseWhenRunning, &P::setPulseWhenRunning,
                    &P::pulseWhenRunningChanged, SideEffect::pulse),
        boolSetting("menuBarOnly", false, &P::menuBarOnly, &P::setMenuBarOnly, &P::menuBarOnlyChanged,
                    SideEffect::menuBarOnly),
        enumSetting("menuBarClickAction", MenuBarClickAction::statusMenu, &P::menuBarClickAction,
                    &P::setMenuBarClickAction, &P::menuBarClickActionChanged),
        boolSetting("syncEnabled", false, &P::syncEnabled, &P::setSyncEnabled, &P::syncEnabledChanged,
                    SideEffect::sync),
        boolSetting("debugModeEnabled", false, &P::debugModeEnabled, &P::setDebugModeEnabled,
                    &P::debugModeEnabledChanged),
        boolSetting("automaticUpdateChecks", true, &P::automaticUpdateChecks, &P::setAutomaticUpdateChecks,
                    &P::automaticUpdateChecksChanged),
        boolSetting("showReleaseNotesAfterUpdates", true, &P::showReleaseNotesAfterUpdates,
                    &P::setShowReleaseNotesAfterUpdates, &P::showReleaseNotesAfterUpdatesChanged),
        boolSetting("idleDetectionEnabled", true, &P::idleDetectionEnabled, &P::setIdleDetectionEnabled,
                    &P::idleDetectionEnabledChanged, SideEffect::idle),
        enumSetting("taskRestartBehavior", TaskRestartBehavior::immediately, &P::taskRestartBehavior,
                    &P::setTaskRestartBehavior, &P::taskRestartBehaviorChanged),
        boolSetting("copyNoteOnTaskRestart", true, &P::copyNoteOnTaskRestart, &P::setCopyNoteOnTaskRestart,
                    &P::copyNoteOnTaskRestartChanged),
        boolSetting("enableCustomThemes", true, &P::enableCustomThemes, &P::setEnableCustomThemes,
                    &P::enableCustomThemesChanged),
        boolSetting("enableGlassEffects", true, &P::enableGlassEffects, &P::setEnableGlassEffects,
                    &P::enableGlassEffectsChanged),
        boolSetting("alwaysPreferQuickEntry", true, &P::alwaysPreferQuickEntry, &P::setAlwaysPreferQuickEntry,
                    &P::alwaysPreferQuickEntryChanged),
        boolSetting("showQuickEntryHint", true, &P::showQuickEntryHint, &P::setShowQuickEntryHint,
                    &P::showQuickEntryHintChanged),
        boolSetting("quickEntrySeparateTaskStep", false, &P::quickEntrySeparateTaskStep,
                    &P::setQuickEntrySeparateTaskStep, &P::quickEntrySeparateTaskStepChanged),
        boolSetting("automaticBackupsEnabled", true, &P::automaticBackupsEnabled, &P::setAutomaticBackupsEnabled,
                    &P::automaticBackupsEnabledChanged),
        enumSetting("automaticBackupInterval", BackupInterval::daily, &P::automaticBackupInterval,
                    &P::setAutomaticBackupInterval, &P::automaticBackupIntervalChanged),
        enumSetting("automaticBackupRetention", BackupRetention::week, &P::automaticBackupRetention,
                    &P::setAutomaticBackupRetention, &P::automaticBackupRetentionChanged),
        boolSetting("hasOnboarded", false, &P::hasOnboarded, &P::setHasOnboarded, &P::hasOnboardedChanged),
        Setting{QStringLiteral("idleThresholdMinutes"), 15, qint64(45),
                [](const P &p) { return QVariant(rawValue(p.idleThreshold())); },
                [](P &p) { p.setIdleThreshold(IdleThreshold::fifteenMinutes); }, qint64(15), &P::idleThresholdChanged,
                SideEffect::idle},
        Setting{QStringLiteral("lastAutomaticBackupProfileCount"), qint64(0), QStringLiteral("3"),
                [](const P &p) { return QVariant(p.lastAutomaticBackupProfileCount()); },
                [](P &p) { p.setLastAutomaticBackupProfileCount(0); }, qint64(0),
                &P::lastAutomaticBackupProfileCountChanged, std::nullopt},
    };
    // Returns a reference to the static table, so the data function and the test body see the same
    // rows in the same order.
    return table;
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills a table,
// and the test then runs once per row. Each test creates its own defaults and Preferences, so none
// relies on what an earlier one stored.
class PreferencesAppWideTest : public QObject
{
    Q_OBJECT

private slots:
    void settingsReadWriteAndNotify_data()
    {
        // Only the row number goes through the Qt Test table. The struct, with its lambdas and
        // member pointers, is looked up again by the test and needs no metatype registration.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(settings().size()); ++i)
            QTest::newRow(qPrintable(settings()[size_t(i)].key)) << i;
    }
    void settingsReadWriteAndNotify()
    {
        QFETCH(int, index);
        const Setting &setting = settings()[size_t(index)];
        // Must come before prefs, which isn't handed a store and may read stored keys while it is
        // being constructed. Being declared first, it is also destroyed last.
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        // Declared before the callback that captures it by reference, and filled in call order.
        QList<SideEffect> effects;
        prefs.setOnSideEffect([&](SideEffect effect) { effects.append(effect); });

        // Nothing has been written under the key yet, so this checks the default itself.
        QCOMPARE(setting.read(prefs), setting.absentRead);

        // An unrecognised stored value reads as the default and stays in the store.
        defaults.app.setValue(setting.key, setting.unrecognised);
        // The value was stored after prefs was built, so this also shows that the getter goes to
        // the store and keeps no copy from construction.
        QCOMPARE(setting.read(prefs), setting.absentRead);
        // Reading must not repair or delete a bad value; only an assignment replaces it.
        QCOMPARE(defaults.app.value(setting.key), setting.unrecognised);

        // Assigning the value that already reads still writes, notifies and reports.
        QSignalSpy changed(&prefs, setting.changed);
        // The store still holds the unrecognised value while the getter already returns the
        // default. A setter that skipped equal values would leave the bad value in place.
        setting.assignDefault(prefs);
        QCOMPARE(defaults.app.value(setting.key), setting.storedAfterAssign);
        // Now the stored value equals the assigned one as well, and the setter must still notify.
        // Together with the first assignment that makes the two signals expected next.
        setting.assignDefault(prefs);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(setting.read(prefs), setting.absentRead);
        // Two assignments give two reports: pulseWhenRunning must yield pulse twice, while
        // compactRows must yield an empty list.
        if (setting.effect)
            QCOMPARE(effects, (QList<SideEffect>{*setting.effect, *setting.effect}));
        else
            QVERIFY(effects.isEmpty());
    }

    // Raw texts match by exact spelling, including case. "LOOSE" falls back to normal while
    // "loose" is accepted, and "Week" leaves the view mode at its default, day.
    void enumerationsMatchRawValuesExactly()
    {
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        defaults.app.setValue(QStringLiteral("rowSpacing"), QStringLiteral("LOOSE"));
        QCOMPARE(prefs.rowSpacing(), RowSpacing::normal);
        defaults.app.setValue(QStringLiteral("rowSpacing"), QStringLiteral("loose"));
        QCOMPARE(prefs.rowSpacing(), RowSpacing::loose);
        defaults.app.setValue(QStringLiteral("mainWindowViewMode"), QStringLiteral("Week"));
        QCOMPARE(prefs.mainWindowViewMode(), MainWindowViewMode::day);
        // A raw text with capitals and a digit inside is matched as it stands, so text must not be
        // lowercased before the comparison.
        defaults.app.setValue(QStringLiteral("automaticBackupInterval"), QStringLiteral("every3Hours"));
        QCOMPARE(prefs.automaticBackupInterval(), BackupInterval::every3Hours);
    }

    // Getters take the current stored value, but signals come from setters. A write that goes
    // around the setter is therefore visible on the next read and announced to nobody, so code
    // that relies on the signal won't hear of it.
    void readsSeeWritesMadeBehindItsBack()
    {
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        QSignalSpy changed(&prefs, &Preferences::summaryModeChanged);
        defaults.app.setValue(QStringLiteral("summaryMode"), QStringLiteral("weekLeft"));
        QCOMPARE(prefs.summaryMode(), SummaryMode::weekLeft);
        QCOMPARE(changed.count(), 0);
    }

    // A stored number must equal one of the known thresholds. It isn't rounded to the nearest: 45
    // lies between 15 and 60 yet reads as fifteen minutes, the default.
    void idleThresholdKeepsOnlyKnownMinutes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<IdleThreshold>("expected");
        // An invalid QVariant stands for a missing key; the test then skips the write.
        QTest::newRow("absent") << QVariant() << IdleThreshold::fifteenMinutes;
        QTest::newRow("45") << QVariant(qint64(45)) << IdleThreshold::fifteenMinutes;
        // Five hours times 60 gives 300, which shows that the stored unit is minutes even for the
        // long thresholds.
        QTest::newRow("300") << QVariant(qint64(300)) << IdleThreshold::fiveHours;
        QTest::newRow("60") << QVariant(qint64(60)) << IdleThreshold::oneHour;
        // Text isn't parsed as a number. A conversion would give 60 and read as one hour, so the
        // expected fifteen minutes proves the kind is checked.
        QTest::newRow("text") << QVariant(QStringLiteral("60")) << IdleThreshold::fifteenMinutes;
    }
    void idleThresholdKeepsOnlyKnownMinutes()
    {
        QFETCH(QVariant, stored);
        QFETCH(IdleThreshold, expected);
        EphemeralDefaults defaults;
        if (stored.isValid())
            defaults.app.setValue(QStringLiteral("idleThresholdMinutes"), stored);
        QCOMPARE(Preferences(launchWith({})).idleThreshold(), expected);
    }

    // The setter stores the length in minutes as an integer, here 2 × 60 = 120, and not the
    // enumerator's position or name.
    void idleThresholdStoresMinutes()
    {
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        prefs.setIdleThreshold(IdleThreshold::twoHours);
        QCOMPARE(defaults.app.integerValue(QStringLiteral("idleThresholdMinutes")), std::optional<qint64>(120));
        QCOMPARE(prefs.idleThreshold(), IdleThreshold::twoHours);
    }

    // The reading is the stored value or the launch switch, whichever is true. A stored false
    // can't turn the switch off, and a stored true needs no switch.
    void menuBarOnlyFollowsTheLaunchSwitchUnlessStoredTrue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("launchSwitch");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent, no switch") << QVariant() << false << false;
        QTest::newRow("absent, switch") << QVariant() << true << true;
        QTest::newRow("false, switch") << QVariant(false) << true << true;
        QTest::newRow("true, no switch") << QVariant(true) << false << true;
        QTest::newRow("false, no switch") << QVariant(false) << false << false;
    }
    void menuBarOnlyFollowsTheLaunchSwitchUnlessStoredTrue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, launchSwitch);
        QFETCH(bool, expected);
        EphemeralDefaults defaults;
        // Writes only when the row has a value, since storing an invalid QVariant would not
        // clearly be the same case as having no key.
        if (stored.isValid())
            defaults.app.setValue(QStringLiteral("menuBarOnly"), stored);
        const Preferences prefs(
            launchWith(launchSwitch ? QStringList{QStringLiteral("--menu-bar-only")} : QStringList{}));
        QCOMPARE(prefs.menuBarOnly(), expected);
    }

    // The in-memory launch switch changes only the default of these two settings. A stored value
    // wins over it, unlike menuBarOnly, where the switch beats a stored false.
    void debugAndSyncDefaultOnOnlyInMemory()
    {
        EphemeralDefaults defaults;
        const Preferences normal(launchWith({}));
        QVERIFY(!normal.debugModeEnabled());
        QVERIFY(!normal.syncEnabled());
        // Both objects use the same store at the same time, so the differing results can come only
        // from their launch arguments.
        const Preferences inMemory(launchWith({QStringLiteral("--in-memory-api")}));
        QVERIFY(inMemory.debugModeEnabled());
        QVERIFY(inMemory.syncEnabled());
        // An explicit false must be told apart from a missing key, which would read as true for
        // this launch.
        defaults.app.setValue(QStringLiteral("syncEnabled"), false);
        QVERIFY(!inMemory.syncEnabled());
    }

    // Having no hot key is represented by the key's absence and not by an empty or null entry. The
    // setter notifies and reports on every call, whether it stores or removes.
    void hotKeyIsJsonAndNoneRemovesTheKey()
    {
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        QList<SideEffect> effects;
        prefs.setOnSideEffect([&](SideEffect effect) { effects.append(effect); });
        QSignalSpy changed(&prefs, &Preferences::quickEntryHotKeyChanged);

        // Already absent: still notifies and reports.
        prefs.setQuickEntryHotKey(std::nullopt);
        QVERIFY(!defaults.app.contains(QStringLiteral("quickEntryHotKey")));

        const HotKeyCombo combo{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                                QStringLiteral("Ctrl+Alt+T")};
        prefs.setQuickEntryHotKey(combo);
        QCOMPARE(prefs.quickEntryHotKey(), std::optional(combo));
        // The combination is held as bytes under a single key, so its parts can't get out of step
        // with each other.
        QVERIFY(defaults.app.dataValue(QStringLiteral("quickEntryHotKey")).has_value());

        // Valid JSON that lacks the other members of a combination. The getter must give no hot
        // key at all, not one with a key code and made-up modifiers.
        defaults.app.setValue(QStringLiteral("quickEntryHotKey"), QByteArray("{\"keyCode\":28}"));
        QCOMPARE(prefs.quickEntryHotKey(), std::nullopt);

        prefs.setQuickEntryHotKey(std::nullopt);
        QVERIFY(!defaults.app.contains(QStringLiteral("quickEntryHotKey")));
        // The three setter calls (none, a combination, none) each count once. The direct store
        // write in between adds neither a signal nor a side effect.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(effects, (QList<SideEffect>{SideEffect::hotKey, SideEffect::hotKey, SideEffect::hotKey}));
    }

    // A backup date is stored as the JSON text of a number of seconds, and clearing it removes the
    // key.
    void backupDatesAreJsonNumbers()
    {
        EphemeralDefaults defaults;
        Preferences prefs(launchWith({}));
        QCOMPARE(prefs.lastAutomaticBackupAt(), std::nullopt);
        // A fixed UTC moment on a whole second, so the expected number doesn't depend on the time
        // zone of the machine and has no fraction to lose.
        const QDateTime at(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);
        prefs.setLastAutomaticBackupAt(at);
        QCOMPARE(prefs.lastAutomaticBackupAt(), std::optional(at));
        // The cast makes the expected text a plain run of digits, with no decimal point or
        // exponent. The bytes must match exactly.
        QCOMPARE(defaults.app.dataValue(QStringLiteral("lastAutomaticBackupAt")),
                 std::optional(QByteArray::number(qint64(secondsSinceReferenceDate(at)))));
        prefs.setLastAutomaticBackupAt(std::nullopt);
        QVERIFY(!defaults.app.contains(QStringLiteral("lastAutomaticBackupAt")));

        // A string where JSON bytes belong reads as no date.
        defaults.app.setValue(QStringLiteral("lastAutomaticBackupFailedAt"), QStringLiteral("yesterday"));
        QCOMPARE(prefs.lastAutomaticBackupFailedAt(), std::nullopt);
    }

    // Stored scales are held to the range 0.85 to 1.35: 2.0 comes down to 1.35, 0.5 goes up to
    // 0.85, and 1.1 passes through unchanged.
    void legacyTextScaleIsClamped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << QVariant() << 1.0;
        QTest::newRow("too large") << QVariant(2.0) << 1.35;
        QTest::newRow("too small") << QVariant(0.5) << 0.85;
        QTest::newRow("in range") << QVariant(1.1) << 1.1;
        // Comparisons such as less-than are false for NaN, so checking the two bounds isn't enough
        // to catch it. It has to give the default 1.0.
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1.0;
    }
    void legacyTextScaleIsClamped()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        EphemeralDefaults defaults;
        if (stored.isValid())
            defaults.app.setValue(QStringLiteral("textScale"), stored);
        // Called without a Preferences object, so it reads the store directly. QCOMPARE allows
        // doubles a tiny relative difference, which suits values such as 1.35.
        QCOMPARE(Preferences::legacyTextScale(), expected);
    }
};

// The class is defined in a source file, so the generated moc code has to be included after it;
// without that the Q_OBJECT members would be undefined at link time.
TICKWELL_TEST(PreferencesAppWideTest)
#include "PreferencesAppWideTest.moc"
