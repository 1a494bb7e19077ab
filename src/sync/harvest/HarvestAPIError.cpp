/*
 * Builds the client's errors, each pairing a case with a text key, the arguments for that text and
 * a log text. Only http() also fills in the status and message, after construction.
 */
#include "HarvestAPIError.h"

#include "platform/LocalizedText.h"

HarvestAPIError::HarvestAPIError(Case errorCase, QString key, QStringList arguments, QString logText)
    : AppError(std::move(key), std::move(arguments), std::move(logText)), m_case(errorCase)
{
}

HarvestAPIError HarvestAPIError::http(int status, std::optional<QString> message)
{
    const QString statusText = QString::number(status);
    const QString logText = QStringLiteral("Harvest HTTP %1").arg(status);
    // 401 is tested first, so its text ignores the message, though the error still carries it.
    HarvestAPIError error =
        status == 401 ? HarvestAPIError(Case::http, textKey("sync.harvest.error.rejected_token"), {}, logText)
        : message
            ? HarvestAPIError(Case::http, textKey("sync.harvest.error.http_body"), {statusText, *message}, logText)
            : HarvestAPIError(Case::http, textKey("sync.harvest.error.http"), {statusText}, logText);
    error.m_status = status;
    // Moved only now, because the text arguments above copy from it.
    error.m_message = std::move(message);
    return error;
}

HarvestAPIError HarvestAPIError::badResponse()
{
    return HarvestAPIError(Case::badResponse, textKey("sync.harvest.error.invalid_response"), {}, {});
}

HarvestAPIError HarvestAPIError::noAccounts()
{
    return HarvestAPIError(Case::noAccounts, textKey("sync.harvest.error.no_accounts"), {}, {});
}
