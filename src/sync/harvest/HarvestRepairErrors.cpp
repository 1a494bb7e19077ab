/*
 * Sorts captured exceptions into the decisions and texts the duplicate repair needs, by rethrowing
 * each one and letting the catch clauses identify its type. Status questions all go through
 * httpStatus, so refusal, not-found and part of the deferral test agree on what counts as an HTTP
 * error. A separate helper reduces a list of time entries to one per id. The error pointers must
 * hold an exception, because rethrowing a null one is undefined.
 */
#include "HarvestRepairErrors.h"

#include "HarvestAPIError.h"
#include "HarvestSyncError.h"

#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "net/TaskCancellation.h"
#include "platform/FileAccessError.h"
#include "platform/store/StoreError.h"

#include <QMap>

namespace HarvestRepairErrors {

namespace {

int httpStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HarvestAPIError &apiError) {
        // Everything but an HTTP error becomes 0, which equals none of the statuses tested below,
        // so callers need no type check of their own.
        return apiError.errorCase() == HarvestAPIError::Case::http ? apiError.status() : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

bool isDeferrable(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HarvestSyncError &) {
        return true;
    } catch (const FileAccessError &) {
        return true;
    } catch (const StoreError &) {
        return true;
    } catch (...) {
        // API errors arrive here with all remaining types: a 422 is deferrable, a 500 is not, and
        // a cancellation has status 0 and is not either.
        return isRefusal(error);
    }
}

bool isRefusal(const std::exception_ptr &error)
{
    const int status = httpStatus(error);
    return status == 403 || status == 422;
}

namespace {
// Shared by the writer and the test of the detail, so changing the text makes details written
// before the change unrecognisable.
const QString refusedDeletionTag = QStringLiteral("deletion refused: ");
} // namespace

QString refusedDeletionDetail(const std::exception_ptr &error)
{
    return refusedDeletionTag + description(error);
}

bool isRefusedDeletionDetail(const std::optional<QString> &detail)
{
    return detail && detail->startsWith(refusedDeletionTag);
}

bool isNotFound(const std::exception_ptr &error)
{
    return httpStatus(error) == 404;
}

QString detail(const std::exception_ptr &error)
{
    // The code is the enum's numeric value, so renumbering the cases changes the details written
    // for the same failure.
    const auto text = [](const char *type, int code) {
        return QLatin1String(type) + QLatin1Char(':') + QString::number(code);
    };
    try {
        std::rethrow_exception(error);
    } catch (const HarvestSyncError &e) {
        return text("HarvestSyncError", int(e.errorCase()));
    } catch (const HarvestAPIError &e) {
        return text("HarvestAPIError", int(e.errorCase()));
    } catch (const NetworkError &e) {
        return text("QNetworkReply", int(e.code()));
    } catch (const CancellationError &) {
        return text("CancellationError", 0);
    } catch (const FileAccessError &) {
        return text("FileAccessError", 0);
    } catch (const StoreError &) {
        return text("StoreError", 0);
    } catch (const JsonDecodingError &) {
        return text("JsonDecodingError", 0);
    } catch (...) {
        return text("Error", 0);
    }
}

QString description(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        // Clauses are tried in order, so an error that matches both types gives its log
        // description and not what().
        return e.logDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace HarvestRepairErrors

QList<HarvestTimeEntry> uniqueRecordsByID(const QList<HarvestTimeEntry> &records)
{
    // The map sorts by key and insert replaces an equal key: ids 7, 3, 7 give 3 and then the
    // second 7.
    QMap<qint64, HarvestTimeEntry> byID;
    for (const auto &record : records)
        byID.insert(record.id, record);
    return byID.values();
}
