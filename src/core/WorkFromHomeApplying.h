#pragma once

// The work-from-home detection as the model hands it the loaded profile's settings.
class WorkFromHomeApplying
{
public:
    virtual ~WorkFromHomeApplying() = default;
    // Re-reads the work-from-home settings; with automatic detection on it refreshes the Wi-Fi
    // network name, with it off it stops watching.
    virtual void applyPreferences() = 0;

protected:
    WorkFromHomeApplying() = default;
    WorkFromHomeApplying(const WorkFromHomeApplying &) = default;
    WorkFromHomeApplying &operator=(const WorkFromHomeApplying &) = default;
};
