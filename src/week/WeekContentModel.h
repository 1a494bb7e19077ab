#pragma once

#include "WeekDay.h"
#include "WeekEditState.h"
#include "WeekGridGeometry.h"
#include "calendar/Week.h"
#include "calendar/WeekTimeline.h"
#include "editor/EditTarget.h"
#include "prefs/WeekViewHours.h"
#include "theme/ThemedMenuItem.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class MainWindowLayout;
class StoredBreak;
class StoredEntry;
struct WeekData;

// The week view without its widgets: the visible days of the selected week with their blocks,
// the editing state (drafts, hover slot, placeholders, the one popover, deletion, column widths)
// and every action of the timeline. Reads only the model's cached weeks, never the store. Data
// changes are gathered into one rebuild per turn of the event loop (`changed`); hovering and
// dragging only repaint (`editStateChanged`), placeholders and widths lay out (`layoutChanged`). Handlers keep ids and
// look records up again when they act: a record gone meanwhile makes the action do nothing. Main thread only.
class WeekContentModel : public QObject
{
    Q_OBJECT

public:
    WeekContentModel(AppModel &app, MainWindowLayout &layout, QObject *parent = nullptr);
    ~WeekContentModel() override;

    AppModel &app() const { return m_app; }
    const QList<WeekDay> &days() const { return m_days; }
    const WeekDay *dayOf(const QDateTime &date) const;
    WeekViewHours hours() const { return m_hours; }
    WeekGridGeometry::TimelineScale scale(double rowHeight) const;
    // The column width for a timeline area `areaWidth` wide: a width being dragged wins over the
    // remembered one.
    WeekGridGeometry::ColumnLayout columns(double areaWidth) const;
    QList<WeekUntimedChip> untimedChips() const;
    // Timed entries and breaks of the visible days that lie partly outside the visible hours.
    int outsideHoursCount() const { return m_outsideHoursCount; }
    static QString outsideHoursText(int count);
    bool entriesWritable() const;
    bool breaksWritable() const;
    bool showsProjectColors() const;

    const WeekEditState &state() const { return m_state; }

    // Runs a pending rebuild now (tests, and the view before it first lays out).
    void rebuildNow();

    // ---- Creation (WeekContentModel+Creation.cpp); minutes of the day unless named otherwise ----
    // What takes room on a day column: entries (a running one up to now), breaks while shown, the
    // day's placeholders.
    QList<TimelineInterval> occupiedIntervals(const QDateTime &day) const;
    // The starts and ends of the day's other blocks and placeholders.
    QList<double> snapEdges(const QDateTime &day, const std::optional<QUuid> &excludingEntry,
                            const std::optional<QUuid> &excludingPlaceholder) const;
    // The slot a press at `y` (column points) would reserve; none clears it.
    void updateHoverSlot(const QDateTime &day, std::optional<double> y, const WeekGridGeometry::TimelineScale &scale);
    // The draft of a creation drag pressed at `pressY` and dragged `dy` points.
    std::optional<TimelineDraft> creationDraft(const QDateTime &day, double pressY, double dy,
                                               const WeekGridGeometry::TimelineScale &scale) const;
    void creationDragChanged(const QDateTime &day, double pressY, double dy,
                             const WeekGridGeometry::TimelineScale &scale);
    void creationDragEnded(const QDateTime &day, double pressY, double dy,
                           const WeekGridGeometry::TimelineScale &scale);
    // Keyboard and accessibility: reserves the first free slot of the day's visible hours.
    void placeDraftInFreeSlot(const QDateTime &day, const WeekGridGeometry::TimelineScale &scale);
    // Selects the draft's day and reserves its range; nothing while entries are read-only.
    void addPlaceholder(const TimelineDraft &draft);
    // Escape: whether a drag's block was showing (and is now cancelled).
    bool cancelDraft();

    // ---- Placeholders (WeekContentModel+Placeholders.cpp) ----
    // A move (the pointer at `gridX`) or end-resize of a placeholder dragged `dy` points.
    std::optional<TimelineDraft> placeholderDragDraft(const QUuid &id, double gridX, double dy, bool resize,
                                                      double columnWidth,
                                                      const WeekGridGeometry::TimelineScale &scale) const;
    void placeholderDragChanged(const QUuid &id, double gridX, double dy, bool resize, double columnWidth,
                                const WeekGridGeometry::TimelineScale &scale);
    void placeholderDragEnded(const QUuid &id, double gridX, double dy, bool resize, double columnWidth,
                              const WeekGridGeometry::TimelineScale &scale);
    void adjustPlaceholderEnd(const QUuid &id, double minutes);
    // What a grip's steps move (its value for assistive technologies): the end in minutes of the
    // column's day with the lowest and highest the steps reach, and the end's instant.
    struct AdjustableEnd {
        double minute = 0;
        double lowest = 0;
        double highest = 0;
        QDateTime time;
    };
    std::optional<AdjustableEnd> placeholderEnd(const QUuid &id) const;
    void openPlaceholder(const QUuid &id);
    // Its editor saved or was discarded.
    void removePlaceholder(const QUuid &id);

