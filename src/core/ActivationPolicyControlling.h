#pragma once

// The rule that keeps the application out of the task switcher while it runs from the tray only.
class ActivationPolicyControlling
{
public:
    virtual ~ActivationPolicyControlling() = default;
    // An inert rule (under the test runner) never changes anything.
    virtual bool isInert() const = 0;
    virtual bool menuBarOnly() const = 0;
    // Stores the flag and applies the rule at once.
    virtual void setMenuBarOnly(bool menuBarOnly) = 0;

protected:
    ActivationPolicyControlling() = default;
    ActivationPolicyControlling(const ActivationPolicyControlling &) = default;
    ActivationPolicyControlling &operator=(const ActivationPolicyControlling &) = default;
};
