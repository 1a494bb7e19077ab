#pragma once

#include "AppWindow.h"

// The window manager as the model drives it.
class WindowManaging
{
public:
    virtual ~WindowManaging() = default;
    // Shows the window (made on first use), gives it the focus and activates the application.
    virtual void open(AppWindow window) = 0;
    // Closes the window when it was ever made; it can be opened again.
    virtual void close(AppWindow window) = 0;
    virtual bool isVisible(AppWindow window) const = 0;

protected:
    WindowManaging() = default;
    WindowManaging(const WindowManaging &) = default;
    WindowManaging &operator=(const WindowManaging &) = default;
};
