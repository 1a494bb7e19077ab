#pragma once

#include "AppError.h"

// A file operation the system refused, worded as the system words it, with the path.
class FileAccessError : public AppError
{
public:
    FileAccessError(const QString &path, const QString &systemMessage);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};
