#pragma once

#include "HarvestTimeEntry.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

// How the duplicate repair judges and names its failures.
namespace HarvestRepairErrors {
// A failure worth trying again later: any HarvestSyncError, a file or store error, or Harvest's
// 403 or 422. Network errors, other statuses and cancellation are not.
bool isDeferrable(const std::exception_ptr &error);
// "<type>:<code>", fixed per type and case ("HarvestSyncError:2", "QNetworkReply:99").
QString detail(const std::exception_ptr &error);
// The error's log description; never a reply's message or a token.
QString description(const std::exception_ptr &error);
bool isNotFound(const std::exception_ptr &error);
// Harvest's 403 or 422: it will not take the request as it stands.
bool isRefusal(const std::exception_ptr &error);
// The detail of a deferral of a group one of whose copies Harvest refused to delete (then or at an
// earlier try), and its test: a later deferral knows the user was told already.
QString refusedDeletionDetail(const std::exception_ptr &error);
bool isRefusedDeletionDetail(const std::optional<QString> &detail);
} // namespace HarvestRepairErrors

// One record per id, the last one seen, ascending by id.
QList<HarvestTimeEntry> uniqueRecordsByID(const QList<HarvestTimeEntry> &records);
