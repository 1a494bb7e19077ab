/*
 * Maps each reason for refusing gzip data to the message key that its AppError base carries, and
 * keeps the reason itself for callers that branch on it.
 */
#include "GzipError.h"

#include <QLocale>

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
    case GzipError::Kind::tooLarge:
        return QStringLiteral("backup.error.gzip.too_large");
    }
    // A new kind needs its own case above, because reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

GzipError::GzipError(Kind kind) : GzipError(kind, {}) {}

GzipError::GzipError(Kind kind, QStringList arguments) : AppError(keyFor(kind), std::move(arguments)), m_kind(kind) {}

// Passes the limit as readable text in the default locale, so 1048576 becomes "1.00 MiB" in
// English.
GzipError GzipError::tooLarge(qsizetype maximumSize)
{
    return GzipError(Kind::tooLarge, {QLocale().formattedDataSize(maximumSize)});
}