    // ---- Entries (WeekContentModel+Entries.cpp) ----
    // Whether the entry of a block may be dragged: stopped, with a project, writable, not locked,
    // within one day.
    bool isMovable(const WeekTimelineItem &item) const;
    std::optional<TimelineDraft> entryDragDraft(const QUuid &entryID, const QDateTime &day, double gridX, double dy,
                                                bool resize, double columnWidth,
                                                const WeekGridGeometry::TimelineScale &scale) const;
    void entryDragChanged(const QUuid &entryID, const QDateTime &day, double gridX, double dy, bool resize,
                          double columnWidth, const WeekGridGeometry::TimelineScale &scale);
    void entryDragEnded(const QUuid &entryID, const QDateTime &day, double gridX, double dy, bool resize,
                        double columnWidth, const WeekGridGeometry::TimelineScale &scale);
    // The grip's keys: the end moved by `minutes`, written at once.
    void adjustEntryEnd(const QUuid &entryID, const QDateTime &day, double minutes);
    std::optional<AdjustableEnd> entryEnd(const QUuid &entryID, const QDateTime &day) const;
    // Writes the draft's day and times to its entry unless they are unchanged, then selects the day.
    void commitEntryDraft(const TimelineDraft &draft);
    // A block's click: selects the day and, for an entry, opens its editor popover.
    void openRow(const WeekTimelineItem &item, const QDateTime &day);
    void popoverDidClose(const QString &id);
    // The selected week's entry or break with the id; none when it is gone.
    std::shared_ptr<StoredEntry> entryByID(const QUuid &id) const;
    std::shared_ptr<StoredBreak> breakByID(const QUuid &id) const;

    // ---- Days, deletion and column widths ----
    void selectDay(const QDateTime &day);
    // The add button: selects the day, then asks the host for a new entry.
    void addEntry(const QDateTime &day);
    void openUntimed(const WeekUntimedChip &chip);
    // The title of the entry awaiting confirmation ("Time entry" when none is).
    QString deletingEntryTitle() const;
    void confirmDelete();
    void dismissDelete();
    void resizeColumns(double width);
    void endColumnResize();
    void resetColumnWidth();
    // The view went away: a resize in progress is kept as if released, and a drag ends.
    void viewDidDisappear();
    // The view shows anew (after another view mode, or the window closed): the editing state starts
    // from scratch, placeholders and popover included.
    void viewDidAppearAgain();

    // ---- Menus (WeekContentModel+Menus.cpp) ----
    QList<ThemedMenuItem> dayMenuItems(const QDateTime &day);
    QList<ThemedMenuItem> itemMenuItems(const WeekTimelineItem &item, const QDateTime &day);

signals:
    // The days were rebuilt.
    void changed();
    // The draft, hover slot or popover changed: repaint, nothing to lay out.
    void editStateChanged();
    // The placeholders or the column width changed: lay the blocks out again.
    void layoutChanged();
    // The open popover changed (opened, closed, or another one).
    void popoverChanged();
    // An entry awaits delete confirmation.
    void deleteRequested();
    // The host's actions: a new entry on the selected day, the restart of an entry's task, the
    // editor sheet for an entry.
    void newEntryRequested();
    void restartRequested(const QUuid &entryID);
    void editRequested(const EditTarget &target);

private:
    void scheduleRebuild();
    void rebuild();
    void bindProvider();
    void selectedDateDidChange();
    void hoursDidChange();
    void profileDidChange();
    void changeState(const std::function<void()> &change);
    Week selectedWeek() const;
    WeekDay makeDay(const QDateTime &date, const WeekData &data, const QDateTime &now);

    AppModel &m_app;
    MainWindowLayout &m_layout;
    WeekEditState m_state;
    QList<WeekDay> m_days;
    WeekViewHours m_hours;
    Week m_week;
    // The clock's week at the last rebuild.
    Week m_clockWeek;
    int m_outsideHoursCount = 0;
    bool m_rebuildPending = false;
    QMetaObject::Connection m_providerConnection;
};
