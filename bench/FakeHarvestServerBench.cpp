// The fake Harvest server serving one full page of 2,000 time entries over the real client's
// request stack (the decoding left out), so that sync pass benchmarks against it measure the
// client, not the fake.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "FakeHarvestServer.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"

#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

void serveFullEntryPage(benchmark::State &state)
{
    FakeHarvestServer server;
    server.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 2000; ++i)
        server.addEntry(server.entry(10, 20, first.addDays(i / 8).toString(Qt::ISODate), QStringLiteral("9:00am"),
                                     QStringLiteral("10:00am"), QStringLiteral("Entry %1").arg(i)));
    QNetworkAccessManager session;
    const HarvestAPI api = server.makeAPI(&session);
    const QUrl url =
        api.makeURL(QStringLiteral("time_entries"), {{QStringLiteral("per_page"), QStringLiteral("2000")}});
    // The client's decoding is its own cost: checked once, outside the timing.
    if (HarvestTimeEntriesPage::decode(
            awaitTask(api.send(url, "GET", server.token, server.accountID, std::nullopt, true)))
            .timeEntries.size()
        != 2000) {
        state.SkipWithError("the page is not full");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(api.send(url, "GET", server.token, server.accountID, std::nullopt, true)));
}
BENCHMARK(serveFullEntryPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
