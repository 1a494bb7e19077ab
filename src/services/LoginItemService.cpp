/*
 * Passes the login switch on to the platform's login item and keeps a copy of the state that item
 * reports. Both store helpers signal only a real change.
 */
#include "LoginItemService.h"

#include "platform/AppError.h"

LoginItemService::LoginItemService(std::unique_ptr<LoginItem> item, QObject *parent)
    : LoginItemSwitching(parent), m_item(std::move(item))
{
    if (m_item)
        m_isEnabled = m_item->isEnabled();
}

void LoginItemService::setEnabled(bool enabled)
{
    storeLastError(std::nullopt);
    if (!m_item) {
        // With no item to read back from, the wanted value itself becomes the state.
        storeEnabled(enabled);
        return;
    }
    try {
        m_item->setEnabled(enabled);
    } catch (const AppError &error) {
        storeLastError(error.localizedDescription());
    }
    // Runs after a failure too, so a refused change leaves the copy at the item's real state.
    storeEnabled(m_item->isEnabled());
}

void LoginItemService::refresh()
{
    if (m_item)
        storeEnabled(m_item->isEnabled());
}

void LoginItemService::storeEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

void LoginItemService::storeLastError(const std::optional<QString> &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}
