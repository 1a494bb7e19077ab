/*
 * Turns the selected day's rows into items ready for display and keeps them current. Change
 * signals from the app model, its caches and the preferences end in scheduleRebuild, which arms a
 * single timer; its timeout runs rebuild, which replaces the date, style, items and time-off
 * values together and then emits rebuilt. The menus are built on demand from the date and style of
 * the last build, and logging a gap or adding an entry leaves as a signal to the host.
 */
#include "DayListModel.h"

#include "DayMenus.h"
#include "TimeOffSummary.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "prefs/Preferences.h"
#include "time/TimeTexts.h"

DayListModel::DayListModel(AppModel &app, QObject *parent) : QObject(parent), m_app(app)
{
    m_pending.setSingleShot(true);
    // With a zero interval the timer fires when control returns to the event loop, so a date
    // change and a data change made in one go lead to one build.
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &DayListModel::rebuild);

    for (auto signal : {&AppModel::selectedDateChanged, &AppModel::dataVersionChanged,
                        &AppModel::storeGenerationChanged, &AppModel::activeProfileIDChanged})
        connect(&m_app, signal, this, &DayListModel::scheduleRebuild);
    StoreCaches &caches = m_app.caches();
    for (auto signal : {&StoreCaches::weeksChanged, &StoreCaches::favoritesChanged, &StoreCaches::projectsChanged})
        connect(&caches, signal, this, &DayListModel::scheduleRebuild);
    Preferences &prefs = m_app.prefs();
    for (auto signal :
         {&Preferences::enableBreaksChanged, &Preferences::showGapSuggestionsChanged,
          &Preferences::showOverlapWarningsChanged, &Preferences::listTextSizeChanged, &Preferences::rowSpacingChanged,
          &Preferences::compactRowsChanged, &Preferences::showProjectColorsChanged,
          &Preferences::showRelogButtonChanged, &Preferences::wfhTrackingEnabledChanged,
          // The card's remaining goal follows the goal.
          &Preferences::weeklyGoalHoursChanged, &Preferences::workDaysPerWeekChanged})
        connect(&prefs, signal, this, &DayListModel::scheduleRebuild);
    // The first build is direct, so the accessors hold real values as soon as the constructor
    // returns.
    rebuild();
}

void DayListModel::scheduleRebuild()
{
    // Starting an active QTimer would restart it, so a pending build is left alone.
    if (!m_pending.isActive())
        m_pending.start();
}

void DayListModel::rebuild()
{
    m_pending.stop();
    m_date = m_app.selectedDate();
    m_style = ListRowStyle::of(m_app.prefs());
    // Style and padding must be known before the loop, because the entry rows are formatted with
    // them.
    m_padsDuration = m_app.dayHasLongEntry(m_date);

    std::vector<DayRow> rows = m_app.dayRows(m_date);
    m_items.clear();
    m_items.reserve(rows.size());
    for (DayRow &row : rows) {
        // The row is moved into the item, so from here on only item.row may be read.
        DayListItem item{std::move(row), std::nullopt, std::nullopt, {}, {}};
        switch (item.row.kind()) {
        case DayRow::Kind::entry:
            item.entry = EntryRowValues::make(*item.row.storedEntry(), m_style, m_padsDuration, item.row.overlap());
            break;
        case DayRow::Kind::breakInterval:
            item.breakValues = BreakRowValues::make(m_app, *item.row.storedBreak(), item.row.overlap(), m_style);
            break;
        case DayRow::Kind::gap:
            item.gapTimeRange = timeRangeText(item.row.gapStart(), item.row.gapEnd());
            item.gapDuration = gapDurationText(item.row.gapStart(), item.row.gapEnd());
            break;
        }
        m_items.push_back(std::move(item));
    }

    m_timeOff = TimeOffSummary::of(m_app, m_app.weekData(Week(m_date)), m_date);
    ++m_builds;
    emit rebuilt();
}

QList<ThemedMenuItem> DayListModel::trackingMenuItems()
{
    return DayMenus::trackingMenuItems(m_app, m_date, [this] { requestNewEntry(); });
}

GapRowMenu DayListModel::gapMenu(const QDateTime &start, const QDateTime &end)
{
    GapRowMenu menu;
    menu.onLog = [this, start, end] { emit logGapRequested(start, end); };
    if (m_style.enableBreaks) {
        AppModel *app = &m_app;
        // Holds the app model and not this, so a chosen break does not depend on the list model
        // still existing.
        menu.onBreak = [app, start, end](BreakKind kind, const QString &note) {
            const Outcome added = app->addBreak(start, end, kind, note.isEmpty() ? std::nullopt : std::optional(note));
            // A failure already marked as reported does not replace the app's error message.
            if (!added && !added.isReported())
                app->setErrorMessage(added.reasonText());
        };
    }
    return menu;
}
