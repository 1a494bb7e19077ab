#pragma once

#include "BreakRowValues.h"
#include "GapRowMenu.h"
#include "TimeOffSummary.h"
#include "core/DayRow.h"
#include "editor/EditTarget.h"
#include "editor/EntryRowValues.h"
#include "editor/ListRowStyle.h"
#include "theme/ThemedMenuItem.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class StoredEntry;

// One row of the day's list with what it shows.
struct DayListItem {
    DayRow row;
    // Set for an entry row.
    std::optional<EntryRowValues> entry;
    // Set for a break row.
    std::optional<BreakRowValues> breakValues;
    // Set for a gap row.
    QString gapTimeRange;
    QString gapDuration;
};

// The day list of the selected date without its widgets: the rows with their derived values,
// whether the time-off card shows with its two amounts, and the day's menus. It rebuilds, once per
// turn of the event loop however many changes arrive, when the selected date, the cached weeks,
// the favourites, the projects, the data or a row preference changes; never on the clock's tick.
// What the list cannot do itself it requests from its host through signals: an edit comes as the
// editor's target (for EntryEditorWindow, as a sheet); a restart, a gap to log and a new entry go
// through the host's choice between the editor and quick entry. Main thread only.
class DayListModel : public QObject
{
    Q_OBJECT

public:
    explicit DayListModel(AppModel &app, QObject *parent = nullptr);

    AppModel &app() const { return m_app; }
    QDateTime date() const { return m_date; }
    const std::vector<DayListItem> &items() const { return m_items; }
    const ListRowStyle &style() const { return m_style; }
    // Some entry of the day lasts ten hours or more: one-digit hours get a figure space.
    bool padsDuration() const { return m_padsDuration; }
    bool showsTimeOff() const { return m_timeOff.has_value(); }
    QString timeOffAmountText() const { return m_timeOff ? m_timeOff->amount : QString(); }
    QString remainingGoalText() const { return m_timeOff ? m_timeOff->remainingGoal : QString(); }
    // Builds so far, the first one included.
    int buildCount() const { return m_builds; }

    // Builds now (a pending build is dropped).
    void rebuild();
    // A build at the next turn of the event loop, unless one is pending.
    void scheduleRebuild();
    bool hasPendingRebuild() const { return m_pending.isActive(); }

    // The tracking section of the day's menus; its add-entry item requests a new entry.
    QList<ThemedMenuItem> trackingMenuItems();
    // A gap's actions: log it (requested from the host) and, while breaks are on, add a break.
    GapRowMenu gapMenu(const QDateTime &start, const QDateTime &end);

    void requestEdit(const std::shared_ptr<StoredEntry> &entry) { emit editRequested(EditTarget::existing(entry)); }
    void requestRestart(const std::shared_ptr<StoredEntry> &entry) { emit restartRequested(entry); }
    void requestNewEntry() { emit newEntryRequested(); }

signals:
    void rebuilt();
    void editRequested(const EditTarget &target);
    void restartRequested(const std::shared_ptr<StoredEntry> &entry);
    void logGapRequested(const QDateTime &start, const QDateTime &end);
    void newEntryRequested();

private:
    AppModel &m_app;
    QTimer m_pending;
    QDateTime m_date;
    ListRowStyle m_style;
    std::vector<DayListItem> m_items;
    bool m_padsDuration = false;
    std::optional<TimeOffSummary> m_timeOff;
    int m_builds = 0;
};
