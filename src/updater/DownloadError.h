#pragma once

#include <QString>
#include <stdexcept>

// How a download failed.
class DownloadError : public std::runtime_error
{
public:
    enum class Kind { transport, httpStatus, fileSystem, timedOut };

    DownloadError(Kind kind, QString detail, int status = 0)
        : std::runtime_error(detail.toStdString()), m_kind(kind), m_detail(std::move(detail)), m_status(status)
    {
    }

    Kind kind() const { return m_kind; }
    // The tool's or the file system's message (transport, fileSystem).
    const QString &detail() const { return m_detail; }
    int status() const { return m_status; }

private:
    Kind m_kind;
    QString m_detail;
    int m_status;
};
