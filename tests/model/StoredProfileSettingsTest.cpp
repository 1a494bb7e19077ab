/*
 * Checks the settings record of a profile: its defaults, its way through the store, and the typed
 * getters over raw values. The getters interpret a value on reading, so an unknown text, an odd
 * number or unreadable JSON gives a fallback or an absent value instead of an error. The raw nudge
 * window and schedule are shown to stay as they were set. The last test covers DayOffMigration,
 * which fills in missing lengths of days off.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/DayOffMigration.h"
#include "model/StoredDayOff.h"
#include "model/StoredProfileSettings.h"

#include <QTest>

class StoredProfileSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void newRecordHoldsTheDefaults()
    {
        const QUuid id = QUuid::createUuid();
        auto s = StoredProfileSettings::init(id);
        QCOMPARE(s->id(), id);
        QCOMPARE(s->goalModeRaw(), QStringLiteral("none"));
        QCOMPARE(s->weeklyGoalHours(), 38.0);
        QCOMPARE(s->workDaysPerWeek(), 5);
        QVERIFY(s->weeklyOnlyWorkedDays());
        QCOMPARE(s->hiddenWeekdays(), (QList<int>{1, 7}));
        QCOMPARE(s->breakAllowanceMinutes(), 30);
        // Minutes from midnight: 540 is 09:00, and the 1020 in the window below is 17:00.
        QCOMPARE(s->usualStartMinutes(), 540);
        QCOMPARE(s->weekViewStartHour(), 8);
        QCOMPARE(s->weekViewEndHour(), 18);
        QVERIFY(s->wfhTrackingEnabled());
        QVERIFY(!s->wfhAutoDetect());
        QVERIFY(s->officeSSIDs().isEmpty());
        QCOMPARE(s->syncIntervalMinutes(), 30);
        QVERIFY(!s->nudgesEnabled());
        QCOMPARE(s->nudgeCadenceMinutes(), 15);
        QCOMPARE(s->nudgeScheduleModeRaw(), QStringLiteral("goalWorkdays"));
        // No schedule is stored in a new record; nudgeCustomSchedule() below supplies the default
        // on reading.
        QCOMPARE(s->nudgeCustomScheduleData(), std::nullopt);
        QCOMPARE(s->themeAppearanceRaw(), std::nullopt);
        QCOMPARE(s->themeAccentRaw(), std::nullopt);
        QCOMPARE(s->themeFontRaw(), std::nullopt);
        QCOMPARE(s->themeTextScale(), std::nullopt);
        QCOMPARE(s->themeAccentHeader(), std::nullopt);
        QCOMPARE(s->nudgeCustomSchedule(), WeeklySchedule::defaultSchedule());
        QCOMPARE(s->nudgeGlobalWindow(), (ScheduleWindow{540, 1020}));
    }

    void survivesTheStore()
    {
        StoreFixture f;
        auto s = StoredProfileSettings::init(QUuid::createUuid());
        s->setHiddenWeekdays({1, 4, 7});
        // The quotes in the second name check that the list is escaped properly when stored.
        s->setOfficeSSIDs({QStringLiteral("Office"), QStringLiteral("Guest \"5G\"")});
        s->setThemeTextScale(1.25);
        // false must come back as false and not as the absent value that a new record has.
        s->setThemeAccentHeader(false);
        WeeklySchedule schedule;
        schedule.setWindow(ScheduleWindow{480, 720}, 3);
        s->setNudgeCustomSchedule(schedule);
        f.context.insert(s);
        f.context.save();
        // A separate context reads the record back from the store; looking at s again would just
        // show the object in memory.
        auto stored = f.container->makeReadOnlyContext()->fetch<StoredProfileSettings>(
            FetchDescriptor(field("id") == s->id(), {}, 1));
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored.front()->hiddenWeekdays(), (QList<int>{1, 4, 7}));
        QCOMPARE(stored.front()->officeSSIDs(), s->officeSSIDs());
        QCOMPARE(stored.front()->themeTextScale(), std::optional<double>(1.25));
        QCOMPARE(stored.front()->themeAccentHeader(), std::optional<bool>(false));
        QCOMPARE(stored.front()->nudgeCustomSchedule(), schedule);
    }

    void cadence_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<NudgeCadence>("cadence");
        // 45 is not rounded to a neighbour: like 0, it has no cadence of its own and falls back to
        // fifteen minutes.
        QTest::newRow("45") << 45 << NudgeCadence::fifteenMinutes;
        QTest::newRow("0") << 0 << NudgeCadence::fifteenMinutes;
        QTest::newRow("30") << 30 << NudgeCadence::thirtyMinutes;
        QTest::newRow("60") << 60 << NudgeCadence::hourly;
    }
    void cadence()
    {
        QFETCH(int, minutes);
        QFETCH(NudgeCadence, cadence);
        auto s = StoredProfileSettings::init(QUuid::createUuid());
        s->setNudgeCadenceMinutes(minutes);
        QCOMPARE(s->nudgeCadence(), cadence);
    }

    void rawTextsReadExactly()
    {
        auto s = StoredProfileSettings::init(QUuid::createUuid());
        s->setGoalModeRaw(QStringLiteral("Weekly"));
        // The case must match: Weekly is not weekly, so the getter falls back to none.
        QCOMPARE(s->goalMode(), GoalMode::none);
        s->setGoalModeRaw(QStringLiteral("weekly"));
        QCOMPARE(s->goalMode(), GoalMode::weekly);
        s->setNudgeScheduleModeRaw(QStringLiteral("Custom"));
        QCOMPARE(s->nudgeScheduleMode(), NudgeScheduleMode::goalWorkdays);
        s->setNudgeScheduleModeRaw(QStringLiteral("custom"));
        QCOMPARE(s->nudgeScheduleMode(), NudgeScheduleMode::custom);
        s->setThemeAccentRaw(QStringLiteral("#12AB34"));
        // Theme texts that are not known read as absent, where goal mode and schedule mode have a
        // fallback value.
        QCOMPARE(s->themeAccent(), std::nullopt);
        s->setThemeAccentRaw(QStringLiteral("graphite"));
        QCOMPARE(s->themeAccent(), std::optional<ThemeAccent>(ThemeAccent::graphite));
        s->setThemeAppearanceRaw(QStringLiteral("dark"));
        // The stored text is systemDark, not the enumerator's name; changing it would make saved
        // settings unreadable.
        QCOMPARE(s->themeAppearance(), std::nullopt);
        s->setThemeAppearanceRaw(QStringLiteral("systemDark"));
        QCOMPARE(s->themeAppearance(), std::optional<AppAppearance>(AppAppearance::dark));
        s->setThemeFontRaw(QStringLiteral("atkinson"));
        QCOMPARE(s->themeFont(), std::optional<ThemeFont>(ThemeFont::atkinson));
    }

    void globalWindowIsClampedOnReading_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("readStart");
        QTest::addColumn<int>("readEnd");
        // The start is limited to 0..1438 and then the end to start + 1..1439, so the window is at
        // least a minute long and ends within the day. For 1500 and 0 the start becomes 1438 and
        // the end is raised to 1439.
        QTest::newRow("both out") << -30 << 5000 << 0 << 1439;
        QTest::newRow("start too late") << 1500 << 0 << 1438 << 1439;
        QTest::newRow("equal") << 600 << 600 << 600 << 601;
        QTest::newRow("reversed") << 600 << 300 << 600 << 601;
    }
    void globalWindowIsClampedOnReading()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, readStart);
        QFETCH(int, readEnd);
        auto s = StoredProfileSettings::init(QUuid::createUuid());
        s->setNudgeGlobalWindow({start, end});
        // The setter does not clamp: the raw numbers stay as given, and just the combined window
        // is corrected.
        QCOMPARE(s->nudgeGlobalStartMinutes(), start);
        QCOMPARE(s->nudgeGlobalEndMinutes(), end);
        QCOMPARE(s->nudgeGlobalWindow(), (ScheduleWindow{readStart, readEnd}));
    }

    void unreadableScheduleReadsAsDefaultAndStays()
    {
        auto s = StoredProfileSettings::init(QUuid::createUuid());
        // Valid JSON, but days is a text, so no schedule can be built from it.
        s->setNudgeCustomScheduleData(QByteArray("{\"days\":\"nope\"}"));
        QCOMPARE(s->nudgeCustomSchedule(), WeeklySchedule::defaultSchedule());
        // Reading must not replace the stored bytes with the default.
        QCOMPARE(s->nudgeCustomScheduleData(), std::optional<QByteArray>(QByteArray("{\"days\":\"nope\"}")));
    }

    void dayOffMigrationFillsMissingSeconds()
    {
        StoreFixture f;
        auto missing = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), std::nullopt);
        auto given = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-03-05"), 100);
        f.context.insert(missing);
        f.context.insert(given);
        f.context.save();
        DayOffMigration::fillMissingSecondsOff(f.context, 27359.5);
        // 27359.5 is rounded to a whole second, while a length that was already given is left
        // alone.
        QCOMPARE(missing->secondsOff(), std::optional<qint64>(27360));
        QCOMPARE(given->secondsOff(), std::optional<qint64>(100));
        // Emptied again so that the migration has something to fill; a negative length is raised
        // to 0.
        missing->setSecondsOff(std::nullopt);
        DayOffMigration::fillMissingSecondsOff(f.context, -5);
        QCOMPARE(missing->secondsOff(), std::optional<qint64>(0));
    }
};

TICKWELL_TEST(StoredProfileSettingsTest)
#include "StoredProfileSettingsTest.moc"
