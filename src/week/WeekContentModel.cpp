/*
 * Keeps the days of the selected week ready for display and holds the editing state of the
 * timeline. Signals from the app, caches, preferences and sync provider end in scheduleRebuild,
 * which gathers them into one later rebuild; that fills m_days through makeDay and emits
 * `changed`. Editing goes a separate way: changeState alters m_state, compares it with what was
 * there and emits the signals that fit. Lookups by id search the week of the selected date, so the
 * day has to be selected before a record on it is looked up.
 */
#include "WeekContentModel.h"

#include "TimelineMinuteDate.h"
#include "core/AppModel.h"
#include "core/EntryDaySeconds.h"
#include "core/StoreCaches.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "prefs/MainWindowLayout.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <QTimer>
#include <algorithm>

namespace {

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return LocalCalendar::localDate(a) == LocalCalendar::localDate(b);
}

// "TODAY", "YESTERDAY", "TOMORROW" for those days, else empty.
QString relativeDayTitle(const QDateTime &date, const QDateTime &now)
{
    // Dates are compared, not spans of 24 hours: at 00:10 an entry from 23:50 is already
    // yesterday's.
    const QDate day = LocalCalendar::localDate(date);
    const QDate today = LocalCalendar::localDate(now);
    if (day == today)
        return localizedText(QStringLiteral("common.today")).toUpper();
    if (day == today.addDays(-1))
        return localizedText(QStringLiteral("date.yesterday")).toUpper();
    if (day == today.addDays(1))
        return localizedText(QStringLiteral("date.tomorrow")).toUpper();
    return {};
}

// Without a sync provider nothing restricts writing; otherwise the provider's capabilities decide
// for each feature.
bool canWrite(const AppModel &app, ProfileFeature feature)
{
    const SyncProvider *provider = app.syncProvider();
    return !provider || provider->capabilities().canWrite(feature);
}

} // namespace

WeekContentModel::WeekContentModel(AppModel &app, MainWindowLayout &layout, QObject *parent)
    : QObject(parent),
      m_app(app),
      m_layout(layout),
      m_hours(app.prefs().weekViewHours()),
      m_week(app.selectedDate()),
      m_clockWeek(app.currentWeek())
{
    // Sources that just alter what is shown go straight to scheduleRebuild. The date, profile,
    // store and hours signals further down have their own slots, as they also touch the editing
    // state or the provider connection.
    for (auto signal : {&AppModel::nowChanged, &AppModel::dataVersionChanged})
        connect(&m_app, signal, this, &WeekContentModel::scheduleRebuild);
    connect(&m_app, &AppModel::selectedDateChanged, this, &WeekContentModel::selectedDateDidChange);
    connect(&m_app, &AppModel::activeProfileIDChanged, this, &WeekContentModel::profileDidChange);
    connect(&m_app, &AppModel::storeGenerationChanged, this, &WeekContentModel::bindProvider);
    StoreCaches &caches = m_app.caches();
    for (auto signal : {&StoreCaches::weeksChanged, &StoreCaches::projectsChanged, &StoreCaches::clientsChanged})
        connect(&caches, signal, this, &WeekContentModel::scheduleRebuild);
    Preferences &prefs = m_app.prefs();
    connect(&prefs, &Preferences::weekViewHoursChanged, this, &WeekContentModel::hoursDidChange);
    // What the rows show, and the goal that the day-off cards' goal left follows.
    for (auto signal : {&Preferences::hiddenWeekdaysChanged, &Preferences::enableBreaksChanged,
                        &Preferences::showProjectColorsChanged, &Preferences::showOverlapWarningsChanged,
                        &Preferences::showGapSuggestionsChanged, &Preferences::weeklyGoalHoursChanged,
                        &Preferences::workDaysPerWeekChanged})
        connect(&prefs, signal, this, &WeekContentModel::scheduleRebuild);
    connect(&m_layout, &MainWindowLayout::requestedWeekColumnWidthChanged, this, &WeekContentModel::layoutChanged);
    // bindProvider queues a rebuild, but the direct call below does it at once and clears the
    // flag, so the days are filled when the constructor returns and the queued timer finds nothing
    // to do.
    bindProvider();
    rebuild();
}

