/*
 * Pins down how small setting values convert to and from their stored form: enum raw values,
 * titles, the weekly schedule, hot key JSON, and backup interval and retention. The tests call the
 * conversion functions directly on literals and need no settings object or store. Small helpers
 * turn raw text, JSON text and schedules into values that can be compared, which lets one table
 * cover many enum types. Schedules and hot keys that decode are also encoded and decoded again,
 * and must come back equal.
 */
#include "TestRegistry.h"
#include "calendar/GoalMode.h"
#include "platform/LocalizedText.h"
#include "prefs/AppearancePreset.h"
#include "prefs/BackupInterval.h"
#include "prefs/BackupRetention.h"
#include "prefs/HotKeyCombo.h"
#include "prefs/IdleThreshold.h"
#include "prefs/MainWindowViewMode.h"
#include "prefs/MenuBarClickAction.h"
#include "prefs/NudgeCadence.h"
#include "prefs/NudgeScheduleMode.h"
#include "prefs/QuoteSource.h"
#include "prefs/SummaryMode.h"
#include "prefs/SyncProviderKind.h"
#include "prefs/TaskRestartBehavior.h"
#include "prefs/WeeklySchedule.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Raw text → raw text of the parsed case, or "" when it does not parse.
template <typename E>
QString roundTrip(const QString &raw)
{
    // Each instantiation has the same signature whatever the enum, so all of them fit the one
    // Parser column.
    const auto kase = enumFromRaw<E>(raw);
    return kase ? rawValue(*kase) : QString();
}

QJsonValue json(const char *text)
{
    // Malformed text, or JSON that is not an object, becomes an empty object here, so a typo in a
    // literal looks like missing keys to the decoder.
    return QJsonDocument::fromJson(text).object();
}

QList<int> weekdays(const WeeklySchedule &schedule)
{
    // Keeps the order of the schedule and does not sort, so comparisons also check the order.
    QList<int> list;
    for (const auto &day : schedule.days)
        list.append(day.weekday);
    return list;
}

} // namespace

using Parser = QString (*)(const QString &);
// QVariant, and with it a test data column, can hold the function pointer only once its type is
// declared to the meta-type system.
Q_DECLARE_METATYPE(Parser)

class SettingValueTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void textRawValues_data()
    {
        QTest::addColumn<Parser>("parse");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("goal weekly") << Parser(&roundTrip<GoalMode>) << "weekly"
                                     << "weekly";
        // Matching is exact: neither another case nor a trailing blank is forgiven.
        QTest::newRow("goal capitalised") << Parser(&roundTrip<GoalMode>) << "Weekly"
                                          << "";
        QTest::newRow("goal trailing blank") << Parser(&roundTrip<GoalMode>) << "weekly "
                                             << "";
        QTest::newRow("view mode Week") << Parser(&roundTrip<MainWindowViewMode>) << "Week"
                                        << "";
        QTest::newRow("view mode month") << Parser(&roundTrip<MainWindowViewMode>) << "month"
                                         << "month";
        QTest::newRow("click action") << Parser(&roundTrip<MenuBarClickAction>) << "dayViewPopover"
                                      << "dayViewPopover";
        QTest::newRow("restart") << Parser(&roundTrip<TaskRestartBehavior>) << "entryPanel"
                                 << "entryPanel";
        QTest::newRow("preset") << Parser(&roundTrip<AppearancePreset>) << "minimal"
                                << "minimal";
        QTest::newRow("quotes") << Parser(&roundTrip<QuoteSource>) << "supplemental"
                                << "supplemental";
        QTest::newRow("summary") << Parser(&roundTrip<SummaryMode>) << "todayLeft"
                                 << "todayLeft";
        QTest::newRow("nudge mode") << Parser(&roundTrip<NudgeScheduleMode>) << "goalWorkdays"
                                    << "goalWorkdays";
        QTest::newRow("provider") << Parser(&roundTrip<SyncProviderKind>) << "tevraServer"
                                  << "tevraServer";
        QTest::newRow("empty") << Parser(&roundTrip<SummaryMode>) << ""
                               << "";
    }
    void textRawValues()
    {
        QFETCH(Parser, parse);
        QFETCH(QString, raw);
        QFETCH(QString, parsed);
        QCOMPARE(parse(raw), parsed);
    }

    void integerRawValues()
    {
        // 45 belongs to neither type, and it is rejected rather than moved to the nearest case.
        QVERIFY(!enumFromRaw<IdleThreshold>(45));
        QVERIFY(!enumFromRaw<NudgeCadence>(45));
        // The same number names a case in both types, so a raw number has a meaning only together
        // with its enum.
        QCOMPARE(enumFromRaw<IdleThreshold>(60), std::optional(IdleThreshold::oneHour));
        QCOMPARE(enumFromRaw<NudgeCadence>(60), std::optional(NudgeCadence::hourly));
        // Raw values count minutes: one hour is 60, five hours 300.
        QCOMPARE(rawValue(IdleThreshold::fiveHours), 300);
    }

    void listingOrder()
    {
        // The first and last cases and the counts are fixed here, so adding, removing or moving a
        // case at either end has to be matched in this test.
        const auto modes = allCases<SummaryMode>();
        QCOMPARE(modes.size(), size_t(4));
        QCOMPARE(modes.front(), SummaryMode::workedGoal);
        QCOMPARE(modes.back(), SummaryMode::todayLeft);
        QCOMPARE(allCases<IdleThreshold>().size(), size_t(10));
    }

    void providerKindDecoding()
    {
        // A second spelling for the kind whose own raw value is tevraServer; stored values with
        // either text decode to the same case.
        QCOMPARE(decodeSyncProviderKind(QStringLiteral("synced")), SyncProviderKind::tevraServer);
        QCOMPARE(decodeSyncProviderKind(QStringLiteral("harvest")), SyncProviderKind::harvest);
        try {
            decodeSyncProviderKind(QStringLiteral("dropbox"));
            // Reached only when nothing was thrown; it records the failure and leaves the test.
            QFAIL("an unknown kind must not decode");
        } catch (const SyncProviderKindError &error) {
            // The message carries the rejected text, so the error has to keep it.
            QCOMPARE(error.localizedDescription(), QStringLiteral("Unknown sync provider: dropbox"));
        }
    }

    void titles()
    {
        // Several hours share one text with the number as its argument, while one hour has a text
        // of its own.
        QCOMPARE(title(IdleThreshold::twoHours),
                 localizedText(QStringLiteral("idle.threshold.hours"), {QStringLiteral("2")}));
        QCOMPARE(title(IdleThreshold::oneHour), localizedText(QStringLiteral("idle.threshold.one_hour")));
        // Written out rather than looked up, so this line holds only while the texts are English;
        // the comparisons through localizedText follow the language in use.
        QCOMPARE(title(IdleThreshold::fiveMinutes), QStringLiteral("5 minutes"));
        QCOMPARE(title(MenuBarClickAction::quickEntry),
                 localizedText(QStringLiteral("settings.general.menu_bar_click.quick_entry")));
        QCOMPARE(previousCommandTitle(MainWindowViewMode::week),
                 localizedText(QStringLiteral("commands.previous_week")));
        QCOMPARE(showCommandTitle(MainWindowViewMode::month),
                 localizedText(QStringLiteral("commands.show_month_view")));
    }

    void defaultSchedule()
    {
        const auto &schedule = WeeklySchedule::defaultSchedule();
        // Weekdays count from Sunday as 1, so 2 to 6 is Monday to Friday.
        QCOMPARE(weekdays(schedule), (QList<int>{2, 3, 4, 5, 6}));
        for (const auto &day : schedule.days)
            QCOMPARE(day.window, (ScheduleWindow{540, 1020}));
    }

    void setWindow_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QList<int>>("weekdays");
        // Days outside 1 to 7 change nothing, on either side of the range.
        QTest::newRow("weekday 0 ignored") << 0 << false << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("weekday 8 ignored") << 8 << false << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("clear Tuesday") << 3 << true << QList<int>{2, 4, 5, 6};
        // The list stays in ascending order: the new day is not simply appended.
        QTest::newRow("Sunday goes first") << 1 << false << QList<int>{1, 2, 3, 4, 5, 6};
        // A day already present gets the new window without a second entry; the window itself is
        // checked at the end of the test.
        QTest::newRow("replace Wednesday") << 4 << false << QList<int>{2, 3, 4, 5, 6};
    }
    void setWindow()
    {
        QFETCH(int, weekday);
        QFETCH(bool, clear);
        QFETCH(QList<int>, weekdays);
        // A copy, so the changes below do not reach the shared default schedule.
        WeeklySchedule schedule = WeeklySchedule::defaultSchedule();
        const ScheduleWindow window{480, 720};
        // No window means the day is taken out of the schedule.
        schedule.setWindow(clear ? std::nullopt : std::optional(window), weekday);
        // The leading colons pick the helper function; the fetched column of the same name hides
        // it here.
        QCOMPARE(::weekdays(schedule), weekdays);
        // Only rows that set a valid day have a window to look up. The comparison above has
        // already shown that the day is in the list, so the search finds it.
        if (!clear && weekday >= 1 && weekday <= 7) {
            const auto it = std::find_if(schedule.days.begin(), schedule.days.end(),
                                         [&](const auto &day) { return day.weekday == weekday; });
            QCOMPARE(it->window, window);
        }
    }

    void normalizedKeepsTheLastWindowPerDay()
    {
        const ScheduleWindow w1{1, 2}, w2{3, 4}, w3{5, 6}, w4{7, 8};
        // Day 9 is dropped as out of range, the later w3 wins over w2 for day 3, and day 2 moves
        // ahead of day 3.
        const auto schedule = WeeklySchedule::normalized({{9, w1}, {3, w2}, {3, w3}, {2, w4}});
        QCOMPARE(schedule.days, (QList<ScheduledWeekday>{{2, w4}, {3, w3}}));
    }

    void decodingKeepsTheStoredList()
    {
        const auto schedule =
            WeeklySchedule::fromJson(json(R"({"days":[{"weekday":9,"window":{"startMinutes":1,"endMinutes":2}}]})"));
        // Leaves the test on failure, so the dereferences below are reached only with a decoded
        // schedule.
        QVERIFY(schedule);
        // Unlike normalized, decoding does not drop the day outside 1 to 7.
        QCOMPARE(weekdays(*schedule), QList<int>{9});
        // One day without its window makes the whole schedule fail to decode, and so does a
        // missing list of days.
        QVERIFY(!WeeklySchedule::fromJson(json(R"({"days":[{"weekday":2}]})")));
        QVERIFY(!WeeklySchedule::fromJson(json(R"({})")));
        QCOMPARE(WeeklySchedule::fromJson(schedule->toJson()), schedule);
    }

    void scheduleWindowJsonKeys()
    {
        const QJsonObject object = ScheduleWindow{540, 1020}.toJson().toObject();
        // QJsonObject returns its keys sorted, hence the end before the start. These names are the
        // stored format; renaming one would make existing values unreadable.
        QCOMPARE(object.keys(), (QStringList{"endMinutes", "startMinutes"}));
    }

    void hotKeyJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("complete") << QByteArray(R"({"keyCode":28,"modifiers":6144,"display":"Ctrl+Alt+T"})") << true;
        QTest::newRow("unknown key ignored")
            << QByteArray(R"({"keyCode":28,"modifiers":6144,"display":"x","extra":1})") << true;
        QTest::newRow("missing display") << QByteArray(R"({"keyCode":28,"modifiers":6144})") << false;
        QTest::newRow("text key code") << QByteArray(R"({"keyCode":"28","modifiers":6144,"display":"x"})") << false;
        // The key code must be a whole number from 0 to 4294967295, the unsigned 32-bit range.
        // Anything outside it fails instead of wrapping: 4294967296 would otherwise become 0.
        QTest::newRow("negative") << QByteArray(R"({"keyCode":-1,"modifiers":6144,"display":"x"})") << false;
        QTest::newRow("beyond 32 bits") << QByteArray(R"({"keyCode":4294967296,"modifiers":6144,"display":"x"})")
                                        << false;
        QTest::newRow("largest 32 bits") << QByteArray(R"({"keyCode":4294967295,"modifiers":6144,"display":"x"})")
                                         << true;
        QTest::newRow("2^64") << QByteArray(R"({"keyCode":18446744073709551616,"modifiers":6144,"display":"x"})")
                              << false;
        QTest::newRow("fraction") << QByteArray(R"({"keyCode":2.5,"modifiers":6144,"display":"x"})") << false;
    }
    void hotKeyJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, decodes);
        const auto combo = HotKeyCombo::fromJson(json(text.constData()));
        QCOMPARE(combo.has_value(), decodes);
        // Rows that fail to decode have nothing to encode again.
        if (combo)
            QCOMPARE(HotKeyCombo::fromJson(combo->toJson()), combo);
    }

    void hotKeyEqualityIncludesDisplay()
    {
        const HotKeyCombo a{28, HotKeyCombo::controlModifier, QStringLiteral("Ctrl+T")};
        HotKeyCombo b = a;
        // Same key and modifiers, other text: equality covers the display text, so a change in how
        // it is written counts as a change of the hot key.
        b.display = QStringLiteral("ctrl+t");
        QVERIFY(a != b);
    }

    void intervalAndRetentionSettings()
    {
        // An absent value, an unknown one and one in the wrong case all fall back to daily.
        QCOMPARE(backupIntervalFromStored(std::nullopt), BackupInterval::daily);
        QCOMPARE(backupIntervalFromStored(QStringLiteral("weekly")), BackupInterval::daily);
        QCOMPARE(backupIntervalFromStored(QStringLiteral("Hourly")), BackupInterval::daily);
        QCOMPARE(backupIntervalFromStored(QStringLiteral("every3Hours")), BackupInterval::every3Hours);
        QCOMPARE(backupIntervalSeconds(BackupInterval::every15Minutes), 900);
        QCOMPARE(backupIntervalSeconds(BackupInterval::daily), 86400);
        // An unknown retention falls back to a week.
        QCOMPARE(backupRetentionFromStored(QStringLiteral("fortnight")), BackupRetention::week);
        QCOMPARE(backupRetentionFromStored(QStringLiteral("year")), BackupRetention::year);
        // Ages are in seconds with fixed lengths: 7, 30 and 365 days of 86400 each, regardless of
        // the calendar.
        QCOMPARE(backupRetentionMaxAge(BackupRetention::week), 604800);
        QCOMPARE(backupRetentionMaxAge(BackupRetention::month), 2592000);
        QCOMPARE(backupRetentionMaxAge(BackupRetention::year), 31536000);
        // Unlimited gives no age at all, so callers have to test for a value before comparing.
        QVERIFY(!backupRetentionMaxAge(BackupRetention::unlimited));
    }
};

TICKWELL_TEST(SettingValueTypesTest)
#include "SettingValueTypesTest.moc"
