#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// The active profile's inactivity-reminder settings, kept as one JSON record per profile under
// "inactivityReminder.<UUID>". Setters notify only on a real change but run their change handling
// (save, callbacks) on every assignment. Main thread only.
class InactivityReminderPreferences : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultMinutes = 600;

    // The stored form of one profile's settings.
    struct SavedRecord {
        bool enabled = false;
        int minutes = defaultMinutes;
        std::optional<QString> lastReminderDay;
        bool notifyWhileClosed = false;

        QJsonValue toJson() const;
        // "enabled" and "minutes" are required; a missing "notifyWhileClosed" reads as false.
        static std::optional<SavedRecord> fromJson(const QJsonValue &json);
    };

    explicit InactivityReminderPreferences(QObject *parent = nullptr);

    static QString storageKey(const QUuid &profileID);

    // Installed once by the owner: restart the reminder service (asking for permission when true),
    // and reschedule its system notifications.
    void setOnEnabledChange(std::function<void(bool)> callback);
    void setOnScheduleChange(std::function<void()> callback);

    std::optional<QUuid> profileID() const { return m_profileID; }
    void setProfileID(std::optional<QUuid> id);
    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    bool notifyWhileClosed() const { return m_notifyWhileClosed; }
    void setNotifyWhileClosed(bool notify);
    std::optional<QString> lastReminderDay() const { return m_lastReminderDay; }
    void setLastReminderDay(std::optional<QString> day);

    // Loads a profile's settings (the initial values when it has none) without writing anything,
    // then reports the reminder as off so the service restarts cleanly.
    void load(const QUuid &profileID);
    // Writes the loaded profile's settings; nothing while loading or before the first load.
    void save();
    // Turns the reminder off at 10:00 without delivery while closed; the last-reminder day stays.
    void resetToDefaults();
    // Removes a profile's record; the loaded profile is loaded again from its initial values.
    void removeSaved(const QUuid &profileID);

signals:
    void profileIDChanged();
    void loadingChanged();
    void enabledChanged();
    void minutesChanged();
    void notifyWhileClosedChanged();
    void lastReminderDayChanged();

private:
    std::function<void(bool)> m_onEnabledChange;
    std::function<void()> m_onScheduleChange;
    std::optional<QUuid> m_profileID;
    bool m_loading = false;
    bool m_enabled = false;
    int m_minutes = defaultMinutes;
    bool m_notifyWhileClosed = false;
    std::optional<QString> m_lastReminderDay;
};
