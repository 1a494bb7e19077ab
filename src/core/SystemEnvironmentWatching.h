#pragma once

#include <functional>

// The desktop's appearance and reduce-motion settings as the application follows them.
class SystemEnvironmentWatching
{
public:
    virtual ~SystemEnvironmentWatching() = default;
    // The desktop's reduce-motion setting now.
    virtual bool reducesMotion() const = 0;
    // Both are called on the main thread after each change, once watching has started.
    virtual void setOnAppearanceChange(std::function<void()> callback) = 0;
    virtual void setOnReduceMotionChange(std::function<void(bool reduces)> callback) = 0;
    virtual void start() = 0;

protected:
    SystemEnvironmentWatching() = default;
    SystemEnvironmentWatching(const SystemEnvironmentWatching &) = default;
    SystemEnvironmentWatching &operator=(const SystemEnvironmentWatching &) = default;
};
