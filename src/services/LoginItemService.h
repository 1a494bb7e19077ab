#pragma once

#include "core/LoginItemSwitching.h"
#include "platform/LoginItem.h"

#include <QString>
#include <memory>
#include <optional>

// The "open at login" switch of the general settings. `isEnabled` is always read back from the
// autostart entry after a change, so it shows what is in force; a failed change leaves its message
// in `lastError` until the next one. In in-memory mode (no login item) the switch is only
// remembered. Main thread only.
class LoginItemService : public LoginItemSwitching
{
    Q_OBJECT

public:
    // `item` none: in-memory mode.
    explicit LoginItemService(std::unique_ptr<LoginItem> item, QObject *parent = nullptr);

    bool isInert() const { return !m_item; }
    bool isEnabled() const override { return m_isEnabled; }
    std::optional<QString> lastError() const override { return m_lastError; }

    void setEnabled(bool enabled) override;
    // Reads the autostart entry again.
    void refresh() override;

private:
    void storeEnabled(bool enabled);
    void storeLastError(const std::optional<QString> &error);

    std::unique_ptr<LoginItem> m_item;
    bool m_isEnabled = false;
    std::optional<QString> m_lastError;
};
