#pragma once

#include "ContentActions.h"
#include "ContentFrameRules.h"
#include "ContentPresentation.h"
#include "HeaderValues.h"
#include "StandInBar.h"
#include "SummaryCard.h"
#include "SyncIndicator.h"
#include "ToolbarValues.h"
#include "ViewModeSwitch.h"
#include "core/MonthData.h"
#include "quotes/Quote.h"
#include "sync/SyncStatus.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class QuoteFileService;
class SyncModel;
class StoredEntry;

// What the day content needs of its surroundings; every part may be absent (in tests, or before the
// part that provides it exists).
struct ContentEnvironment {
    // The day panel's quick entry attached to the panel; none in the main window.
    std::function<void(const std::optional<TaskRestartDraft> &)> openAttachedQuickEntry;
    // The window manager's animation of the main window's frame from one mode's frame to another's.
    std::function<void(MainWindowViewMode from, MainWindowViewMode to)> animateMainWindowFrame;
    // Network reachability; unknown without a monitor.
    std::function<ConnectivityStatus()> connectivity;
    // The one sync status of the views; without it (tests) the model's current provider is read.
    SyncModel *syncModel = nullptr;
    QuoteFileService *quotes = nullptr;
    // Whether the application offers the update check (the more menu's item).
    bool offersUpdateCheck = false;
    ViewModeSwitch::Timings timings;
};

// The figures of the summary popup.
struct SummaryDetails {
    double today = 0;
    double yesterday = 0;
    double thisWeek = 0;
    double thisMonth = 0;
};

// The day body: the empty-projects state, the quote of an empty day, or the day list.
struct DayBodyValues {
    enum class Kind { emptyProjects, emptyDay, list };
    Kind kind = Kind::list;
    // Empty projects: the message by sync, and whether "set up sync" is offered.
    QString emptyProjectsMessageKey;
    bool offersSyncSetUp = false;
    // Empty day.
    std::optional<Quote> quote;
    std::optional<QString> quotesError;
};

// The content of the main window and of the tray's day panel without its widgets: the mode shown and
// its switch, the size rules, the day body, the offline banner, the month data, the summary, the
// header's and toolbar's values and the actions that open the editor or quick entry. The summary is
// recomputed on the minute tick and on data changes, never while painting. Main thread only.
class MenuContentModel : public QObject
{
    Q_OBJECT

public:
    MenuContentModel(AppModel &app, ContentPresentation presentation, ContentEnvironment environment,
                     QObject *parent = nullptr);

    AppModel &app() const { return m_app; }
    ContentPresentation presentation() const { return m_presentation; }
    ViewModeSwitch &viewModeSwitch() { return *m_switch; }
    const ViewModeSwitch &viewModeSwitch() const { return *m_switch; }

    // Always the day in the day panel.
    MainWindowViewMode activeViewMode() const;
    bool isWeekMode() const { return activeViewMode() == MainWindowViewMode::week; }
    bool isMonthMode() const { return activeViewMode() == MainWindowViewMode::month; }
    bool isTransitioning() const { return m_switch->isTransitioning(); }

    // On a screen `screenWidth` wide where the content has `roomHeight` (contentSizeBounds).
    ContentSizeBounds sizeBounds(double screenWidth, double roomHeight) const;
    DayBodyValues dayBody();
    bool showsFutureDayBackground();
    // The sync model's status, or (without one, in tests) the model's provider's.
    SyncStatus syncStatus() const;
    bool showsOfflineBanner() const;
    // The bar shown while the open profile runs on its stand-in store; none otherwise.
    std::optional<StandInBarValues> standInBar() const;
    // The bar's Restore Backup…: the recovery alert again when the profile has an automatic backup
    // (it offers the newest), else the data settings, whose Restore… takes any backup file. Looking
    // for the backup reads files on the backup writer.
    QCoro::Task<> restoreFromStandInBar();
    // The automatic backup the recovery alert offers: the profile's newest one holding records;
    // none without one, without a backup service, or when the search failed (logged), so that a
    // failed search never keeps the alert from showing.
    QCoro::Task<std::optional<QString>> newestBackupToOffer() const;
    // The day body's font scale by the list text size.
    double listTextScale() const;

    const MonthData &monthData() const { return m_monthData; }
    // The displayed month's data; a failed fetch leaves no month (the month view shows its error)
    // and becomes the pending error message.
    void loadMonthData();
    bool monthDataFailed() const { return m_monthFailed; }

    const SummaryCardValues &summary() const { return m_summary; }
    SummaryInputs summaryInputs();
    void recomputeSummary();
    void cycleSummaryMode();
    // Read when the summary popup opens.
    SummaryDetails summaryDetails();

    HeaderValues header() const;
    ToolbarValues toolbar() const;
    MonthTotalValues monthTotal() const;
    QList<MoreMenuItem> moreMenu() const;
    bool syncsRemotely() const;
    SyncIndicatorInputs syncInputs() const;

    // The content was shown: the first show renders the preferred mode, then the month loads, a
    // pending new entry opens, and the week view moves off a hidden weekday.
    void contentDidShow();
    void requestViewMode(const std::optional<MainWindowViewMode> &mode = std::nullopt);

    void startNewEntry();
    void toggleNewEntry();
    void restartEntry(const std::shared_ptr<StoredEntry> &entry);
    void logGap(const QDateTime &start, const QDateTime &end);
    void handlePendingNewEntry();
    void runRoute(const ContentRoute &route);

signals:
    void editRequested(const EditTarget &target);
    // A restart started a timer at once: the day list scrolls to it.
    void restartedEntry(const QUuid &id);
    void summaryChanged();
    void monthDataChanged();
    // What the header, toolbar or body show may have changed.
    void contentChanged();
    // The stand-in bar may have changed.
    void standInBarChanged();

private:
    void applyViewMode(MainWindowViewMode from, MainWindowViewMode to);
    void resetDisplayedMonth();

    AppModel &m_app;
    ContentPresentation m_presentation;
    ContentEnvironment m_env;
    ContentActions m_actions;
    std::unique_ptr<ViewModeSwitch> m_switch;
    MonthData m_monthData;
    bool m_monthFailed = false;
    SummaryCardValues m_summary;
};
