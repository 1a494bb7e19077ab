/*
 * Holds the state and decisions behind the main window's content and the tray's day panel. Signals
 * from the app model, the preferences and the caches lead to a new summary, a month load or
 * contentChanged, and the getters assemble what is shown from the state of that moment. View mode
 * changes run through the mode switch, which calls back into applyViewMode, while entry actions
 * become a ContentRoute that runRoute carries out. contentDidShow adopts the stored mode and picks
 * up a waiting new entry.
 */
#include "MenuContentModel.h"

#include "core/AppModel.h"
#include "core/BackupServing.h"
#include "core/QuickEntryPanelControlling.h"
#include "core/StoreCaches.h"
#include "core/TodayListedEntries.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/AppError.h"
#include "prefs/Log.h"
#include "prefs/SyncProviderKind.h"
#include "quotes/QuoteFileService.h"
#include "quotes/QuoteOfTheDay.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {

// Reads the clock at each call, so the result follows the change of month while the app stays
// open.
Month monthOfNow()
{
    return Month(AppClock::now(), LocalCalendar(LocalCalendar::monday));
}

// The larger size shares the final return, so a value outside the cases gets 1.1 as well.
double listTextFactor(ListTextSize size)
{
    switch (size) {
    case ListTextSize::smaller:
        return 1.0;
    case ListTextSize::normal:
        return 1.05;
    case ListTextSize::larger:
        break;
    }
    return 1.1;
}

} // namespace

MenuContentModel::MenuContentModel(AppModel &app, ContentPresentation presentation, ContentEnvironment environment,
                                   QObject *parent)
    : QObject(parent),
      m_app(app),
      m_presentation(presentation),
      m_env(std::move(environment)),
      m_actions(presentation, bool(m_env.openAttachedQuickEntry)),
      m_monthData(monthOfNow())
{
    // The hooks are given by position: how a change is applied, where the stored mode is read, and
    // whether motion is reduced.
    ViewModeSwitch::Hooks hooks{
        [this](MainWindowViewMode from, MainWindowViewMode to) { applyViewMode(from, to); },
        [this] { return m_app.prefs().mainWindowViewMode(); },
        [this] { return m_app.systemReducesMotion(); },
    };
    // Created before anything below can ask for the active mode, which the main window reads from
    // the switch.
    m_switch = std::make_unique<ViewModeSwitch>(std::move(hooks), m_env.timings);
    // Whether the summary uses the week view depends on the mode, so it is brought up to date
    // before contentChanged goes out.
    connect(m_switch.get(), &ViewModeSwitch::modeApplied, this, [this] {
        recomputeSummary();
        emit contentChanged();
    });
    connect(m_switch.get(), &ViewModeSwitch::transitioningChanged, this, &MenuContentModel::contentChanged);

    Preferences &prefs = m_app.prefs();
    // In the main window this connection performs the switch after the preference is written,
    // whoever wrote it. The day panel stays on the day and does not listen.
    if (m_presentation == ContentPresentation::mainWindow)
        connect(&prefs, &Preferences::mainWindowViewModeChanged, this,
                [this] { m_switch->switchViewMode(m_app.prefs().mainWindowViewMode()); });
    connect(&m_app, &AppModel::pendingNewEntryChanged, this, &MenuContentModel::handlePendingNewEntry);
    connect(&m_app, &AppModel::displayedMonthChanged, this, [this] {
        loadMonthData();
        emit contentChanged();
    });
    connect(&m_app, &AppModel::dataVersionChanged, this, [this] {
        // A data change reloads the month just while it is shown; applyViewMode and contentDidShow
        // load it when that view opens.
        if (isMonthMode())
            loadMonthData();
        recomputeSummary();
    });
    connect(&prefs, &Preferences::hiddenWeekdaysChanged, this, [this] {
        // Hiding a weekday can take the selected day out of the week view, so the selection is
        // checked again.
        if (isWeekMode())
            m_app.ensureSelectedDayVisible();
    });
    for (auto signal : {&AppModel::nowChanged, &AppModel::selectedDateChanged})
        connect(&m_app, signal, this, &MenuContentModel::recomputeSummary);
    connect(&m_app, &AppModel::standInChanged, this, &MenuContentModel::standInBarChanged);
    for (auto signal : {&Preferences::summaryModeChanged, &Preferences::goalModeChanged,
                        &Preferences::weeklyGoalHoursChanged, &Preferences::workDaysPerWeekChanged})
        connect(&prefs, signal, this, &MenuContentModel::recomputeSummary);
    for (auto signal :
         {&StoreCaches::todayEntriesChanged, &StoreCaches::runningEntryChanged, &StoreCaches::weeksChanged})
        connect(&m_app.caches(), signal, this, &MenuContentModel::recomputeSummary);
    connect(&m_app.caches(), &StoreCaches::projectsChanged, this, &MenuContentModel::contentChanged);
    recomputeSummary();
}