WeekContentModel::~WeekContentModel() = default;

void WeekContentModel::bindProvider()
{
    // The old connection goes first. Otherwise a second call with the same provider would connect
    // twice, and one with a new provider would still listen to the old.
    disconnect(m_providerConnection);
    if (SyncProvider *provider = m_app.syncProvider())
        m_providerConnection = connect(provider, &SyncProvider::stateChanged, this, &WeekContentModel::scheduleRebuild);
    scheduleRebuild();
}

// Joins a burst of signals into one rebuild: the first sets the flag and starts a zero timer, the
// rest return. The timer runs once control is back in the event loop, and not at all if the model
// is destroyed before.
void WeekContentModel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // rebuildNow may have done the work in the meantime and cleared the flag.
        if (m_rebuildPending)
            rebuild();
    });
}

// Brings a waiting rebuild forward for callers that need current days at once; with none waiting
// it costs nothing.
void WeekContentModel::rebuildNow()
{
    if (m_rebuildPending)
        rebuild();
}

// Within the same week just the marks of the selected day change, so a rebuild is enough. Another
// week also resets transient editing, except for a popover when the clock caused the move.
void WeekContentModel::selectedDateDidChange()
{
    const Week week(m_app.selectedDate());
    if (!(week == m_week)) {
        // The clock carried the selection into its new week (Sunday midnight): an editor open keeps
        // what the user typed, as over any other midnight. The user's own move closes it.
        const Week current = m_app.currentWeek();
        // m_clockWeek still holds the clock's week as of the last rebuild. All three tests must
        // hold: the old week was that one, the new one is the current one, and they differ. A user
        // who opens next week on a Wednesday fails the second.
        const bool followedClock = m_week == m_clockWeek && week == current && !(current == m_clockWeek);
        // Read before the reset below, which closes the popover.
        const auto popover = m_state.popoverID();
        m_week = week;
        changeState([&] {
            m_state.resetTransientEditing();
            if (followedClock && popover)
                m_state.openPopover(*popover);
        });
    }
    scheduleRebuild();
}

void WeekContentModel::hoursDidChange()
{
    // Taken over at once and not left to the rebuild, since scale() and the limits for adjusting
    // ends read m_hours directly.
    m_hours = m_app.prefs().weekViewHours();
    changeState([this] { m_state.resetTransientEditing(); });
    scheduleRebuild();
}

void WeekContentModel::profileDidChange()
{
    changeState([this] { m_state.resetForProfileChange(); });
    // A new profile may come with another provider, so the connection is renewed; this also
    // schedules the rebuild.
    bindProvider();
}

// The way to alter m_state so that listeners hear of it. It notes the parts that matter, runs
// `change`, then emits editStateChanged in any case and the other two signals if their parts
// differ. Several steps in one `change` are reported together.
void WeekContentModel::changeState(const std::function<void()> &change)
{
    // These are copies on purpose: references into m_state would change along with it and the
    // comparisons below would find no difference.
    const std::optional<QString> popover = m_state.popoverID();
    const QList<TimelinePlaceholder> placeholders = m_state.placeholders();
    const std::optional<double> width = m_state.resizingColumnWidth();
    change();
    emit editStateChanged();
    if (placeholders != m_state.placeholders() || width != m_state.resizingColumnWidth())
        emit layoutChanged();
    if (popover != m_state.popoverID())
        emit popoverChanged();
}

// Derived from the app at each call. m_week can still name the previous week until
// selectedDateDidChange has run.
Week WeekContentModel::selectedWeek() const
{
    return Week(m_app.selectedDate());
}

