#pragma once

#include <functional>

// The user's answer to a question asked before this application is ended another way than a quit
// (an install, whose updater ends this process). What they agreed to lose holds only for that end:
// the consent is withdrawn when it goes without `keep()`, so an end that did not happen, by any
// path, leaves nothing agreed to.
class QuitConsent
{
public:
    // Refused: nothing to withdraw.
    QuitConsent() = default;
    QuitConsent(bool given, std::function<void()> withdraw);
    QuitConsent(QuitConsent &&other) noexcept;
    QuitConsent &operator=(QuitConsent &&other) noexcept;
    QuitConsent(const QuitConsent &) = delete;
    QuitConsent &operator=(const QuitConsent &) = delete;
    ~QuitConsent();

    explicit operator bool() const { return m_given; }
    // The end is on its way: the consent holds from now on.
    void keep();

private:
    void withdrawUnlessKept();

    bool m_given = false;
    std::function<void()> m_withdraw;
};