// The day panel answers without consulting the switch, so a mode chosen for the main window does
// not affect it.
MainWindowViewMode MenuContentModel::activeViewMode() const
{
    if (m_presentation == ContentPresentation::dayPanel)
        return MainWindowViewMode::day;
    return m_switch->activeMode();
}

ContentSizeBounds MenuContentModel::sizeBounds(double screenWidth, double roomHeight) const
{
    const int visible = int(m_app.visibleDays(Week(m_app.selectedDate())).size());
    return contentSizeBounds(m_presentation, activeViewMode(), visible, screenWidth, isTransitioning(), roomHeight);
}

// Chooses the body in a fixed order: missing projects come first, then a day with content, and
// last the empty day with its quote.
DayBodyValues MenuContentModel::dayBody()
{
    DayBodyValues body;
    if (m_app.caches().projects().empty()) {
        body.kind = DayBodyValues::Kind::emptyProjects;
        body.offersSyncSetUp = m_app.usesRemoteSync();
        body.emptyProjectsMessageKey = body.offersSyncSetUp ? QStringLiteral("empty_projects.message.sync_available")
                                                            : QStringLiteral("empty_projects.message.local");
        return body;
    }
    const QDateTime selected = m_app.selectedDate();
    // Returns the body with its default kind. A day off counts as content even without rows, so
    // such a day does not get the empty-day body.
    if (!m_app.dayRows(selected).empty() || m_app.weekData(Week(selected)).hasDayOff(selected))
        return body;
    body.kind = DayBodyValues::Kind::emptyDay;
    if (m_env.quotes) {
        // One flag selects both the quotes and the error, so an error shown belongs to the source
        // in use.
        const bool supplementalOnly = m_app.prefs().quoteSource() == QuoteSource::supplemental;
        body.quote = quoteOfTheDay(selected, m_env.quotes->quotes(supplementalOnly));
        body.quotesError = m_env.quotes->currentError(supplementalOnly);
    }
    return body;
}

bool MenuContentModel::showsFutureDayBackground()
{
    const QDate today = AppClock::now().toLocalTime().date();
    // Compares local calendar dates, not instants: at 10:00 a selection at 18:00 today is not in
    // the future, but tomorrow at 00:00 is.
    return !m_app.caches().projects().empty() && m_app.selectedDate().toLocalTime().date() > today;
}

SyncStatus MenuContentModel::syncStatus() const
{
    // The sync model's status takes precedence. Otherwise the provider's state is copied field by
    // field, and with neither the default status is returned.
    if (m_env.syncModel)
        return m_env.syncModel->status();
    SyncStatus status;
    if (const SyncProvider *provider = m_app.syncProvider()) {
        status.kind = provider->kind();
        status.connected = provider->isConnected();
        status.syncing = provider->isSyncing();
        status.offlineError = provider->hasOfflineError();
        status.lastError = provider->lastError();
        status.lastErrorIsNotice = provider->lastErrorIsNotice();
        status.lastSyncedAt = provider->lastSyncedAt();
    }
    return status;
}

std::optional<StandInBarValues> MenuContentModel::standInBar() const
{
    const auto profileName = m_app.standInProfileName();
    if (!profileName)
        return std::nullopt;
    return standInBarValues(*profileName, m_app.standInWork());
}

