#pragma once

#include "platform/AppError.h"

#include <optional>

// The errors of the Harvest client. Its log text never holds the reply's message.
class HarvestAPIError : public AppError
{
public:
    enum class Case { http, badResponse, noAccounts };

    // A reply outside 200…299; 401 shows the rejected-token text whatever the message.
    static HarvestAPIError http(int status, std::optional<QString> message);
    // The reply was not an HTTP reply, or a next-page link was refused.
    static HarvestAPIError badResponse();
    static HarvestAPIError noAccounts();

    Case errorCase() const { return m_case; }
    int status() const { return m_status; }
    const std::optional<QString> &message() const { return m_message; }

private:
    HarvestAPIError(Case errorCase, QString key, QStringList arguments, QString logText);

    Case m_case;
    int m_status = 0;
    std::optional<QString> m_message;
};
