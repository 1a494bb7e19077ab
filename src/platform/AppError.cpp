/*
 * Holds an error as a localization key with arguments, a plain description or both; an empty key
 * marks it internal. `what` must return a pointer that outlives the call, so the constructor
 * stores the log text as bytes.
 */
#include "AppError.h"

#include "LocalizedText.h"

AppError::AppError(QString key, QStringList arguments, QString description)
    : m_key(std::move(key)), m_arguments(std::move(arguments)), m_description(std::move(description))
{
    // Comes after the other members are set, since logDescription reads them.
    m_whatText = logDescription().toUtf8();
}

AppError AppError::internal(const QString &description)
{
    return AppError({}, {}, description);
}

QString AppError::localizedDescription() const
{
    if (m_key.isEmpty())
        return m_description;
    return localizedText(m_key, m_arguments);
}

QString AppError::logDescription() const
{
    return m_description.isEmpty() ? localizedDescription() : m_description;
}

const char *AppError::what() const noexcept
{
    return m_whatText.constData();
}