// For a store that failed to open, raises the recovery request if a backup exists and opens the
// data settings if not. Each wait can hand control back to the event loop, so the model may be
// destroyed or the store reopened before the coroutine resumes; that is why both are checked
// again.
QCoro::Task<> MenuContentModel::restoreFromStandInBar()
{
    if (!m_app.store().openError())
        co_return;
    // The coroutine does not keep the model alive; the QPointer turns null when the object is
    // destroyed, and no member may be touched before that check.
    const QPointer<MenuContentModel> self(this);
    // The alert names the copies being kept of the file's log.
    co_await m_app.store().awaitKeptCopies();
    if (!self)
        co_return;
    // Only the existence of a backup matters here, so the result is reduced to a flag.
    const bool offered = (co_await newestBackupToOffer()).has_value();
    // The store may have been restored or left meanwhile.
    if (!self)
        co_return;
    const auto &reason = m_app.store().openError();
    if (!reason)
        co_return;
    if (!offered) {
        m_app.openSettings(SettingsTab::data);
        co_return;
    }
    // The pending state is copied, changed in one field and written back, so other pending
    // requests are kept.
    AppModel::PendingState pending = m_app.pending();
    pending.storeRecovery = AppModel::StoreRecovery{*reason};
    m_app.setPending(pending);
}

