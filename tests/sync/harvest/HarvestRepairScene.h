#pragma once

#include "HarvestPushScene.h"
#include "model/StoredRecoverableEntry.h"
#include "sync/harvest/HarvestDuplicateRepair.h"
#include "sync/harvest/HarvestRepairErrors.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

// A push scene whose duplicate repair journals into a temporary folder, with helpers to put copies
// of one local entry on the fake Harvest and to read the journal back.
struct HarvestRepairScene : HarvestPushScene {
    HarvestRepairScene()
    {
        repair = std::make_shared<HarvestDuplicateRepair>(p(), folder.filePath(QStringLiteral("Logs")));
        p().setDuplicateRepair(repair);
    }

    QTemporaryDir folder;
    std::shared_ptr<HarvestDuplicateRepair> repair;

    QJsonObject referenceOf(const QUuid &entryID) const
    {
        return {{"id", uuidLower(entryID)},
                {"group_id", "tevra-time-entry"},
                {"account_id", uuidLower(profile())},
                {"permalink", QJsonValue::Null}};
    }
    // A copy of the local entry on Harvest, on the 10th.
    qint64 addCopy(const QUuid &entryID, const QString &start, const QString &end, const QString &notes)
    {
        QJsonObject copy = harvest.entry(10, 20, QStringLiteral("2025-03-10"), start, end, notes);
        copy.insert("external_reference", referenceOf(entryID));
        return harvest.addEntry(copy);
    }
    // A synced entry whose remote copy carries its reference, and `extra` more copies.
    std::shared_ptr<StoredEntry> entryWithCopies(int extra, QList<qint64> *ids)
    {
        qint64 first = 0;
        auto local = syncedEntry(QStringLiteral("9:00am"), QStringLiteral("10:30am"), QStringLiteral("Design"), &first);
        harvest.editEntry(first, {{"external_reference", referenceOf(local->id())}});
        ids->append(first);
        for (int i = 0; i < extra; ++i)
            ids->append(
                addCopy(local->id(), QStringLiteral("9:00am"), QStringLiteral("10:30am"), QStringLiteral("Design")));
        return local;
    }

    // Runs the repair as the push does; the error's "<type>:<code>", empty on success.
    QString runRepair(const QList<qint64> &ids, const QUuid &localID,
                      std::optional<HarvestTimeEntry> *survivor = nullptr)
    {
        QList<HarvestTimeEntry> records;
        for (const qint64 id : ids)
            records.append(wire(id));
        try {
            const auto result =
                awaitTask(repair->repairDuplicates(records, localID, api, state(), harvest.token, profile()));
            if (survivor)
                *survivor = result;
            return {};
        } catch (...) {
            return HarvestRepairErrors::detail(std::current_exception());
        }
    }

    QString logPath() const { return folder.filePath(QStringLiteral("Logs/harvest-repairs.jsonl")); }
    QList<QJsonObject> journal() const
    {
        QFile file(logPath());
        QList<QJsonObject> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        }
        return lines;
    }
    QStringList phases() const
    {
        QStringList list;
        for (const auto &line : journal())
            list.append(line.value("phase").toString());
        return list;
    }
    bool hasPendingFile(const QUuid &localID) const
    {
        return QFile::exists(repair->repairLog().pendingPath(profile(), localID));
    }
    qsizetype recoverableCount() { return qsizetype(context().fetch<StoredRecoverableEntry>().size()); }
};
