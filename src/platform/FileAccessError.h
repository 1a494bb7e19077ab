#pragma once

#include "AppError.h"

// A file operation the system refused, worded as the system words it, with the path.
class FileAccessError : public AppError
{
public:
    FileAccessError(const QString &path, const QString &systemMessage, int systemError = 0);

    const QString &path() const { return m_path; }
    // The system's error number (errno), when known; 0 otherwise.
    int systemError() const { return m_systemError; }

private:
    QString m_path;
    int m_systemError = 0;
};
