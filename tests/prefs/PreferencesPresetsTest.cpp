/*
 * Exercises the settings object's bulk operations: applying presets, resetting groups of settings,
 * migrating and editing the onboarded list, adjusting the weekly goal and picking accent colours.
 * Each test builds its own Fixture, so no state passes from one test to the next. A test sets up
 * values through setters or raw keys, runs an operation, then reads the result back through
 * getters, the store or the recorded callbacks. Where callbacks are counted after a setup that may
 * raise some, the record is cleared just before the operation. A slot ending in _data supplies
 * rows to the slot of the same name, which runs once per row.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"

#include <QSignalSpy>
#include <QTest>

using SideEffect = Preferences::SideEffect;

namespace {

// Profile A sorts after profile B (c0… against a0…), so a list in sorted order reads B, A and can
// be told from one in the given order A, B.
const QUuid profileA = QUuid::fromString(QStringLiteral("{c0000000-0000-4000-8000-00000000000a}"));
const QUuid profileB = QUuid::fromString(QStringLiteral("{a0000000-0000-4000-8000-00000000000b}"));

// The member order matters: defaults is built before prefs and destroyed after it, so the store is
// in place for the whole life of the settings object.
struct Fixture {
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    // Kept in the order reported and with repeats, since the reset tests compare the exact
    // sequence.
    QList<SideEffect> effects;
    // Counts requests to write per-profile settings back.
    int writeBacks = 0;

    Fixture()
    {
        // Both callbacks capture this, so a Fixture has to stay where it was built; a copied or
        // moved one would still report into the old object. They are set after prefs is
        // constructed, so nothing from construction itself is recorded.
        prefs.setOnSideEffect([this](SideEffect effect) { effects.append(effect); });
        prefs.setOnPerProfileChange([this] { ++writeBacks; });
    }
};

} // namespace

class PreferencesPresetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Columns are fetched by name and exact type in the test below, so a renamed or retyped column
    // has to change in both places.
    void appearancePresets_data()
    {
        QTest::addColumn<AppearancePreset>("preset");
        QTest::addColumn<RowSpacing>("spacing");
        // compactRows, showProjectColors, showDeficitDots, showRelogButton, accentHeader, accentWeekStrip,
        // showDayInHeader
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("standard") << AppearancePreset::standard << RowSpacing::normal
                                  << QList<bool>{false, true, true, true, true, true, true};
        QTest::newRow("balanced") << AppearancePreset::balanced << RowSpacing::normal
                                  << QList<bool>{true, true, true, false, true, false, true};
        QTest::newRow("minimal") << AppearancePreset::minimal << RowSpacing::tight
                                 << QList<bool>{true, false, false, false, false, false, false};
    }
    void appearancePresets()
    {
        QFETCH(AppearancePreset, preset);
        QFETCH(RowSpacing, spacing);
        QFETCH(QList<bool>, flags);
        Fixture f;
        // No row expects larger text or loose spacing, so the test passes only if the preset
        // assigns both itself.
        f.prefs.setListTextSize(ListTextSize::larger);
        f.prefs.setRowSpacing(RowSpacing::loose);
        // Dropped here so that the count at the end covers the preset alone and not the setup.
        f.writeBacks = 0;
        f.prefs.applyAppearancePreset(preset);
        // Read after the single settings were assigned: assigning them must not leave the preset
        // on another value.
        QCOMPARE(f.prefs.appearancePreset(), preset);
        QCOMPARE(f.prefs.listTextSize(), ListTextSize::normal);
        QCOMPARE(f.prefs.rowSpacing(), spacing);
        // Same order as the flags column; a mismatch is reported by index, which then names the
        // flag.
        const QList<bool> actual{f.prefs.compactRows(),     f.prefs.showProjectColors(), f.prefs.showDeficitDots(),
                                 f.prefs.showRelogButton(), f.prefs.accentHeader(),      f.prefs.accentWeekStrip(),
                                 f.prefs.showDayInHeader()};
        QCOMPARE(actual, flags);
        // accentHeader is the profile's: its assignment asks for a write-back.
        QCOMPARE(f.writeBacks, 1);
    }

    void customAppearancePresetOnlyStoresThePreset()
    {
        Fixture f;
        f.prefs.setRowSpacing(RowSpacing::loose);
        f.prefs.applyAppearancePreset(AppearancePreset::custom);
        // Compares the stored keys rather than the getters: a setting written with its default
        // value would look unchanged through a getter but would show up here. The rowSpacing key
        // comes from the setup, the other from applying the preset.
        QCOMPARE(f.defaults.app.keys(),
                 (QStringList{QStringLiteral("appearancePreset"), QStringLiteral("rowSpacing")}));
        QCOMPARE(f.prefs.rowSpacing(), RowSpacing::loose);
        QCOMPARE(f.writeBacks, 0);
    }

    // An empty custom text stands for no custom colour.
    void themePresets_data()
    {
        QTest::addColumn<ThemePreset>("preset");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<ThemeFont>("font");
        QTest::addColumn<bool>("accentHeader");
        QTest::newRow("system") << ThemePreset::system << AppAppearance::light << ThemeAccent::blue << ""
                                << ThemeFont::system << true;
        QTest::newRow("tarnel") << ThemePreset::tarnel << AppAppearance::themedDark << ThemeAccent::forest << ""
                                << ThemeFont::recursive << false;
        QTest::newRow("ostrin") << ThemePreset::ostrin << AppAppearance::light << ThemeAccent::navy << ""
                                << ThemeFont::system << true;
        // The one row with a custom colour: the named accent is still navy beside it, so both are
        // checked separately.
        QTest::newRow("vantle") << ThemePreset::vantle << AppAppearance::light << ThemeAccent::navy << "#197593"
                                << ThemeFont::system << true;
    }
    void themePresets()
    {
        QFETCH(ThemePreset, preset);
        QFETCH(AppAppearance, appearance);
        QFETCH(ThemeAccent, accent);
        QFETCH(QString, custom);
        QFETCH(ThemeFont, font);
        QFETCH(bool, accentHeader);
        Fixture f;
        // White and monospaced match no row, so a preset has to clear or replace the custom colour
        // and set the font to pass.
        f.prefs.setCustomAccentHex(QStringLiteral("#FFFFFF"));
        f.prefs.setFontChoice(ThemeFont::monospaced);
        f.prefs.applyThemePreset(preset);
        QCOMPARE(f.prefs.appearance(), appearance);
        QCOMPARE(f.prefs.accentChoice(), accent);
        QCOMPARE(f.prefs.customAccentHex().value_or(QString()), custom);
        QCOMPARE(f.prefs.fontChoice(), font);
        QCOMPARE(f.prefs.accentHeader(), accentHeader);
    }

    void resetAppearanceSettings()
    {
        Fixture f;
        f.prefs.setAppearancePreset(AppearancePreset::minimal);
        f.prefs.setCompactRows(true);
        f.prefs.setMainWindowViewMode(MainWindowViewMode::month);
        f.prefs.setQuoteSource(QuoteSource::supplemental);
        f.prefs.setMenuBarBold(true);
        f.prefs.setMenuBarTimeDisplay(MenuBarTimeDisplay::none);
        f.prefs.setSummaryMode(SummaryMode::weekLeft);
        // The setters above may report effects of their own; only those of the reset should
        // remain.
        f.effects.clear();
        f.prefs.resetAppearanceSettings();
        // The reset ends on custom, not on standard.
        QCOMPARE(f.prefs.appearancePreset(), AppearancePreset::custom);
        QVERIFY(!f.prefs.compactRows());
        QCOMPARE(f.prefs.mainWindowViewMode(), MainWindowViewMode::day);
        QCOMPARE(f.prefs.quoteSource(), QuoteSource::all);
        QVERIFY(!f.prefs.menuBarBold());
        // Not part of either reset.
        QCOMPARE(f.prefs.menuBarTimeDisplay(), MenuBarTimeDisplay::none);
        QCOMPARE(f.prefs.summaryMode(), SummaryMode::weekLeft);
        // Exactly one effect for the whole reset, although several settings change; a second pulse
        // fails here.
        QCOMPARE(f.effects, QList<SideEffect>{SideEffect::pulse});
    }

    void resetGeneralSettings()
    {
        Fixture f;
        f.prefs.setQuickEntryHotKey(HotKeyCombo{28, HotKeyCombo::controlModifier, QStringLiteral("Ctrl+T")});
        f.prefs.setTaskRestartBehavior(TaskRestartBehavior::entryPanel);
        f.prefs.setIdleThreshold(IdleThreshold::oneHour);
        f.prefs.setWfhAutoDetect(true);
        f.prefs.setOfficeSSIDs({QStringLiteral("Office")});
        f.prefs.setMenuBarClickAction(MenuBarClickAction::quickEntry);
        f.prefs.setSyncEnabled(false);
        f.prefs.setMenuBarOnly(true);
        f.effects.clear();
        f.prefs.resetGeneralSettings();
        QCOMPARE(f.prefs.quickEntryHotKey(), std::nullopt);
        // The key is removed from the store, not kept with an empty value.
        QVERIFY(!f.defaults.app.contains(QStringLiteral("quickEntryHotKey")));
        QCOMPARE(f.prefs.taskRestartBehavior(), TaskRestartBehavior::immediately);
        QCOMPARE(f.prefs.idleThreshold(), IdleThreshold::fifteenMinutes);
        // Never touched by the setup, so this checks that tracking is on after the reset while
        // auto-detection goes off.
        QVERIFY(f.prefs.wfhTrackingEnabled());
        QVERIFY(!f.prefs.wfhAutoDetect());
        QVERIFY(f.prefs.officeSSIDs().isEmpty());
        QCOMPARE(f.prefs.menuBarClickAction(), MenuBarClickAction::statusMenu);
        // Sync and menu-bar-only keep the values given in the setup, so this reset leaves both
        // alone.
        QVERIFY(!f.prefs.syncEnabled());
        QVERIFY(f.prefs.menuBarOnly());
        // The sequence counts: the hot key first, idle twice, auto-detection last. Reordering the
        // assignments inside the reset, or merging the two idle reports, changes this list.
        QCOMPARE(f.effects, (QList<SideEffect>{SideEffect::hotKey, SideEffect::idle, SideEffect::idle,
                                               SideEffect::wfhAutoDetect}));
    }

    void migrateOnboardedProfiles_data()
    {
        // A QVariant column lets a row tell an absent list (invalid variant) from a stored empty
        // one.
        QTest::addColumn<QVariant>("storedList");
        QTest::addColumn<bool>("hasOnboarded");
        QTest::addColumn<QStringList>("expected");
        // Given order, which is not the sorted order, so migration is seen to keep the order of
        // its argument.
        const QStringList both{uuidUpper(profileA), uuidUpper(profileB)};
        QTest::newRow("absent, onboarded: all in given order") << QVariant() << true << both;
        QTest::newRow("absent, not onboarded") << QVariant() << false << QStringList{};
        // A stored list counts as migrated even when empty: the onboarded flag no longer fills it.
        QTest::newRow("empty list stays") << QVariant(QStringList{}) << true << QStringList{};
    }
    void migrateOnboardedProfiles()
    {
        QFETCH(QVariant, storedList);
        QFETCH(bool, hasOnboarded);
        QFETCH(QStringList, expected);
        Fixture f;
        // An absent list is set up by writing nothing at all.
        if (storedList.isValid())
            f.defaults.app.setValue(QStringLiteral("onboardedProfileIDs"), storedList);
        f.defaults.app.setValue(QStringLiteral("hasOnboarded"), hasOnboarded);
        f.prefs.migrateOnboardedProfiles({profileA, profileB});
        QCOMPARE(f.prefs.onboardedProfileIDs(), expected);
        // Holds for the row that is not onboarded too: an empty list is stored, and by the last
        // row such a list is left as it is by a later migration.
        QVERIFY(f.defaults.app.contains(QStringLiteral("onboardedProfileIDs")));
    }

    void markingAndUnmarking()
    {
        Fixture f;
        // One number among texts makes the whole list unreadable.
        f.defaults.app.setValue(QStringLiteral("onboardedProfileIDs"), QVariantList{uuidUpper(profileB), 7});
        QVERIFY(f.prefs.onboardedProfileIDs().isEmpty());
        // Marking starts from the unreadable list as if it were empty, so the profile B text
        // inside it is lost and only A remains.
        f.prefs.markProfileOnboarded(profileA);
        QCOMPARE(f.prefs.onboardedProfileIDs(), QStringList{uuidUpper(profileA)});
        QVERIFY(f.prefs.hasOnboarded());

        // Marking twice adds one entry, and the list comes back sorted, with B before A although A
        // was marked first.
        f.prefs.markProfileOnboarded(profileB);
        f.prefs.markProfileOnboarded(profileB);
        QCOMPARE(f.prefs.onboardedProfileIDs(), (QStringList{uuidUpper(profileB), uuidUpper(profileA)}));

        // The second call finds nothing to remove and leaves the list as it is.
        f.prefs.unmarkProfileOnboarded(profileB);
        f.prefs.unmarkProfileOnboarded(profileB);
        QCOMPARE(f.prefs.onboardedProfileIDs(), QStringList{uuidUpper(profileA)});
        QVERIFY(f.prefs.hasOnboarded());
    }

    void unmarkingRewritesTheListSorted()
    {
        Fixture f;
        // Stored unsorted on purpose, A before B.
        f.defaults.app.setValue(QStringLiteral("onboardedProfileIDs"),
                                QStringList{uuidUpper(profileA), uuidUpper(profileB)});
        QSignalSpy changed(&f.prefs, &Preferences::onboardedProfileIDsChanged);
        // A fresh id is not in the list, so nothing is removed; the list is still written back
        // sorted and the change signalled once.
        f.prefs.unmarkProfileOnboarded(QUuid::createUuid());
        QCOMPARE(f.defaults.app.stringListValue(QStringLiteral("onboardedProfileIDs")),
                 std::optional(QStringList{uuidUpper(profileB), uuidUpper(profileA)}));
        QCOMPARE(changed.count(), 1);
    }

    // The goal is in hours and the delta in minutes. The limits of 1 and 80 hours apply to the
    // result.
    void adjustWeeklyGoalHours_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("expected");
        QTest::newRow("clamped at 80 h") << 79.5 << 60 << 80.0;
        QTest::newRow("clamped at 1 h") << 0.5 << -60 << 1.0;
        QTest::newRow("quarter step") << 38.25 << 15 << 38.5;
        // The start is about 2280.5 minutes; with a delta of 0 it still rounds to whole minutes,
        // here up to 2281.
        QTest::newRow("rounds half away from zero") << 38.0 + 0.5 / 60 << 0 << 38.0 + 1.0 / 60;
        // 500 h less 15 minutes is 499.75 h, then limited to 80. Limiting the start first would
        // give 79.75.
        QTest::newRow("far beyond") << 500.0 << -15 << 80.0;
        // The start counts as zero: 0 h plus 90 minutes is 1.5 h. Starting from the lower limit
        // would give 2.5.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 90 << 1.5;
    }
    void adjustWeeklyGoalHours()
    {
        QFETCH(double, from);
        QFETCH(int, delta);
        QFETCH(double, expected);
        Fixture f;
        f.prefs.setWeeklyGoalHours(from);
        f.writeBacks = 0;
        f.prefs.adjustWeeklyGoalHours(delta);
        // QCOMPARE compares doubles with a small relative tolerance, which the minute fractions
        // need.
        QCOMPARE(f.prefs.weeklyGoalHours(), expected);
        QCOMPARE(f.writeBacks, 1);
    }

    void dailyGoalAndGoalSettings()
    {
        Fixture f;
        f.prefs.setWeeklyGoalHours(40);
        // With no work days the daily goal is 0 instead of a division by zero; with four it is 40
        // / 4 = 10.
        f.prefs.setWorkDaysPerWeek(0);
        QCOMPARE(f.prefs.dailyGoalHours(), 0.0);
        f.prefs.setWorkDaysPerWeek(4);
        QCOMPARE(f.prefs.dailyGoalHours(), 10.0);
        f.prefs.setGoalMode(GoalMode::weekly);
        f.prefs.setWeeklyOnlyWorkedDays(false);
        f.prefs.setBreakAllowanceMinutes(45);
        f.prefs.setUsualStartMinutes(480);
        // The break allowance is set in minutes but handed on in seconds, 45 * 60 = 2700, while
        // the usual start stays in minutes.
        QCOMPARE(f.prefs.goalSettings(), (GoalMath::Settings{GoalMode::weekly, 40, 4, false, 2700, 480}));
    }

    void onAccentColor_data()
    {
        QTest::addColumn<QString>("custom");
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<QColor>("expected");
        // Navy alone would give white text, so black shows that the custom colour decides.
        QTest::newRow("white custom") << "#FFFFFF" << ThemeAccent::navy << QColor(Qt::black);
        QTest::newRow("black custom") << "#000000" << ThemeAccent::navy << QColor(Qt::white);
        QTest::newRow("no custom, light accent") << "" << ThemeAccent::mint << QColor(Qt::white);
        // Every accent of the palette is dark enough for white text.
        QTest::newRow("unparsable custom, orange accent") << "#GGGGGG" << ThemeAccent::orange << QColor(Qt::white);
        // For greys the switch lies between the two rows here: channel value 200 gets black text,
        // 119 gets white.
        QTest::newRow("light grey custom") << "#C8C8C8" << ThemeAccent::navy << QColor(Qt::black);
        QTest::newRow("mid grey custom") << "#777777" << ThemeAccent::navy << QColor(Qt::white);
    }
    void onAccentColor()
    {
        QFETCH(QString, custom);
        QFETCH(ThemeAccent, accent);
        QFETCH(QColor, expected);
        Fixture f;
        f.prefs.setAccentChoice(accent);
        // Rows without a custom colour leave it unset rather than setting an empty text.
        if (!custom.isEmpty())
            f.prefs.setCustomAccentHex(custom);
        QCOMPARE(f.prefs.onAccentColor(), expected);
    }

    void accentColorPrefersAParsableCustomColour()
    {
        Fixture f;
        f.prefs.setAccentChoice(ThemeAccent::red);
        QCOMPARE(f.prefs.accentColor(), color(ThemeAccent::red));
        f.prefs.setCustomAccentHex(QStringLiteral("#197593"));
        QCOMPARE(f.prefs.accentColor(), QColor(0x19, 0x75, 0x93));
        // Four digits do not parse. The result is the named accent, not the earlier valid custom
        // colour, so the bad text has replaced that one.
        f.prefs.setCustomAccentHex(QStringLiteral("#1975"));
        QCOMPARE(f.prefs.accentColor(), color(ThemeAccent::red));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this source file.
TICKWELL_TEST(PreferencesPresetsTest)
#include "PreferencesPresetsTest.moc"
