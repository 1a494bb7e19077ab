#pragma once

#include "WeekData.h"
#include "calendar/Week.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class StoredClient;
class StoredEntry;
class StoredFavorite;
class StoredProject;

// The fetches views read instead of the store: active projects, clients, favourites, the running
// entry, today's entries and the weeks in view (selected, current and retained). A failed fetch
// gives an empty result; the running entries and a week whose fetch failed are remembered as
// unreadable (logged once) instead of passing for none running or a week without records. A
// reload that brings the same records in the same order notifies nobody (the weeks always notify).
// One per model, kept across profile switches. Main thread only.
class StoreCaches : public QObject
{
    Q_OBJECT

public:
    explicit StoreCaches(AppModel &app);

    const QHash<Week, WeekData> &weeks() const { return m_weeks; }
    const QSet<Week> &retainedWeeks() const { return m_retainedWeeks; }
    // The week's last fetch failed; it then has no data in `weeks` until a fetch succeeds.
    bool isWeekUnreadable(const Week &week) const { return m_unreadableWeeks.contains(week); }
    const std::vector<std::shared_ptr<StoredProject>> &projects() const { return m_projects; }
    const std::vector<std::shared_ptr<StoredClient>> &clients() const { return m_clients; }
    const std::vector<std::shared_ptr<StoredFavorite>> &favorites() const { return m_favorites; }
    // The timer shown: of several running, the one whose run began last.
    const std::shared_ptr<StoredEntry> &runningEntry() const { return m_runningEntry; }
    // Every running entry, the shown one among them: a sync pull can bring one started on another
    // device. Every figure counts each of them on the days it ran.
    const std::vector<std::shared_ptr<StoredEntry>> &runningEntries() const { return m_runningEntries; }
    const std::vector<std::shared_ptr<StoredEntry>> &todayEntries() const { return m_todayEntries; }
    // The last read of the running entries failed, with the error's text for the user: none is
    // shown, which does not mean that none runs. None once a read succeeds.
    const std::optional<QString> &runningReadError() const { return m_runningReadError; }

    void setRunningEntry(const std::shared_ptr<StoredEntry> &entry);

    // Active projects by name.
    void reloadProjects();
    // All clients by name.
    void reloadClients();
    // All favourites, oldest first.
    void reloadFavorites();
    void loadRunning();
    // Entries whose day key is the live clock's today.
    void reloadToday();
    // Fetches one week (Monday to Sunday by day key) into `weeks`.
    void fetchWeekData(const Week &week);
    // Fetches the selected, the current and the retained weeks (a save may have moved records
    // into any of them) and drops every other week.
    void reloadWeeks();
    void retainWeek(const Week &week);
    // Drops the week's data unless it is the selected or the current week.
    void releaseWeeks(const Week &week);

signals:
    void weeksChanged();
    void retainedWeeksChanged();
    void projectsChanged();
    void clientsChanged();
    void favoritesChanged();
    void runningEntryChanged();
    void todayEntriesChanged();

private:
    Week selectedWeek() const;
    void setRunning(const std::shared_ptr<StoredEntry> &shown, std::vector<std::shared_ptr<StoredEntry>> all);

    AppModel &m_app;
    QHash<Week, WeekData> m_weeks;
    QSet<Week> m_retainedWeeks;
    QSet<Week> m_unreadableWeeks;
    std::vector<std::shared_ptr<StoredProject>> m_projects;
    std::vector<std::shared_ptr<StoredClient>> m_clients;
    std::vector<std::shared_ptr<StoredFavorite>> m_favorites;
    std::shared_ptr<StoredEntry> m_runningEntry;
    std::vector<std::shared_ptr<StoredEntry>> m_runningEntries;
    std::optional<QString> m_runningReadError;
    std::vector<std::shared_ptr<StoredEntry>> m_todayEntries;
};