void WeekContentModel::rebuild()
{
    // Cleared before the work, so a signal that arrives during it can queue another rebuild.
    m_rebuildPending = false;
    m_hours = m_app.prefs().weekViewHours();
    m_clockWeek = m_app.currentWeek();
    // One reading of the clock serves all days, so running entries are measured to the same moment
    // in each column.
    const QDateTime now = m_app.now();
    const WeekData data = m_app.weekData(selectedWeek());
    const double lower = m_hours.start * 60.0;
    const double upper = m_hours.end * 60.0;
    m_days.clear();
    m_outsideHoursCount = 0;
    for (const QDateTime &date : m_app.shownDays(selectedWeek())) {
        m_days.append(makeDay(date, data, now));
        for (const WeekTimelineItem &item : m_days.last().items) {
            // With hours from 8 to 18 the limits are 480 and 1080: a start at 07:50 is minute 470
            // and counts, an end at exactly 18:00 does not. An item is counted once per day it
            // appears on, even if it sticks out at both ends.
            if (weekTimelineMinute(item.start, date) < lower || weekTimelineMinute(item.end, date) > upper)
                ++m_outsideHoursCount;
        }
    }
    emit changed();
}

// Gathers all that one column shows, so views need no further lookup. Every part uses `day.date`,
// the start of the local day, and not the time that came in with `date`.
WeekDay WeekContentModel::makeDay(const QDateTime &date, const WeekData &data, const QDateTime &now)
{
    WeekDay day;
    day.date = LocalCalendar::startOfDay(date);
    day.dayKey = dayKey(day.date);
    day.items = weekTimelineItems(m_app.dayRows(day.date), now);
    day.trackCount = weekTimelineTrackCount(day.items);
    // A running entry stored under another day counts here the part it ran on this day.
    const QDate local = LocalCalendar::localDate(day.date);
    // The range ends at the next date. Entries stored on this day are added in the loop below.
    double total = runningSecondsFiledElsewhere(m_app.caches().runningEntries(), local, local.addDays(1), now);
    for (const auto &entry : data.entriesOn(day.date)) {
        total += secondsOnStoredDay(*entry, now);
        // An entry without a start has no place on the timeline and becomes a chip, but its time
        // is in the total already.
        if (!entry->startedAt()) {
            day.untimed.append(
                {entry->id(), day.date,
                 dayMonthFormatter().format(day.date) + QStringLiteral(" \u00B7 ") + entry->displayTitle()});
        }
    }
    // Holds the total at zero, should the sum come out negative.
    day.totalSeconds = std::max(total, 0.0);
    day.totalText = formatHours(day.totalSeconds / 3600);
    day.totalAccessibleLabel = dayTitleFormatter().format(day.date) + QStringLiteral(" \u00B7 ") + day.totalText;
    day.isSelected = sameDay(day.date, m_app.selectedDate());
    day.isToday = sameDay(day.date, now);
    day.weekdayTitle = weekdayLongFormatter().format(day.date).toUpper();
    day.relativeTitle = relativeDayTitle(day.date, now);
    day.dateTitle = dayMonthFormatter().format(day.date);
    day.timeOff = TimeOffSummary::of(m_app, data, day.date);
    day.hasDayOff = day.timeOff.has_value();
    return day;
}

// The pointer leads into m_days and holds until the next rebuild, which clears the list. Null
// means the date is not among the shown days.
const WeekDay *WeekContentModel::dayOf(const QDateTime &date) const
{
    for (const WeekDay &day : m_days) {
        if (sameDay(day.date, date))
            return &day;
    }
    return nullptr;
}

WeekGridGeometry::TimelineScale WeekContentModel::scale(double rowHeight) const
{
    return WeekGridGeometry::TimelineScale::of(m_hours.start, m_hours.end, rowHeight);
}

WeekGridGeometry::ColumnLayout WeekContentModel::columns(double areaWidth) const
{
    // While a column is being resized its width comes before the saved one; with neither,
    // resolveColumns gets no request.
    const std::optional<double> request =
        m_state.resizingColumnWidth() ? m_state.resizingColumnWidth() : m_layout.requestedWeekColumnWidth();
    return WeekGridGeometry::resolveColumns(areaWidth, int(m_days.size()), request);
}

QList<WeekUntimedChip> WeekContentModel::untimedChips() const
{
    QList<WeekUntimedChip> chips;
    for (const WeekDay &day : m_days)
        chips.append(day.untimed);
    return chips;
}

QString WeekContentModel::outsideHoursText(int count)
{
    // One item has a text of its own, without a number to fill in.
    if (count == 1)
        return localizedText(QStringLiteral("week.timeline.outside_hours.one"));
    return localizedText(QStringLiteral("week.timeline.outside_hours"), {QString::number(count)});
}

