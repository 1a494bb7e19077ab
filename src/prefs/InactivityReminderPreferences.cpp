/*
 * Holds the loaded profile's reminder settings and keeps them in step with that profile's stored
 * JSON record. A setter updates the field, emits its signal, saves, and then runs a callback if it
 * has one. The loading flag ties this together: while it is set, save() does nothing and the
 * setters hold back their callbacks, which lets load() reuse them without writing the record back.
 */
#include "InactivityReminderPreferences.h"

#include "AppDefaults.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QJsonObject>

QJsonValue InactivityReminderPreferences::SavedRecord::toJson() const
{
    QJsonObject object{
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("minutes"), minutes},
        {QStringLiteral("notifyWhileClosed"), notifyWhileClosed},
    };
    // Left out when there is no day; fromJson() reads a missing key as none.
    if (lastReminderDay)
        object.insert(QStringLiteral("lastReminderDay"), *lastReminderDay);
    return object;
}

std::optional<InactivityReminderPreferences::SavedRecord>
InactivityReminderPreferences::SavedRecord::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto enabled = JsonRead::boolean(object.value(QStringLiteral("enabled")));
    const auto minutes = JsonRead::integer<int>(object.value(QStringLiteral("minutes")));
    if (!enabled || !minutes)
        return std::nullopt;
    // Positional, so the values must follow the order in which SavedRecord declares its fields.
    SavedRecord record{*enabled, *minutes, std::nullopt, false};

    const QJsonValue day = object.value(QStringLiteral("lastReminderDay"));
    // Missing or null means no day, but a value of another kind rejects the whole record, and
    // load() then uses the initial values.
    if (!day.isUndefined() && !day.isNull()) {
        record.lastReminderDay = JsonRead::string(day);
        if (!record.lastReminderDay)
            return std::nullopt;
    }
    const QJsonValue notify = object.value(QStringLiteral("notifyWhileClosed"));
    if (!notify.isUndefined() && !notify.isNull()) {
        const auto value = JsonRead::boolean(notify);
        if (!value)
            return std::nullopt;
        record.notifyWhileClosed = *value;
    }
    return record;
}

InactivityReminderPreferences::InactivityReminderPreferences(QObject *parent) : QObject(parent) {}

QString InactivityReminderPreferences::storageKey(const QUuid &profileID)
{
    return QStringLiteral("inactivityReminder.") + uuidUpper(profileID);
}

void InactivityReminderPreferences::setOnEnabledChange(std::function<void(bool)> callback)
{
    m_onEnabledChange = std::move(callback);
}

void InactivityReminderPreferences::setOnScheduleChange(std::function<void()> callback)
{
    m_onScheduleChange = std::move(callback);
}

void InactivityReminderPreferences::setProfileID(std::optional<QUuid> id)
{
    if (m_profileID == id)
        return;
    m_profileID = id;
    emit profileIDChanged();
}

void InactivityReminderPreferences::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void InactivityReminderPreferences::setEnabled(bool enabled)
{
    const bool previous = m_enabled;
    m_enabled = enabled;
    if (previous != enabled)
        emit enabledChanged();

    save();
    // Unlike the schedule callback, this one runs only on a real change.
    if (!m_loading && previous != enabled && m_onEnabledChange)
        m_onEnabledChange(enabled);
}

void InactivityReminderPreferences::setMinutes(int minutes)
{
    const int previous = m_minutes;
    m_minutes = minutes;
    if (previous != minutes)
        emit minutesChanged();

    if (!m_loading && previous != minutes) {
        // A reminder already delivered today may fire again when its new time is still ahead.
        const QDateTime now = AppClock::now();
        const QTime clock = now.toLocalTime().time();
        const int nowMinutes = clock.hour() * 60 + clock.minute();
        // Both sides are minutes after local midnight. At 09:00 (540) a new time of 600 clears
        // today's mark; at 10:00 exactly it stays, as the comparison is strict.
        if (nowMinutes < minutes && m_lastReminderDay == dayKey(now))
            setLastReminderDay(std::nullopt);
    }
    save();
    if (!m_loading && m_onScheduleChange)
        m_onScheduleChange();
}

void InactivityReminderPreferences::setNotifyWhileClosed(bool notify)
{
    const bool previous = m_notifyWhileClosed;
    m_notifyWhileClosed = notify;
    if (previous != notify)
        emit notifyWhileClosedChanged();

    save();
    if (!m_loading && m_onScheduleChange)
        m_onScheduleChange();
}

void InactivityReminderPreferences::setLastReminderDay(std::optional<QString> day)
{
    const bool changed = m_lastReminderDay != day;
    m_lastReminderDay = std::move(day);
    if (changed)
        emit lastReminderDayChanged();

    save();
}

void InactivityReminderPreferences::load(const QUuid &profileID)
{
    // Set before anything else changes, so that no setter below can save a mix of old and new
    // values under the new profile's key.
    setLoading(true);
    setProfileID(profileID);
    const SavedRecord record = readDefaultsJSON<SavedRecord>(storageKey(profileID)).value_or(SavedRecord{});
    setEnabled(record.enabled);
    // 1439 is 23:59, the last minute of a day; anything outside becomes 600. setMinutes() itself
    // doesn't check the range.
    setMinutes(record.minutes >= 0 && record.minutes <= 1439 ? record.minutes : defaultMinutes);
    setLastReminderDay(record.lastReminderDay);
    setNotifyWhileClosed(record.notifyWhileClosed);
    // Cleared before the callback, so settings changed from within it are saved as usual.
    setLoading(false);
    // The argument is false even when the loaded record is enabled; enabled() holds the real
    // state.
    if (m_onEnabledChange)
        m_onEnabledChange(false);
}

void InactivityReminderPreferences::save()
{
    if (m_loading || !m_profileID)
        return;
    writeDefaultsJSON<SavedRecord>(storageKey(*m_profileID),
                                   SavedRecord{m_enabled, m_minutes, m_lastReminderDay, m_notifyWhileClosed});
}

void InactivityReminderPreferences::resetToDefaults()
{
    // Each setter saves by itself, and the next two also run the schedule callback each time, even
    // for unchanged values.
    setEnabled(false);
    setMinutes(defaultMinutes);
    setNotifyWhileClosed(false);
}

void InactivityReminderPreferences::removeSaved(const QUuid &profileID)
{
    // Removed before the reload, so load() finds no record; as load() writes nothing, the key
    // stays absent.
    appDefaults().remove(storageKey(profileID));
    if (m_profileID == profileID)
        load(profileID);
}
