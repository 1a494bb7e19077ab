// Runs a full sync pass's repair resumption once over the store file and the journal of a folder,
// against the Harvest server the test holds. With a step number it kills itself (SIGKILL) as the
// repair reports that step, so the test sees what a crash there leaves behind.
//
// Usage: tickwell_harvest_repair_crash_helper <folder> <api URL> <token> <profile UUID> <kill at step, 0: never>
// Exits 0 once the pass ended, 1 with the error on stderr, 2 for bad arguments.
#include "../HarvestRepairPass.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("usage: tickwell_harvest_repair_crash_helper <folder> <api URL> <token> <profile> <kill at>\n",
                   stderr);
        return 2;
    }
    const int killAt = args[5].toInt();
    QNetworkAccessManager session;
    HarvestAPI api(&session);
    api.setBaseURL(QUrl(args[2]));
    api.setUserAgent(QStringLiteral("Tickwell crash tests (https://tickwell.app)"));
    HarvestRepairPass pass(args[1], api, QUuid(args[4]));
    int steps = 0;
    pass.repair().setStepObserver([&](HarvestDuplicateRepair::Step, const QString &) {
        if (++steps == killAt)
            std::raise(SIGKILL);
    });

    try {
        pass.run(args[3]);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.logDescription()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