bool WeekContentModel::entriesWritable() const
{
    return canWrite(m_app, ProfileFeature::timeEntries);
}

bool WeekContentModel::breaksWritable() const
{
    return canWrite(m_app, ProfileFeature::breaks);
}

bool WeekContentModel::showsProjectColors() const
{
    return m_app.prefs().showProjectColors();
}

// Finds an entry of the selected week that is not deleted. Ids kept by menus and drafts may
// outlive their entry or its week, so callers have to expect null.
std::shared_ptr<StoredEntry> WeekContentModel::entryByID(const QUuid &id) const
{
    for (const auto &entry : m_app.weekData(selectedWeek()).entries) {
        if (entry->id() == id && !entry->isDeleted())
            return entry;
    }
    return nullptr;
}

// The same rule for breaks: selected week, not deleted, else null.
std::shared_ptr<StoredBreak> WeekContentModel::breakByID(const QUuid &id) const
{
    for (const auto &breakRecord : m_app.weekData(selectedWeek()).breaks) {
        if (breakRecord->id() == id && !breakRecord->isDeleted())
            return breakRecord;
    }
    return nullptr;
}

void WeekContentModel::selectDay(const QDateTime &day)
{
    m_app.selectDay(day);
}

void WeekContentModel::addEntry(const QDateTime &day)
{
    // Selected before the signal, so whoever handles the request finds the right day in place.
    m_app.selectDay(day);
    emit newEntryRequested();
}

void WeekContentModel::openUntimed(const WeekUntimedChip &chip)
{
    m_app.selectDay(chip.day);
    // The search covers the week just selected. If the entry has gone since the chip was built,
    // the day is selected and no editor opens.
    if (auto entry = entryByID(chip.entryID))
        emit editRequested(EditTarget::existing(entry));
}

QString WeekContentModel::deletingEntryTitle() const
{
    const auto &id = m_state.deletingEntryID();
    const auto entry = id ? entryByID(*id) : nullptr;
    // Falls back to a general name when no deletion is waiting or the entry has vanished, so the
    // question can still be shown.
    return entry ? entry->displayTitle() : localizedText(QStringLiteral("entry.generic_name"));
}

void WeekContentModel::confirmDelete()
{
    if (const auto &id = m_state.deletingEntryID()) {
        if (auto entry = entryByID(*id))
            (void)m_app.deleteEntry(entry);
    }
    // Cleared even if the entry was no longer found, so a later confirmation cannot act on an old
    // id.
    m_state.setDeletingEntryID(std::nullopt);
}

void WeekContentModel::dismissDelete()
{
    m_state.setDeletingEntryID(std::nullopt);
}

// Keeps the width in the editing state while the drag lasts; changeState emits layoutChanged when
// it differs. It is saved in endColumnResize.
void WeekContentModel::resizeColumns(double width)
{
    changeState([&] { m_state.setResizingColumnWidth(width); });
}

void WeekContentModel::endColumnResize()
{
    // Takes the width out of the state, so a second call does nothing. This bypasses changeState,
    // hence the signal below.
    if (const auto width = m_state.takeResizingColumnWidth()) {
        m_layout.setRequestedWeekColumnWidth(width);
        emit layoutChanged();
    }
}

void WeekContentModel::resetColumnWidth()
{
    // Drops a resize in progress first, as its width would hide the reset in columns(). Clearing
    // the saved width is then reported through the layout's own signal.
    changeState([this] { (void)m_state.takeResizingColumnWidth(); });
    m_layout.setRequestedWeekColumnWidth(std::nullopt);
}

// A resize in progress is kept and saved, while an entry or placeholder drag ends without being
// committed.
void WeekContentModel::viewDidDisappear()
{
    endColumnResize();
    changeState([this] { (void)m_state.finishDrag(); });
}

void WeekContentModel::viewDidAppearAgain()
{
    // Starts again from an empty state, so placeholders, drafts and open popovers are gone. Going
    // through changeState tells the listeners about it.
    changeState([this] { m_state = WeekEditState(); });
}
