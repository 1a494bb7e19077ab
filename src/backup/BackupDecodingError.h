#pragma once

#include "platform/AppError.h"

// A backup document that cannot be read: not JSON, a required key missing or null, a value of the
// wrong type. The detail names the place ("entries[3].fromHome") and the problem, in English.
class BackupDecodingError : public AppError
{
public:
    explicit BackupDecodingError(const QString &detail);

    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};
