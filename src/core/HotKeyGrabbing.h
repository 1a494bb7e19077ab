#pragma once

// The global grab of the quick-entry hot key as its recorder needs it.
class HotKeyGrabbing
{
public:
    virtual ~HotKeyGrabbing() = default;
    // Whether this desktop lets the application grab a combination at all (X11 does, Wayland not).
    virtual bool canGrab() const = 0;
    // While paused no combination is grabbed, so a recorder sees the keys.
    virtual void pauseGrab() = 0;
    virtual void resumeGrab() = 0;

protected:
    HotKeyGrabbing() = default;
    HotKeyGrabbing(const HotKeyGrabbing &) = default;
    HotKeyGrabbing &operator=(const HotKeyGrabbing &) = default;
};
