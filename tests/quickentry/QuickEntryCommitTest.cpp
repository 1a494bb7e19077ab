#include "LogCapture.h"
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "quickentry/QuickCommands.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

// Acme (task Design) and Globex (no tasks).
struct CommitScene : QuickEntryScene {
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredProject> globex = project(QStringLiteral("Globex"));

    CommitScene() { commit(); }

    // Chooses the project with the one-step task choice, then types the line.
    QuickEntryModel &typed(const std::shared_ptr<StoredProject> &chosen, const QString &line)
    {
        QuickEntryModel &opened = open();
        opened.lockProject(chosen);
        opened.setText(line);
        return opened;
    }
};

QString clock(const QDateTime &instant)
{
    return instant.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// "09:00-10:00", or "running since 10:17".
QString span(const StoredEntry &entry)
{
    if (entry.isRunning())
        return QStringLiteral("running since ") + clock(*entry.startedAt());
    return clock(*entry.startedAt()) + u'-' + clock(*entry.endedAt());
}

QString text(const QString &key)
{
    return localizedText(key);
}

} // namespace

// Saving a typed line as an entry or a timer, and every way a save is refused.
class QuickEntryCommitTest : public QObject
{
    Q_OBJECT

private slots:
    void todayWithoutATimeStartsATimerNow()
    {
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        QCOMPARE(panel.timeLine(*panel.reading().entry).text,
                 text(QStringLiteral("quick_entry.time.starts_now")).arg(QString()));
        // The moment of Return counts, in whole minutes like every typed time.
        s.clock.advance(80);
        QVERIFY(panel.submit());

        const auto saved = s.saved();
        QCOMPARE(saved.size(), size_t(1));
        QVERIFY(saved.front()->isRunning());
        QCOMPARE(*saved.front()->startedAt(), berlin(10, 10, 18));
        QCOMPARE(saved.front()->task(), s.design);
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    // A length alone is time already spent: an entry that ends now, never a timer.
    void aTypedLengthSavesTheTimeJustSpent_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("span");
        QTest::newRow("hours") << "design 1h"
                               << "09:17-10:17";
        QTest::newRow("hours and minutes, with notes") << "design 1h30 // api"
                                                       << "08:47-10:17";
        QTest::newRow("a start and hours and minutes") << "design 15+1h30"
                                                       << "15:00-16:30";
    }
    void aTypedLengthSavesTheTimeJustSpent()
    {
        QFETCH(QString, line);
        QFETCH(QString, span);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, line);
        QVERIFY(panel.timeLine(*panel.reading().entry).text
                != text(QStringLiteral("quick_entry.time.starts_now")).arg(QString()));
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(::span(*s.saved().front()), span);
        QCOMPARE(s.saved().front()->task(), s.design);
    }

    void anotherDayNeedsARangeAndTheErrorHides()
    {
        CommitScene s;
        s.selectYesterday();
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        panel.setHistoricalTimeErrorDelay(50ms);
        QVERIFY(panel.submit());

        QVERIFY(s.saved().empty());
        QVERIFY(!s.host.closed());
        QVERIFY(panel.showsHistoricalTimeError());
        const QuickEntryReading reading = panel.reading();
        QCOMPARE(panel.stageFooter(reading),
                 (QuickEntryFooter{text(QStringLiteral("quick_entry.time.range_required.footer")), true}));
        const QuickEntryTimeLine line = panel.timeLine(*reading.entry);
        QVERIFY(line.emphasized);
        QCOMPARE(line.text, localizedText(QStringLiteral("quick_entry.time.range_required"),
                                          {localizedText(QStringLiteral("quick_entry.day_suffix"), {"9 Mar"})}));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.showsHistoricalTimeError(), 2000);
        QVERIFY(!panel.stageFooter(panel.reading()).showsWarning);

        QVERIFY(panel.submit());
        QVERIFY(panel.showsHistoricalTimeError());
        panel.setText(QStringLiteral("design 9-10"));
        QVERIFY(!panel.showsHistoricalTimeError());
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(s.saved().front()->spentDate(), QStringLiteral("2026-03-09"));
        QCOMPARE(span(*s.saved().front()), QStringLiteral("09:00-10:00"));
    }

    void aSecondReturnKeepsTheErrorForTheFullDelay()
    {
        CommitScene s;
        s.selectYesterday();
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        panel.setHistoricalTimeErrorDelay(300ms);
        QVERIFY(panel.submit());
        QTest::qWait(200);
        QVERIFY(panel.submit());
        QTest::qWait(200);
        // The first hiding came and found a newer showing.
        QVERIFY(panel.showsHistoricalTimeError());
        QTRY_VERIFY_WITH_TIMEOUT(!panel.showsHistoricalTimeError(), 2000);
    }

    void unusuallyLongRanges_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hours"); // empty: no warning
        QTest::newRow("16 hours") << "design 0-16"
                                  << "";
        QTest::newRow("16 hours and a minute") << "design 0-16:01"
                                               << "16:01";
        QTest::newRow("through the night") << "design 9to5"
                                           << "20:00";
        QTest::newRow("no end") << "design 9"
                                << "";
    }

    void unusuallyLongRanges()
    {
        QFETCH(QString, line);
        QFETCH(QString, hours);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, line);
        const QuickEntryReading reading = panel.reading();
        const auto warning = panel.unusuallyLongWarning(*reading.entry);
        if (hours.isEmpty()) {
            QVERIFY(!warning);
            QVERIFY(!panel.stageFooter(reading).showsWarning);
        } else {
            QCOMPARE(warning, localizedText(QStringLiteral("entry.time.unusually_long"), {hours}));
            QCOMPARE(panel.stageFooter(reading), (QuickEntryFooter{*warning, true}));
        }
    }

    void workFromHomeIsSavedOnlyWithTracking_data()
    {
        QTest::addColumn<bool>("atHome");
        QTest::addColumn<bool>("toggled");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("detected at home") << true << false << true << true;
        QTest::newRow("detected, toggled off") << true << true << true << false;
        QTest::newRow("at the office, toggled on") << false << true << true << true;
        QTest::newRow("tracking off") << true << false << false << false;
    }

    void workFromHomeIsSavedOnlyWithTracking()
    {
        QFETCH(bool, atHome);
        QFETCH(bool, toggled);
        QFETCH(bool, tracking);
        QFETCH(bool, fromHome);
        CommitScene s;
        s.home.atHome = atHome;
        s.f.prefs.setWfhTrackingEnabled(tracking);
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design 9-10"));
        if (toggled)
            panel.toggleWorkFromHome();
        QCOMPARE(panel.display().workFromHome.has_value(), tracking);
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(s.saved().front()->fromHome(), fromHome);
    }

    void refusalsKeepTheLine_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("taskLocked"); // with the separate task step
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("footerKey");  // the warning before Return; empty for none
        QTest::addColumn<QString>("refusalKey"); // after Return; empty when saved
        QTest::addColumn<QString>("savedSpan");
        QTest::addColumn<QString>("savedTask");
        QTest::addColumn<QString>("savedNotes");

        QTest::newRow("time entries read-only") << "read-only"
                                                << "acme" << false << "design 9-10"
                                                << ""
                                                << "entry.refusal.time_entries_read_only"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("project no longer usable") << "project not usable"
                                                  << "acme" << false << "design 9-10"
                                                  << ""
                                                  << "entry.refusal.project_not_usable"
                                                  << ""
                                                  << ""
                                                  << "";
        QTest::newRow("same start and end") << ""
                                            << "acme" << false << "design 9-9"
                                            << ""
                                            << "entry.error.same_start_and_end"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("end side unreadable") << ""
                                             << "acme" << false << "design 9-99"
                                             << "quick_entry.time.unrecognized"
                                             << "quick_entry.time.unrecognized"
                                             << ""
                                             << ""
                                             << "";
        QTest::newRow("start side unreadable") << ""
                                               << "acme" << false << "design 99-10"
                                               << "quick_entry.time.unrecognized"
                                               << "quick_entry.time.unrecognized"
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("start later than now") << ""
                                              << "acme" << false << "design 23:00"
                                              << "quick_entry.time.future_start"
                                              << "quick_entry.time.future_start"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("a timer since earlier today") << ""
                                                     << "acme" << false << "design 9:30"
                                                     << ""
                                                     << ""
                                                     << "running since 09:30"
                                                     << "Design"
                                                     << "";
        QTest::newRow("project without tasks") << ""
                                               << "globex" << false << "9-10 // standup"
                                               << ""
                                               << ""
                                               << "09:00-10:00"
                                               << ""
                                               << "standup";
        QTest::newRow("project without tasks, a task required") << "task required"
                                                                << "globex" << false << "9-10"
                                                                << "quick_entry.task_required"
                                                                << "quick_entry.task_required"
                                                                << ""
                                                                << ""
                                                                << "";
        QTest::newRow("words that name no task are notes") << ""
                                                           << "acme" << false << "fix login 9-10 // urgent"
                                                           << ""
                                                           << ""
                                                           << "09:00-10:00"
                                                           << ""
                                                           << "fix login urgent";
        QTest::newRow("words in the details are notes") << ""
                                                        << "acme" << true << "9-10 call with Bob // urgent"
                                                        << ""
                                                        << ""
                                                        << "09:00-10:00"
                                                        << "Design"
                                                        << "call with Bob urgent";
        QTest::newRow("details with a task, a task required") << "task required"
                                                              << "acme" << true << "9-10"
                                                              << ""
                                                              << ""
                                                              << "09:00-10:00"
                                                              << "Design"
                                                              << "";
    }

    void refusalsKeepTheLine()
    {
        QFETCH(QString, condition);
        QFETCH(QString, project);
        QFETCH(bool, taskLocked);
        QFETCH(QString, line);
        QFETCH(QString, footerKey);
        QFETCH(QString, refusalKey);
        QFETCH(QString, savedSpan);
        QFETCH(QString, savedTask);
        QFETCH(QString, savedNotes);

        CommitScene s;
        FakeSyncProvider &provider = s.f.provider();
        if (condition == u"read-only")
            provider.capabilitiesValue.timeEntries = FeatureAccess::readOnly;
        else if (condition == u"task required")
            provider.capabilitiesValue.requiresTaskForTimeEntries = true;
        else if (condition == u"project not usable")
            provider.notUsable.insert(SyncRecordReference{SyncRecordKind::project, s.acme->id()});
        s.f.prefs.setQuickEntrySeparateTaskStep(taskLocked);
        QuickEntryModel &panel = s.open();
        panel.lockProject(project == u"acme" ? s.acme : s.globex);
        if (taskLocked)
            panel.lockTask(s.design);
        panel.setText(line);

        const QuickEntryFooter before = panel.stageFooter(panel.reading());
        QCOMPARE(before.showsWarning, !footerKey.isEmpty());
        if (!footerKey.isEmpty())
            QCOMPARE(before.help, text(footerKey));

        QVERIFY(panel.submit());
        const auto saved = s.saved();
        if (!refusalKey.isEmpty()) {
            QVERIFY(saved.empty());
            QVERIFY(!s.host.closed());
            QCOMPARE(panel.text(), line);
            QVERIFY(panel.lockedSelection());
            QCOMPARE(panel.stageFooter(panel.reading()), (QuickEntryFooter{text(refusalKey), true}));
            // The next edit hides the reason.
            panel.setText(line + u' ');
            QCOMPARE(panel.refusal(), std::nullopt);
            return;
        }
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(span(*saved.front()), savedSpan);
        QCOMPARE(saved.front()->task() ? saved.front()->task()->name() : QString(), savedTask);
        QCOMPARE(saved.front()->notes().value_or(QString()), savedNotes);
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    void summaryRowShowsTheWordsAsTheNote()
    {
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("fix login 9-10 // urgent"));
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, QuickEntrySuggestions::Block::entrySummary);
        const QuickEntryRow &row = shown.sections.first().rows.first();
        QVERIFY(row.highlighted);
        QVERIFY(row.detail.endsWith(localizedText(QStringLiteral("quick_entry.note"), {"fix login urgent"})));
        QVERIFY(panel.activateRow(row.index));
        QCOMPARE(s.saved().size(), size_t(1));
    }

    void commandsCloseOnlyWhenTheyWorked()
    {
        CommitScene s;
        s.running(s.globex, nullptr, berlin(10, 9));
        s.commit();
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        const LogCapture log;
        QuickEntryModel &panel = s.open();
        QVERIFY(panel.reading().isTimerLanding);
        QVERIFY(panel.submit());
        QVERIFY(!s.host.closed());
        QCOMPARE(panel.stageFooter(panel.reading()),
                 (QuickEntryFooter{text(QStringLiteral("store.refusal.not_saved")), true}));
        QVERIFY(s.f.model.caches().runningEntry());

        s.host.switchOutcome = Outcome::refused(textKey("store.refusal.record_missing"));
        panel.setText(QStringLiteral("/switch "));
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, berlin(1, 9),
                                 std::nullopt};
        s.f.model.setProfiles({s.f.model.profiles().value(0, other), other});
        QVERIFY(panel.chooseRow(1));
        QVERIFY(!s.host.closed());
        QCOMPARE(panel.text(), QStringLiteral("/switch "));
        QCOMPARE(panel.stageFooter(panel.reading()).help, text(QStringLiteral("store.refusal.record_missing")));
    }

    void stopCommandIsOffForAProtectedTimer()
    {
        CommitScene s;
        const auto timer = s.running(s.globex, nullptr, berlin(10, 9));
        s.commit();
        s.f.provider().notEditable.insert(SyncRecordReference{SyncRecordKind::entry, timer->id()});
        QuickEntryModel &panel = s.open();
        // No stop action on the landing either; the project rows remain.
        const QList<QuickEntryTimerAction> actions = panel.reading().timerActions;
        QCOMPARE(actions.size(), 2);
        QVERIFY(std::none_of(actions.begin(), actions.end(),
                             [](const auto &action) { return action.kind == QuickEntryTimerAction::Kind::stop; }));
        panel.setText(QStringLiteral("/stop"));
        const auto rows = quickCommandResults(panel.reading().command, panel.commandContext());
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().isEnabled);
        QVERIFY(!panel.submit());
        QVERIFY(s.host.calls.isEmpty());
        QVERIFY(timer->isRunning());
    }
};

TICKWELL_TEST(QuickEntryCommitTest)
#include "QuickEntryCommitTest.moc"
