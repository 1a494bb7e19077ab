#include "GzipError.h"

namespace {

QString keyFor(GzipError::Kind kind)
{
    switch (kind) {
    case GzipError::Kind::notGzip:
        return QStringLiteral("backup.error.gzip.not_gzip");
    case GzipError::Kind::truncated:
        return QStringLiteral("backup.error.gzip.truncated");
    case GzipError::Kind::corrupt:
        return QStringLiteral("backup.error.gzip.corrupt");
    case GzipError::Kind::checksumMismatch:
        return QStringLiteral("backup.error.gzip.checksum");
    case GzipError::Kind::trailingData:
        return QStringLiteral("backup.error.gzip.trailing_data");
    }
    Q_UNREACHABLE();
}

} // namespace

GzipError::GzipError(Kind kind) : AppError(keyFor(kind), {}), m_kind(kind) {}
