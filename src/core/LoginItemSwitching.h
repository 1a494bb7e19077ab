#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Opening at login as the general settings switch it.
class LoginItemSwitching : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LoginItemSwitching() override = default;

    // What is in force, read back after every change.
    virtual bool isEnabled() const = 0;
    // The system's words for the last failed change; none after a success.
    virtual std::optional<QString> lastError() const = 0;
    // Clears the last error first.
    virtual void setEnabled(bool enabled) = 0;
    // Reads the registration again (the desktop's own settings may have changed it).
    virtual void refresh() = 0;

signals:
    void isEnabledChanged();
    void lastErrorChanged();
};
