#pragma once

#include <QStringList>
#include <QUuid>

// The settings the application model reads, as the preferences offer them. The application binds
// it to `Preferences`; tests give fixed values.
class AppModelSettings
{
public:
    virtual ~AppModelSettings() = default;

    virtual bool pulseWhenRunning() const = 0;
    virtual int syncIntervalMinutes() const = 0;
    // Whether the own sync server is offered (where the build offers it at all).
    virtual bool syncEnabled() const = 0;
    // Upper-case UUID texts of the profiles that finished onboarding.
    virtual QStringList onboardedProfileIDs() const = 0;
    virtual void markProfileOnboarded(const QUuid &profileID) = 0;

protected:
    AppModelSettings() = default;
    AppModelSettings(const AppModelSettings &) = default;
    AppModelSettings &operator=(const AppModelSettings &) = default;
};
