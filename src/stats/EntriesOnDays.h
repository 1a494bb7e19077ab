#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <memory>
#include <vector>

class StoredEntry;

// Entries listed for some local days: the day page's one day, or the week's shown days. A running
// entry among them counts only its time on those days, wherever it is stored, as every total does.
class EntriesOnDays : public std::vector<std::shared_ptr<StoredEntry>>
{
public:
    EntriesOnDays() = default;
    explicit EntriesOnDays(QList<QDate> days, std::vector<std::shared_ptr<StoredEntry>> entries = {});

    const QList<QDate> &days() const { return m_days; }
    double secondsOf(const StoredEntry &entry, const QDateTime &now) const;

private:
    QList<QDate> m_days;
};
