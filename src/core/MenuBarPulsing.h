#pragma once

// The animation of the status-item dot as the model drives it.
class MenuBarPulsing
{
public:
    virtual ~MenuBarPulsing() = default;
    // True starts the animation; false stops it and resets the phase to 0.
    virtual void setActive(bool active) = 0;
    // Radians.
    virtual double phase() const = 0;

protected:
    MenuBarPulsing() = default;
    MenuBarPulsing(const MenuBarPulsing &) = default;
    MenuBarPulsing &operator=(const MenuBarPulsing &) = default;
};
