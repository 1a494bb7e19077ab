/*
 * Answers each settings question from a plain public field, so a test changes what the code under
 * test sees by assigning to that field.
 */
#pragma once

#include "core/AppModelSettings.h"
#include "prefs/UuidText.h"

// Settings with plain values the test sets.
class FakeAppModelSettings final : public AppModelSettings
{
public:
    bool pulse = true;
    int syncInterval = 15;
    bool ownServerEnabled = false;
    QStringList onboarded;

    bool pulseWhenRunning() const override { return pulse; }
    int syncIntervalMinutes() const override { return syncInterval; }
    bool syncEnabled() const override { return ownServerEnabled; }
    QStringList onboardedProfileIDs() const override { return onboarded; }
    void markProfileOnboarded(const QUuid &profileID) override
    {
        // Marking the same profile twice adds one entry, as the text is looked up first.
        if (!onboarded.contains(uuidUpper(profileID)))
            onboarded << uuidUpper(profileID);
    }
};
