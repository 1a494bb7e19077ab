/*
 * Runs two full pulls from a fake Harvest server into an in-memory store and compares the store
 * with the server after each. The first pull imports timed, overnight, running, locked, billed and
 * hours-only entries; then the server changes, and the second pull has to carry edits, locks and
 * deletions over. Entries travel from the provider's page listing to the reconciler, the route
 * fullPull() joins up. The second half depends on the links and entries that the first half
 * stored.
 */
#include "FakeHarvestServer.h"
#include "HarvestProviderScene.h"
#include "TestRegistry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "sync/harvest/HarvestPullReconciler.h"

#include <QTest>

namespace {

// Pulls every entry of the server through the provider's listing and reconciles it as a full pull.
void fullPull(HarvestProviderScene &s, HarvestSyncProvider &provider, const FakeHarvestServer &harvest)
{
    // One page is fetched and handed over as the complete listing. That matters because a full
    // pull treats linked entries missing from the list as deleted on the server.
    const QUrl url = s.api.makeURL(QStringLiteral("time_entries"));
    const auto page =
        awaitTask(provider.fetchTimeEntriesPage(url, "GET", harvest.token, harvest.accountID, std::nullopt));
    HarvestPullReconciler reconciler(s.context());
    // The arguments after the account's zone ask for a full pull and protect no local or remote
    // ids, so the sweep may remove whatever the server no longer lists.
    awaitTask(reconciler.reconcile(std::nullopt, page.timeEntries, s.profile(), QStringLiteral("Europe/Berlin"), true,
                                   {}, {}));
}

} // namespace

class HarvestPullEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void storeFollowsTheServer_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::newRow("12-hour account") << "12h";
        QTest::newRow("24-hour account") << "24h";
    }
    void storeFollowsTheServer()
    {
        QFETCH(QString, clock);
        // Both accounts describe the same moments, so a single set of expectations serves both
        // rows.
        const bool twelve = clock == "12h";
        const auto time = [&](const char *twelveHour, const char *twentyFourHour) {
            return std::optional<QString>(QString::fromLatin1(twelve ? twelveHour : twentyFourHour));
        };
        FakeHarvestServer harvest;
        harvest.clock = clock;
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        const auto add = [&](const QString &day, const std::optional<QString> &start, const std::optional<QString> &end,
                             const QString &notes) {
            return harvest.addEntry(harvest.entry(10, 20, day, start, end, notes));
        };
        const qint64 morning = add("2025-03-10", time("9:00am", "09:00"), time("10:30am", "10:30"), "Plan");
        // The end is earlier on the clock than the start, so the entry runs past midnight: 10:00pm
        // on the 7th to 1:30am on the 8th, 3.5 hours.
        const qint64 late = add("2025-03-07", time("10:00pm", "22:00"), time("1:30am", "01:30"), "Deploy");
        // The server's clock is 13:00 in Berlin: the timer started then.
        const qint64 running = add("2025-03-10", time("1:00pm", "13:00"), std::nullopt, "Review");
        const qint64 locked = add("2025-03-06", time("8:05am", "8:05"), time("9:00am", "9:00"), "Call");
        harvest.lockEntry(locked, QStringLiteral("Week closed"));
        const qint64 billed = add("2025-03-05", time("2:00pm", "14:00"), time("3:00pm", "15:00"), "Write");
        harvest.billEntry(billed);
        // Without clock times this can't become a normal entry; it is expected as a duration
        // mirror with its 2.5 hours.
        const qint64 hoursOnly = add("2025-03-04", std::nullopt, std::nullopt, "Travel");
        harvest.editEntry(hoursOnly, {{QStringLiteral("hours"), 2.5}});

        // The system zone is New York's, the account's Berlin's.
        HarvestProviderScene s("America/New_York");
        // The API must point at the fake before build(), which copies s.api into the provider's
        // factory.
        s.api = harvest.makeAPI(&s.session);
        HarvestSyncProvider &provider = s.build();
        fullPull(s, provider, harvest);

        const QTimeZone berlin("Europe/Berlin");
        const QStringList differences = harvest.differencesFrom(s.context(), s.profile(), berlin);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
        // Six entries are on the server, and the hours-only one lives in its mirror, which leaves
        // five.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 5);
        const auto mirrors = s.context().fetch<StoredHarvestDurationEntry>();
        QCOMPARE(mirrors.size(), size_t(1));
        QCOMPARE(mirrors.front()->hours(), 2.5);
        const auto linkOf = [&](qint64 remoteID) {
            // front() needs a match, so this may only be asked for remote ids that have a link.
            return s.context().fetch<StoredHarvestRecordLink>(FetchDescriptor(field("remoteID") == remoteID)).front();
        };
        QCOMPARE(linkOf(locked)->remoteLockReason(), std::optional<QString>("Week closed"));
        QVERIFY(linkOf(billed)->isRemoteLocked());
        QVERIFY(!linkOf(morning)->isRemoteLocked());

        harvest.now = harvest.now.addSecs(3600);
        harvest.deleteEntry(late);
        harvest.deleteEntry(billed);
        harvest.editEntry(morning, {{QStringLiteral("notes"), QStringLiteral("Plan the launch")}});
        harvest.lockEntry(running, QStringLiteral("Approved"));
        fullPull(s, provider, harvest);

        QCOMPARE(harvest.differencesFrom(s.context(), s.profile(), berlin), QStringList());
        // The two entries deleted on the server, late and billed, are kept as recoverable copies.
        // Of the five stored entries, morning, running and locked remain.
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), 2);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 3);
        QVERIFY(linkOf(late)->isDeletionPending());
        QVERIFY(linkOf(running)->isRemoteLocked());
        QVERIFY(!s.context().hasChanges());
    }
};

TICKWELL_TEST(HarvestPullEndToEndTest)
#include "HarvestPullEndToEndTest.moc"
