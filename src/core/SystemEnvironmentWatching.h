#pragma once

#include <functional>

// The desktop's reduce-motion setting as the application follows it (its light or dark choice comes
// from a ColorSchemeSource).
class SystemEnvironmentWatching
{
public:
    virtual ~SystemEnvironmentWatching() = default;
    // The desktop's reduce-motion setting now.
    virtual bool reducesMotion() const = 0;
    // Called on the main thread after each change, once watching has started.
    virtual void setOnReduceMotionChange(std::function<void(bool reduces)> callback) = 0;
    virtual void start() = 0;

protected:
    SystemEnvironmentWatching() = default;
    SystemEnvironmentWatching(const SystemEnvironmentWatching &) = default;
    SystemEnvironmentWatching &operator=(const SystemEnvironmentWatching &) = default;
};
