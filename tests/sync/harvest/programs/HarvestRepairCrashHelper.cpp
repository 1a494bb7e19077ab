// Runs the resumption of duplicate repairs once, as a full sync pass does, over the store file and
// the journal of a folder, against the Harvest server the test holds. With a step number it kills
// itself (SIGKILL) as the repair reports that step, so the test sees what a crash there leaves.
//
// Usage: tickwell_harvest_repair_crash_helper <folder> <api URL> <token> <profile UUID> <kill at step, 0: never>
// Exits 0 once the pass ended, 1 with the error on stderr, 2 for bad arguments.
#include "AwaitTask.h"
#include "TestSyncHost.h"
#include "model/StoredHarvestSyncState.h"
#include "platform/AppError.h"
#include "sync/harvest/HarvestDuplicateRepair.h"
#include "sync/harvest/HarvestSyncProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

QCoro::Task<> fullPass(HarvestSyncProvider &provider, HarvestDuplicateRepair &repair, QString token, QUuid profileID)
{
    const auto state = provider.syncState();
    if (!state)
        throw std::runtime_error("no Harvest connection in the store");
    const HarvestAPI api = provider.api();
    const QList<HarvestTimeEntry> listing =
        co_await HarvestSyncProvider::listTimeEntries(api, state->accountID(), state->userID(), token, {});
    co_await repair.resumeDeferredRepairs(listing, api, state, token, profileID, true, {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("usage: tickwell_harvest_repair_crash_helper <folder> <api URL> <token> <profile> <kill at>\n",
                   stderr);
        return 2;
    }
    const QDir folder(args[1]);
    const QString token = args[3];
    const QUuid profileID(args[4]);
    const int killAt = args[5].toInt();

    TestSyncHost host(folder.filePath(QStringLiteral("profile.store")));
    host.profileID = profileID;
    QNetworkAccessManager session;
    HarvestAPI api(&session);
    api.setBaseURL(QUrl(args[2]));
    api.setUserAgent(QStringLiteral("Tickwell crash tests (https://tickwell.app)"));
    const QDateTime now(QDate(2025, 3, 10), QTime(13, 0), Qt::UTC);
    HarvestSyncProvider provider(host, api, [now] { return now; });
    const auto repair = std::make_shared<HarvestDuplicateRepair>(provider, folder.filePath(QStringLiteral("Logs")));
    provider.setDuplicateRepair(repair);
    int steps = 0;
    repair->setStepObserver([&](HarvestDuplicateRepair::Step, const QString &) {
        if (++steps == killAt)
            std::raise(SIGKILL);
    });

    try {
        awaitTask(fullPass(provider, *repair, token, profileID), 60000);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.logDescription()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("steps %d\n", steps);
    return 0;
}
