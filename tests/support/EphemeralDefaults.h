#pragma once

#include "platform/MemoryDefaults.h"
#include "prefs/AppDefaults.h"

// Fresh, empty application and standard suites for the guard's lifetime.
class EphemeralDefaults
{
public:
    EphemeralDefaults() { setDefaultsOverride(&app, &standard); }
    ~EphemeralDefaults() { setDefaultsOverride(nullptr, nullptr); }
    EphemeralDefaults(const EphemeralDefaults &) = delete;
    EphemeralDefaults &operator=(const EphemeralDefaults &) = delete;

    MemoryDefaults app;
    MemoryDefaults standard;
};
