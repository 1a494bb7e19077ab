/*
 * Fakes for the services behind the settings tabs, each with public fields that a test reads or
 * sets. State that the tabs watch is changed through setters that emit the matching signal, while
 * writing a public field directly emits nothing. The office list is the exception to the fakes'
 * own state: it lives in the real `Preferences` object, so edits can be checked there.
 */
#pragma once

#include "core/HotKeyGrabbing.h"
#include "core/LoginItemSwitching.h"
#include "core/NudgeAuthorizing.h"
#include "core/ReminderAuthorizing.h"
#include "core/WorkFromHomeEditing.h"
#include "prefs/Preferences.h"

#include <QStringList>

// The services the settings tabs show, as fakes that count what they were asked and let the test
// set what they report. Each change a real service would signal is signalled.

// Edits the office list of the preferences by the service's rules (trimmed, exact copies skipped,
// every exact copy removed).
class FakeWorkFromHome final : public WorkFromHomeEditing
{
    Q_OBJECT

public:
    // Keeps a reference, so the preferences must outlive this fake.
    explicit FakeWorkFromHome(Preferences &prefs) : m_prefs(prefs) {}

    bool authorized = true;
    QString statusText = QStringLiteral("Status");
    QString diagnostics = QStringLiteral("wlan0: SSID withheld (power on, no BSSID)");
    int accessRequests = 0;
    int refreshes = 0;
    QStringList added;

    bool locationAuthorized() const override { return authorized; }
    std::optional<QString> currentSSID() const override { return m_ssid; }
    QString locationStatusText() const override { return statusText; }
    QString wifiDiagnosticsText() const override { return diagnostics; }
    void addOfficeSSID(const QString &ssid) override
    {
        // Records the text as it was typed, before trimming and before the duplicate check. With
        // "Office" already listed, adding " Office " appends to `added` but leaves the preferences
        // alone. The comparison is case-sensitive, so "office" would be a new entry.
        added << ssid;
        const QString name = ssid.trimmed();
        QStringList list = m_prefs.officeSSIDs();
        if (name.isEmpty() || list.contains(name))
            return;
        m_prefs.setOfficeSSIDs(list << name);
    }
    void removeOfficeSSID(const QString &ssid) override
    {
        QStringList list = m_prefs.officeSSIDs();
        // The name is compared untrimmed here, so it has to match the stored entry exactly.
        list.removeAll(ssid);
        m_prefs.setOfficeSSIDs(list);
    }
    void requestLocationAccess() override { ++accessRequests; }
    void refreshSSID() override { ++refreshes; }

    void setCurrentSSID(const std::optional<QString> &ssid)
    {
        m_ssid = ssid;
        emit currentSSIDChanged();
    }
    void setAuthorized(bool value)
    {
        authorized = value;
        // Authorization has no signal of its own in this fake; listeners learn of it through the
        // SSID signal and have to read both values again.
        emit currentSSIDChanged();
    }

private:
    Preferences &m_prefs;
    std::optional<QString> m_ssid;
};

// Fails every change with `failure` while one is set, as the desktop would.
class FakeLoginItem final : public LoginItemSwitching
{
    Q_OBJECT

public:
    std::optional<QString> failure;
    int refreshes = 0;
    QList<bool> requests;

    bool isEnabled() const override { return m_enabled; }
    std::optional<QString> lastError() const override { return m_lastError; }
    void setEnabled(bool enabled) override
    {
        requests << enabled;
        // Clearing first means a repeated failure is signalled again: a second identical error
        // emits once for the clearing and once for the new text. Without this step `setLastError`
        // would see no difference and stay silent. After a failure the enabled state is unchanged.
        setLastError(std::nullopt);
        if (failure)
            setLastError(failure);
        else
            setState(enabled);
    }
    void refresh() override { ++refreshes; }
    // Public so that a test can also play a change made outside the app, which leaves `requests`
    // untouched.
    void setState(bool enabled)
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        emit isEnabledChanged();
    }

private:
    void setLastError(const std::optional<QString> &error)
    {
        if (error == m_lastError)
            return;
        m_lastError = error;
        emit lastErrorChanged();
    }

    bool m_enabled = false;
    std::optional<QString> m_lastError;
};

// Each read takes the system's answer `systemAnswer`; requests are counted apart.
class FakeReminderAuthorization final : public ReminderAuthorizing
{
    Q_OBJECT

public:
    ReminderAuthorization systemAnswer = ReminderAuthorization::notDetermined;
    int reads = 0;
    int requests = 0;

    ReminderAuthorization authorization() const override { return m_authorization; }
    QCoro::Task<> refreshAuthorization(bool request) override
    {
        // Counts every refresh, including those that request, so plain reads are `reads` minus
        // `requests`. The answer is applied, and its signal emitted, before the task finishes.
        ++reads;
        if (request)
            ++requests;
        set(systemAnswer);
        co_return;
    }
    void set(ReminderAuthorization authorization)
    {
        if (authorization == m_authorization)
            return;
        m_authorization = authorization;
        emit authorizationChanged();
    }

private:
    ReminderAuthorization m_authorization = ReminderAuthorization::notDetermined;
};

// Counts activations without acting on them: the status stays as it was until the test calls
// `set`, which signals even when the value is the same.
class FakeNudgeAuthorization final : public NudgeAuthorizing
{
    Q_OBJECT

public:
    int activations = 0;

    NudgeAuthorizationStatus authorizationStatus() const override { return m_status; }
    QCoro::Task<> activate() override
    {
        ++activations;
        co_return;
    }
    void set(NudgeAuthorizationStatus status)
    {
        m_status = status;
        emit authorizationStatusChanged();
    }

private:
    NudgeAuthorizationStatus m_status = NudgeAuthorizationStatus::notDetermined;
};

// Writes "pause" and "resume" to `log`.
struct RecordingHotKeyGrab final : HotKeyGrabbing {
    bool supported = true;
    QStringList log;

    bool canGrab() const override { return supported; }
    void pauseGrab() override { log << QStringLiteral("pause"); }
    void resumeGrab() override { log << QStringLiteral("resume"); }
};