// A missing service and a failed search both give no backup instead of an error, so the caller
// falls back to the data settings in either case. The failure itself goes to the log.
QCoro::Task<std::optional<QString>> MenuContentModel::newestBackupToOffer() const
{
    BackupServing *backups = m_app.services().backups;
    if (!backups)
        co_return std::nullopt;
    try {
        // Awaited inside the try block, so that an exception from the search is caught here and
        // does not reach the caller.
        co_return co_await backups->newestAutomaticBackup();
    } catch (const std::exception &error) {
        const auto *appError = dynamic_cast<const AppError *>(&error);
        qCCritical(Log::io).noquote() << QStringLiteral("Looking for the newest backup to offer failed: %1")
                                             .arg(appError ? appError->logDescription() : QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

// A local store or a service that is not connected shows no banner. Beyond that, either an offline
// network or the provider's own offline error is enough, and the latter still counts when no
// connectivity source is given.
bool MenuContentModel::showsOfflineBanner() const
{
    const SyncStatus status = syncStatus();
    if (status.kind == SyncProviderKind::local || !status.connected)
        return false;
    if (m_env.connectivity && m_env.connectivity() == ConnectivityStatus::offline)
        return true;
    return status.offlineError;
}

double MenuContentModel::listTextScale() const
{
    return listTextFactor(m_app.prefs().listTextSize());
}

// Loads the displayed month and emits monthDataChanged on success and on an AppError alike. Other
// exceptions pass through to the caller before the signal is sent.
void MenuContentModel::loadMonthData()
{
    const Month month = m_app.displayedMonth();
    try {
        m_monthData = m_app.monthData(month);
        m_monthFailed = false;
    } catch (const AppError &error) {
        // Replaced by data made from the month alone, so figures of the month shown before do not
        // remain under the new title.
        m_monthData = MonthData(month);
        m_monthFailed = true;
        m_app.setErrorMessage(error.localizedDescription());
    }
    emit monthDataChanged();
}

// Gathers the inputs of the summary card in one place, so recomputeSummary can compare the
// finished values.
SummaryInputs MenuContentModel::summaryInputs()
{
    SummaryInputs in;
    Preferences &prefs = m_app.prefs();
    in.hasGoal = prefs.goalMode() != GoalMode::none;
    // A week that is neither current nor past must lie in the future, so no third query is needed.
    in.week = m_app.isSelectedWeekCurrent()  ? WeekPosition::current
              : m_app.isSelectedWeekInPast() ? WeekPosition::past
                                             : WeekPosition::future;
    in.weekView = m_presentation == ContentPresentation::mainWindow && isWeekMode();
    in.storedMode = prefs.summaryMode();
    const QDateTime now = m_app.now();
    // Left at its default while nothing runs.
    if (m_app.caches().runningEntry())
        in.runningNow = now;
    // The two week amounts follow the selected week, while the target and goal flag for today go
    // by the clock's date, whichever day is selected.
    in.weekTracked = m_app.selectedWeekTrackedSeconds();
    in.weekGoal = m_app.weeklyGoalSecondsAfterDaysOff();
    in.todayTotal = trackedSecondsToday(m_app);
    in.todayTarget = m_app.remainingDaySecondsAfterDayOff(AppClock::now());
    // A hidden weekday counts as a day without a goal.
    in.todayHasGoal = !m_app.isHiddenWeekday(AppClock::now());
    // Hours become seconds, the unit of the amounts above: 8 hours give 28800.
    in.dailyGoal = prefs.dailyGoalHours() * 3600;
    return in;
}

void MenuContentModel::recomputeSummary()
{
    SummaryCardValues values = summaryCardValues(summaryInputs());
    // Many signals lead here, the clock's nowChanged among them. Equal values end the call, so
    // listeners hear only of a summary that differs.
    if (values == m_summary)
        return;
    m_summary = std::move(values);
    emit summaryChanged();
}

// Only the preference is written; the connection to summaryModeChanged then brings the new mode
// into the card.
void MenuContentModel::cycleSummaryMode()
{
    m_app.prefs().setSummaryMode(nextSummaryMode(m_app.prefs().summaryMode()));
}

SummaryDetails MenuContentModel::summaryDetails()
{
    SummaryDetails details;
    const QDateTime now = m_app.now();
    details.today = trackedSecondsToday(m_app);
    details.yesterday = m_app.trackedSecondsYesterday();
    // Sums the days of the current week, so the details do not move with the selected date.
    for (const double seconds : m_app.trackedSecondsByDay(m_app.currentWeek()))
        details.thisWeek += seconds;
    details.thisMonth = m_app.trackedSecondsThisMonth();
    return details;
}

HeaderValues MenuContentModel::header() const
{
    return headerValues(activeViewMode(), m_app.selectedDate(), m_app.displayedMonth(), m_app.selectedDayTitle(),
                        m_app.prefs().showDayInHeader());
}

ToolbarValues MenuContentModel::toolbar() const
{
    return toolbarValues(m_presentation, activeViewMode(), isTransitioning(), m_app.prefs().alwaysPreferQuickEntry(),
                         syncsRemotely());
}

// The month data is the copy from the last loadMonthData, while the time and the running entries
// are read afresh at each call.
MonthTotalValues MenuContentModel::monthTotal() const
{
    return monthTotalValues(m_monthData, m_app.now(), m_app.caches().runningEntries());
}

QList<MoreMenuItem> MenuContentModel::moreMenu() const
{
    return moreMenuItems(m_env.offersUpdateCheck);
}

bool MenuContentModel::syncsRemotely() const
{
    return syncStatus().kind != SyncProviderKind::local;
}

SyncIndicatorInputs MenuContentModel::syncInputs() const
{
    const SyncStatus status = syncStatus();
    SyncIndicatorInputs in;
    in.connected = status.connected;
    in.syncing = status.syncing;
    in.hasOfflineError = status.offlineError;
    in.lastError = status.lastError;
    in.lastErrorIsNotice = status.lastErrorIsNotice;
    in.lastSyncedAt = status.lastSyncedAt;
    in.serviceName = syncProviderKindDisplayName(status.kind);
    in.coordinatorError = status.coordinatorError;
    // Without a connectivity source the field keeps its default.
    if (m_env.connectivity)
        in.connectivity = m_env.connectivity();
    return in;
}

// The mode has to be settled first, because the month load and the check of the selected day
// depend on it.
void MenuContentModel::contentDidShow()
{
    // Applies while the switch has no rendered mode yet. A later showing keeps the mode and the
    // displayed month it was left with.
    if (m_presentation == ContentPresentation::mainWindow && !m_switch->renderedMode()) {
        m_switch->adoptPreference();
        if (isMonthMode())
            m_app.setDisplayedMonth(monthOfNow());
    }
    if (isMonthMode())
        loadMonthData();
    // A request made before the content was shown is served here, as its change signal may have
    // come too early.
    handlePendingNewEntry();
    if (isWeekMode())
        m_app.ensureSelectedDayVisible();
    recomputeSummary();
    emit contentChanged();
}

// Hands the switch a way to write the preference. The written value returns through
// mainWindowViewModeChanged, and the switch then applies it with applyViewMode. The day panel
// ignores requests.
void MenuContentModel::requestViewMode(const std::optional<MainWindowViewMode> &mode)
{
    if (m_presentation != ContentPresentation::mainWindow)
        return;
    m_switch->requestViewMode(mode, [this](MainWindowViewMode target) { m_app.prefs().setMainWindowViewMode(target); });
}

// Runs as the switch's hook for a change of mode. The optional frame animation is called before
// the new view's data is prepared.
void MenuContentModel::applyViewMode(MainWindowViewMode from, MainWindowViewMode to)
{
    if (m_env.animateMainWindowFrame)
        m_env.animateMainWindowFrame(from, to);
    if (to == MainWindowViewMode::month) {
        // The month view always opens on today's month, freshly loaded.
        resetDisplayedMonth();
        // Loaded explicitly, because displayedMonthChanged need not come when the month displayed
        // is already today's.
        loadMonthData();
    } else if (to == MainWindowViewMode::week) {
        m_app.ensureSelectedDayVisible();
    }
}

void MenuContentModel::resetDisplayedMonth()
{
    m_app.setDisplayedMonth(monthOfNow());
}

// As in the other entry actions below, m_actions decides where the request leads and runRoute
// carries it out.
void MenuContentModel::startNewEntry()
{
    runRoute(m_actions.startNewEntry(m_app.prefs().alwaysPreferQuickEntry()));
}

void MenuContentModel::toggleNewEntry()
{
    runRoute(m_actions.toggleNewEntry(m_app.prefs().alwaysPreferQuickEntry()));
}

void MenuContentModel::restartEntry(const std::shared_ptr<StoredEntry> &entry)
{
    auto outcome = m_app.restartTask(entry);
    // A failed restart does not stop here: the actions receive an empty value and choose the route
    // for that case too.
    runRoute(m_actions.restartEntry(outcome ? std::optional(outcome.value()) : std::nullopt));
}

void MenuContentModel::logGap(const QDateTime &start, const QDateTime &end)
{
    runRoute(m_actions.logGap(m_app.prefs().alwaysPreferQuickEntry(), start, end));
}

void MenuContentModel::handlePendingNewEntry()
{
    if (!m_actions.takesPendingNewEntry() || !m_app.pendingNewEntry())
        return;
    // Cleared before the route runs. The change can call this method again through
    // pendingNewEntryChanged; that nested call finds the flag false and returns, so the editor is
    // requested once.
    m_app.setPendingNewEntry(false);
    runRoute(ContentRoute::editor(EditTarget::newEntry()));
}

// Carries out a decided route, reading only the fields that belong to its kind.
void MenuContentModel::runRoute(const ContentRoute &route)
{
    switch (route.kind) {
    case ContentRoute::Kind::none:
        return;
    case ContentRoute::Kind::editor:
        // An editor route must carry a target, since an empty optional may not be dereferenced;
        // ContentRoute::editor sets it.
        emit editRequested(*route.target);
        return;
    case ContentRoute::Kind::attachedQuickEntry:
        // Called without a check, so this route requires the callback to be set. The constructor
        // tells m_actions whether it is.
        m_env.openAttachedQuickEntry(route.draft);
        return;
    case ContentRoute::Kind::quickEntryPanel:
        // Without a panel service the request ends here with no effect.
        if (QuickEntryPanelControlling *panel = m_app.services().quickPanel)
            panel->show(route.prefill, route.draft);
        return;
    case ContentRoute::Kind::toggleQuickEntry:
        m_app.toggleQuickEntry();
        return;
    case ContentRoute::Kind::restarted:
        emit restartedEntry(route.restartedEntryID);
        return;
    }
}
