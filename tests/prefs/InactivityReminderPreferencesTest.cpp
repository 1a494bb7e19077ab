/*
 * Exercises the per-profile inactivity reminder settings and the separate list of scheduled
 * reminders, both kept as JSON in the defaults store. A reminder works on the profile last given
 * to load(); its setters then save that profile's record and report through two callbacks, one for
 * enabled and one for the schedule. The tests set values, then compare the getters, the stored
 * JSON and the recorded callbacks. EphemeralDefaults is created before the reminder, which is
 * handed no store itself but whose writes appear in defaults.app.
 */
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "prefs/AppDefaults.h"
#include "prefs/InactivityReminderPreferences.h"
#include "prefs/ScheduledInactivityReminder.h"
#include "time/JsonDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Written in lower case with several hex letters, so that the key test can tell an upper-cased
// UUID from an unchanged one.
const QUuid profileA = QUuid::fromString(QStringLiteral("{6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c}"));
const QUuid profileB = QUuid::fromString(QStringLiteral("{00000000-1111-4222-8333-444444444444}"));

// QTest turns a streamed string literal into a QString, which would not match the QByteArray
// column, so the literal is converted first.
QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Gives an empty object both when there is no record and when the bytes are not a JSON object. A
// failed contains() on the result therefore does not prove that a record exists.
QJsonObject storedObject(const MemoryDefaults &defaults, const QUuid &profile)
{
    const auto data = defaults.dataValue(InactivityReminderPreferences::storageKey(profile));
    return data ? QJsonDocument::fromJson(*data).object() : QJsonObject{};
}

// Records the callbacks in the order they come.
struct CallbackLog {
    // Keeps the values and not just a count, so that a test can also see which state was reported.
    QList<bool> enabledChanges;
    int scheduleChanges = 0;

    // The callbacks hold a pointer to this log, so it must stay in place while the reminder can
    // still call them. Installed before load(), the log also records the false that loading
    // reports; installed afterwards, it starts empty.
    void install(InactivityReminderPreferences &reminder)
    {
        reminder.setOnEnabledChange([this](bool on) { enabledChanges.append(on); });
        reminder.setOnScheduleChange([this] { ++scheduleChanges; });
    }
};

} // namespace

class InactivityReminderPreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // QUuid's own text form is lower case with braces; the key has neither.
    void keyUsesTheUpperCaseUuid()
    {
        QCOMPARE(InactivityReminderPreferences::storageKey(profileA),
                 QStringLiteral("inactivityReminder.6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C"));
    }

    void loadingWithoutARecordGivesInitialValuesAndWritesNothing()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        CallbackLog log;
        log.install(reminder);
        reminder.load(profileA);
        QCOMPARE(reminder.profileID(), std::optional(profileA));
        QVERIFY(!reminder.enabled());
        QCOMPARE(reminder.minutes(), 600);
        QCOMPARE(reminder.lastReminderDay(), std::nullopt);
        QVERIFY(!reminder.notifyWhileClosed());
        QVERIFY(!reminder.loading());
        QVERIFY(defaults.app.keys().isEmpty());
        // Loading reports false once even when nothing was stored, but reports no schedule change.
        QCOMPARE(log.enabledChanges, QList<bool>{false});
        QCOMPARE(log.scheduleChanges, 0);
    }

    // A record needs both enabled and minutes with the right types; otherwise all of it is dropped
    // and the initial values apply. Minutes run from 0 to 1439, the last minute of a day. A number
    // outside that range is replaced by 600 while the rest of the record is kept, so the "1440"
    // row is still enabled.
    void loadReadsTheRecord_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<bool>("notify");
        QTest::newRow("full") << json(
            R"({"enabled":true,"minutes":540,"lastReminderDay":"2026-03-01","notifyWhileClosed":true})")
                              << true << 540 << "2026-03-01" << true;
        QTest::newRow("no notify key") << json(R"({"enabled":true,"minutes":0})") << true << 0 << "" << false;
        QTest::newRow("last minute") << json(R"({"enabled":false,"minutes":1439})") << false << 1439 << "" << false;
        QTest::newRow("1440") << json(R"({"enabled":true,"minutes":1440})") << true << 600 << "" << false;
        QTest::newRow("negative") << json(R"({"enabled":true,"minutes":-5})") << true << 600 << "" << false;
        // The stored true is lost here because the missing minutes make the whole record unusable.
        QTest::newRow("no minutes") << json(R"({"enabled":true})") << false << 600 << "" << false;
        QTest::newRow("minutes as text") << json(R"({"enabled":true,"minutes":"540"})") << false << 600 << "" << false;
        QTest::newRow("not json") << json("{enabled") << false << 600 << "" << false;
        QTest::newRow("extra keys ignored")
            << json(R"({"enabled":true,"minutes":60,"other":1})") << true << 60 << "" << false;
    }
    void loadReadsTheRecord()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, enabled);
        QFETCH(int, minutes);
        QFETCH(QString, lastDay);
        QFETCH(bool, notify);
        EphemeralDefaults defaults;
        const QString key = InactivityReminderPreferences::storageKey(profileA);
        defaults.app.setValue(key, stored);
        InactivityReminderPreferences reminder;
        CallbackLog log;
        log.install(reminder);
        reminder.load(profileA);
        QCOMPARE(reminder.enabled(), enabled);
        QCOMPARE(reminder.minutes(), minutes);
        // An empty lastDay in a row stands for no day at all.
        QCOMPARE(reminder.lastReminderDay().value_or(QString()), lastDay);
        QCOMPARE(reminder.notifyWhileClosed(), notify);
        // Loading writes nothing back, not even the corrected minutes, and restarts the reminder as off.
        QCOMPARE(defaults.app.value(key), QVariant(stored));
        // The callback gets false even for rows whose record says enabled, so a listener has to
        // ask enabled() for the loaded state.
        QCOMPARE(log.enabledChanges, QList<bool>{false});
        QCOMPARE(log.scheduleChanges, 0);
    }

    void enabledSavesAlwaysAndReportsRealChanges()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        // Loading before the log is installed keeps the false reported by load() out of the list.
        reminder.load(profileA);
        CallbackLog log;
        log.install(reminder);
        QSignalSpy changed(&reminder, &InactivityReminderPreferences::enabledChanged);

        reminder.setEnabled(true);
        QCOMPARE(storedObject(defaults.app, profileA).value(QStringLiteral("enabled")), QJsonValue(true));
        QCOMPARE(log.enabledChanges, QList<bool>{true});

        // With the record deleted, a second setEnabled(true) shows that it saves again although
        // the value is the same. Neither the callback nor the signal fires for it, so both stay at
        // one entry.
        defaults.app.remove(InactivityReminderPreferences::storageKey(profileA));
        reminder.setEnabled(true);
        QCOMPARE(storedObject(defaults.app, profileA).value(QStringLiteral("enabled")), QJsonValue(true));
        QCOMPARE(log.enabledChanges, QList<bool>{true});
        QCOMPARE(changed.count(), 1);
    }

    void minutesAndNotifyAlwaysReschedule()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileA);
        CallbackLog log;
        log.install(reminder);
        QSignalSpy changed(&reminder, &InactivityReminderPreferences::minutesChanged);
        // 600 is already the value after loading. The signal stays silent, yet the record is
        // written and the schedule callback runs, and the same callback runs for the unchanged
        // notify setting below.
        reminder.setMinutes(600);
        QCOMPARE(log.scheduleChanges, 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(storedObject(defaults.app, profileA).value(QStringLiteral("minutes")), QJsonValue(600));
        reminder.setNotifyWhileClosed(false);
        QCOMPARE(log.scheduleChanges, 2);
        QVERIFY(log.enabledChanges.isEmpty());
    }

    void savedRecordHasLastDayOnlyWhenSet()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileA);
        reminder.setLastReminderDay(QStringLiteral("2026-03-29"));
        QJsonObject object = storedObject(defaults.app, profileA);
        QCOMPARE(object.value(QStringLiteral("lastReminderDay")), QJsonValue(QStringLiteral("2026-03-29")));
        // QJsonObject returns its keys sorted, so the expected list is alphabetical.
        QCOMPARE(object.keys(), (QStringList{QStringLiteral("enabled"), QStringLiteral("lastReminderDay"),
                                             QStringLiteral("minutes"), QStringLiteral("notifyWhileClosed")}));
        // Clearing the day leaves the key out of the record instead of writing a null, while the
        // other settings are still saved.
        reminder.setLastReminderDay(std::nullopt);
        object = storedObject(defaults.app, profileA);
        QVERIFY(!object.contains(QStringLiteral("lastReminderDay")));
        QCOMPARE(object.value(QStringLiteral("notifyWhileClosed")), QJsonValue(false));
    }

    // Without a loaded profile there is no key to save under, so the change stays in memory, but
    // the callback still reports it.
    void nothingIsStoredBeforeAProfileIsLoaded()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        CallbackLog log;
        log.install(reminder);
        reminder.setEnabled(true);
        QVERIFY(defaults.app.keys().isEmpty());
        QCOMPARE(log.enabledChanges, QList<bool>{true});
    }

    // Moving the reminder later today lets it fire again; earlier does not.
    void movingTheTimeClearsTodaysDeliveryOnlyWhenStillAhead_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("cleared");
        // 09:30 is minute 570. A new time of 600 is still ahead and clears today's delivery; 540
        // is past, and 570 itself does not count as ahead. With the winter offset the clock would
        // read 08:30, minute 510, and 540 would wrongly look ahead.
        const QDateTime berlinMorning(QDate(2026, 3, 29), QTime(7, 30), Qt::UTC); // 09:30 CEST, DST day
        QTest::newRow("later") << QByteArray("Europe/Berlin") << berlinMorning << "2026-03-29" << 540 << 600 << true;
        QTest::newRow("earlier") << QByteArray("Europe/Berlin") << berlinMorning << "2026-03-29" << 600 << 540 << false;
        QTest::newRow("same minute as now")
            << QByteArray("Europe/Berlin") << berlinMorning << "2026-03-29" << 540 << 570 << false;
        // 600 is ahead here too, but the recorded day is not today, so there is nothing to clear.
        QTest::newRow("delivered yesterday")
            << QByteArray("Europe/Berlin") << berlinMorning << "2026-03-28" << 540 << 600 << false;
        // The summer offset would give 10:30, minute 630, and 600 would look past. The row
        // therefore passes only with the offset in force after the change.
        const QDateTime newYorkMorning(QDate(2026, 11, 1), QTime(14, 30), Qt::UTC); // 09:30 EST, DST ended
        QTest::newRow("New York later") << QByteArray("America/New_York") << newYorkMorning << "2026-11-01" << 540
                                        << 600 << true;
    }
    void movingTheTimeClearsTodaysDeliveryOnlyWhenStillAhead()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, today);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, cleared);
        // The zone and the clock are set before the minutes change, because setMinutes() compares
        // the new time with the local time of day and the recorded day with the local date.
        TimeZoneGuard timeZone(zone);
        FixedClock clock(now);
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileA);
        // The starting time is set before the day is recorded, so this call cannot clear it; the
        // second setMinutes() is the one under test.
        reminder.setMinutes(from);
        reminder.setLastReminderDay(today);
        reminder.setMinutes(to);
        QCOMPARE(reminder.lastReminderDay().has_value(), !cleared);
        QCOMPARE(storedObject(defaults.app, profileA).contains(QStringLiteral("lastReminderDay")), !cleared);
    }

    void resetKeepsTheLastReminderDay()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileA);
        reminder.setEnabled(true);
        reminder.setNotifyWhileClosed(true);
        reminder.setLastReminderDay(QStringLiteral("2026-01-01"));
        // 23:00 UTC on 2 January falls on 2 or 3 January in any time zone. The recorded 1 January
        // is therefore never today, and neither change of minutes clears it, without the zone
        // having to be fixed.
        FixedClock clock(QDateTime(QDate(2026, 1, 2), QTime(23, 0), Qt::UTC));
        reminder.setMinutes(120);
        // Installed after the setup, so the log holds just what the reset reports.
        CallbackLog log;
        log.install(reminder);
        reminder.resetToDefaults();
        QVERIFY(!reminder.enabled());
        QCOMPARE(reminder.minutes(), 600);
        QVERIFY(!reminder.notifyWhileClosed());
        QCOMPARE(reminder.lastReminderDay(), std::optional(QStringLiteral("2026-01-01")));
        QCOMPARE(log.enabledChanges, QList<bool>{false});
        // Two fits one report for the minutes and one for the notify setting.
        QCOMPARE(log.scheduleChanges, 2);
        QCOMPARE(storedObject(defaults.app, profileA).value(QStringLiteral("minutes")), QJsonValue(600));
    }

    void switchingProfilesKeepsEachRecord()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileA);
        reminder.setEnabled(true);
        reminder.load(profileB);
        // Profile B has no record, so it starts from the initial values and does not inherit the
        // enabled state of A.
        QVERIFY(!reminder.enabled());
        reminder.setMinutes(480);
        reminder.load(profileA);
        QVERIFY(reminder.enabled());
        // The 480 went into B's record, so A still has its 600.
        QCOMPARE(reminder.minutes(), 600);
    }

    void removingARecord()
    {
        EphemeralDefaults defaults;
        InactivityReminderPreferences reminder;
        reminder.load(profileB);
        reminder.setMinutes(480);
        reminder.load(profileA);
        reminder.setEnabled(true);
        CallbackLog log;
        log.install(reminder);

        // Another profile's record: only its key goes.
        reminder.removeSaved(profileB);
        QVERIFY(!defaults.app.contains(InactivityReminderPreferences::storageKey(profileB)));
        QVERIFY(reminder.enabled());
        QVERIFY(log.enabledChanges.isEmpty());

        // The loaded profile's record: loaded again from the initial values.
        reminder.removeSaved(profileA);
        QVERIFY(!reminder.enabled());
        // Loading again writes nothing, so the removed record does not come back.
        QVERIFY(!defaults.app.contains(InactivityReminderPreferences::storageKey(profileA)));
        QCOMPARE(log.enabledChanges, QList<bool>{false});
    }

    void scheduledListRoundTripsAndToleratesBadData()
    {
        EphemeralDefaults defaults;
        QCOMPARE(ScheduledInactivityReminder::readScheduled(), {});
        // The 250 milliseconds check that fractions of a second survive the round trip.
        const QList<ScheduledInactivityReminder> reminders{
            {profileA, QDateTime(QDate(2026, 3, 30), QTime(8, 0, 0, 250), Qt::UTC)},
            {profileB, QDateTime(QDate(2026, 3, 31), QTime(8, 0), Qt::UTC)},
        };
        ScheduledInactivityReminder::writeScheduled(reminders);
        QCOMPARE(ScheduledInactivityReminder::readScheduled(), reminders);

        const auto stored =
            QJsonDocument::fromJson(*defaults.app.dataValue(QStringLiteral("scheduledInactivityReminders")));
        const QJsonObject first = stored.array().first().toObject();
        QCOMPARE(first.value(QStringLiteral("profileID")),
                 QJsonValue(QStringLiteral("6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C")));
        // The date is stored as a JSON number of seconds, not as text.
        QCOMPARE(first.value(QStringLiteral("date")).toDouble(), secondsSinceReferenceDate(reminders.first().date));

        // An entry without its date does not decode, and the list reads as empty.
        defaults.app.setValue(QStringLiteral("scheduledInactivityReminders"),
                              QByteArray(R"([{"profileID":"6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C"}])"));
        QCOMPARE(ScheduledInactivityReminder::readScheduled(), {});
        // The value is stored as a string here, not as bytes, and also gives an empty list.
        defaults.app.setValue(QStringLiteral("scheduledInactivityReminders"), QStringLiteral("[]"));
        QCOMPARE(ScheduledInactivityReminder::readScheduled(), {});
    }
};

TICKWELL_TEST(InactivityReminderPreferencesTest)
#include "InactivityReminderPreferencesTest.moc"
