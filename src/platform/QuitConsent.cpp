/*
 * Passes the duty to withdraw between objects by moving the callback: whichever object holds it
 * when destroyed or assigned over runs it, at most once.
 */
#include "QuitConsent.h"

#include <utility>

QuitConsent::QuitConsent(bool given, std::function<void()> withdraw)
    : m_given(given), m_withdraw(given ? std::move(withdraw) : nullptr)
{
}

QuitConsent::QuitConsent(QuitConsent &&other) noexcept
    : m_given(std::exchange(other.m_given, false)), m_withdraw(std::exchange(other.m_withdraw, nullptr))
{
}

QuitConsent &QuitConsent::operator=(QuitConsent &&other) noexcept
{
    if (this != &other) {
        withdrawUnlessKept();
        m_given = std::exchange(other.m_given, false);
        m_withdraw = std::exchange(other.m_withdraw, nullptr);
    }
    return *this;
}

QuitConsent::~QuitConsent()
{
    withdrawUnlessKept();
}

void QuitConsent::keep()
{
    m_withdraw = nullptr;
}

void QuitConsent::withdrawUnlessKept()
{
    // Emptied before the call, so a callback that leads back here finds nothing to run again.
    if (auto withdraw = std::exchange(m_withdraw, nullptr))
        withdraw();
}
