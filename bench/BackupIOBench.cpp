// Encoding and reading a backup of 100,000 entries, plain and gzip-wrapped.
#include "backup/BackupDocumentReader.h"
#include "backup/BackupIO.h"
#include "backup/Gzip.h"
#include "time/DayKey.h"

#include <benchmark/benchmark.h>

namespace {

// Times four paths over one large in-memory backup: encoding it to JSON, encoding and
// gzip-compressing it, and reading back each of the two results. The encoders and decoders share a
// document that is built on first use and never changed afterwards. Each benchmark fetches or
// prepares its input before its timed loop, so building the data is not part of any figure. This
// count sizes the document and is also what the decoders check their result against.
constexpr int entryCount = 100000;

const BackupIO::Backup &largeBackup()
{
    // Built once by the lambda on the first call and then returned by reference, so all four
    // benchmarks work on the same ids within a run.
    static const BackupIO::Backup backup = [] {
        BackupIO::Backup document;
        document.exportedAt = QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
        document.appVersion = QStringLiteral("2.4 (311)");
        document.includesProjectsAndClients = true;
        document.clients = QList<BackupIO::Client>{};
        // The list has to exist before the loop below appends through `->`; the other lists stay
        // present but empty.
        document.projects = QList<BackupIO::Project>{};
        document.breaks = QList<BackupIO::Break>{};
        document.favorites = QList<BackupIO::Favorite>{};
        document.daysOff = QList<BackupIO::DayOff>{};
        QList<QUuid> projects;
        for (int p = 0; p < 50; ++p) {
            // Kept aside so that entries can refer to these projects by id.
            projects << QUuid::createUuid();
            document.projects->append({.id = projects.last(),
                                       .name = QStringLiteral("Project %1").arg(p),
                                       .code = std::nullopt,
                                       .clientId = std::nullopt,
                                       .clientName = QStringLiteral("Client %1").arg(p % 7),
                                       .isActive = true,
                                       .colorHex = QStringLiteral("#3366CC"),
                                       .tasks = {},
                                       .createdAt = document.exportedAt,
                                       .updatedAt = document.exportedAt});
        }
        const QDateTime start(QDate(2015, 1, 1), QTime(8, 0), Qt::UTC);
        document.entries.reserve(entryCount);
        for (int i = 0; i < entryCount; ++i) {
            // One entry every three hours, eight a day, each 90 minutes long, so none overlap.
            // Entry 5 starts at 23:00 and ends at 00:30, yet keeps the day it began as its
            // `spentDate`. The 64-bit factor keeps the offset from overflowing if the count is
            // raised past about 198,000.
            const QDateTime begin = start.addSecs(qint64(i) * 3 * 3600);
            document.entries.append({
                .id = QUuid::createUuid(),
                .spentDate = dayKey(begin.date()),
                .seconds = 5400,
                .notes = QStringLiteral("Worked on item #%1: review / fixes").arg(i),
                .isRunning = false,
                .startedAt = begin,
                .endedAt = begin.addSecs(5400),
                .fromHome = i % 3 == 0,
                .projectId = projects.at(i % 50),
                .taskId = QUuid::createUuid(),
                .projectName = QStringLiteral("Project %1").arg(i % 50),
                .clientName = QStringLiteral("Client %1").arg(i % 7),
                .taskName = QStringLiteral("Development"),
                .createdAt = begin.addSecs(5400),
                .updatedAt = begin.addSecs(6000),
            });
        }
        return document;
    }();
    return backup;
}

void encodePlain(benchmark::State &state)
{
    const auto &backup = largeBackup();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray json = BackupIO::encoder().encode(backup);
        bytes = json.size();
        // Keeps the optimizer from discarding the encoded result as unused.
        benchmark::DoNotOptimize(json.constData());
    }
    state.counters["bytes"] = double(bytes);
}

void encodeGzip(benchmark::State &state)
{
    const auto &backup = largeBackup();
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Encoding is timed again here, so the gzip cost is the difference from `encodePlain`.
        const QByteArray packed = Gzip::compress(BackupIO::encoder().encode(backup));
        bytes = packed.size();
        benchmark::DoNotOptimize(packed.constData());
    }
    state.counters["bytes"] = double(bytes);
}

void decodePlain(benchmark::State &state)
{
    const QByteArray json = BackupIO::encoder().encode(largeBackup());
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so freeing 100,000 entries counts too.
        const BackupIO::Backup backup = BackupDocumentReader::read(json);
        if (backup.entries.size() != entryCount)
            state.SkipWithError("wrong entry count");
    }
}

void decodeGzip(benchmark::State &state)
{
    const QByteArray packed = Gzip::compress(BackupIO::encoder().encode(largeBackup()));
    for (auto _ : state) {
        // The same call as for plain JSON: the reader itself has to recognise and unpack gzip.
        const BackupIO::Backup backup = BackupDocumentReader::read(packed);
        if (backup.entries.size() != entryCount)
            state.SkipWithError("wrong entry count");
    }
}

} // namespace

// A fixed five passes replace the library's own choice of iteration count.
BENCHMARK(encodePlain)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(encodeGzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(decodePlain)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(decodeGzip)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
