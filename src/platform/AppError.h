#pragma once

#include <QString>
#include <QStringList>
#include <exception>

// Base of every error the system throws. A user-facing error carries its localization key and
// arguments; an internal one carries only an English description for the log.
class AppError : public std::exception
{
public:
    AppError(QString key, QStringList arguments, QString description = {});
    static AppError internal(const QString &description);

    const QString &key() const { return m_key; }
    const QStringList &arguments() const { return m_arguments; }
    bool isUserFacing() const { return !m_key.isEmpty(); }

    // The localized text for users; the description (or the key) for internal errors.
    QString localizedDescription() const;
    // English text for logs: the description when given, else the localized text.
    QString logDescription() const;

    const char *what() const noexcept override;

private:
    QString m_key;
    QStringList m_arguments;
    QString m_description;
    QByteArray m_whatText;
};
