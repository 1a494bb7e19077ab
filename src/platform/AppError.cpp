#include "AppError.h"

#include "LocalizedText.h"

AppError::AppError(QString key, QStringList arguments, QString description)
    : errorKey(std::move(key)), errorArguments(std::move(arguments)), errorDescription(std::move(description))
{
    whatText = logDescription().toUtf8();
}

AppError AppError::internal(const QString &description)
{
    return AppError({}, {}, description);
}

QString AppError::localizedDescription() const
{
    if (errorKey.isEmpty())
        return errorDescription;
    return localizedText(errorKey, errorArguments);
}

QString AppError::logDescription() const
{
    return errorDescription.isEmpty() ? localizedDescription() : errorDescription;
}

const char *AppError::what() const noexcept
{
    return whatText.constData();
}
