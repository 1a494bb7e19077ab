#pragma once

#include "RecoveryRow.h"
#include "model/EntryRecoveryReason.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class AppModel;

// The entry-recovery window's state and actions: the active profile's archived entries, newest
// archived first, one page of 100 at a time, optionally of one reason, with one selected, and the
// footer's error. A snapshot that does not decode is left out (logged once) and counted in the
// footer, so one bad record never hides the others. Main thread only; `changed` after every action.
class EntryRecoveryList : public QObject
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;

    explicit EntryRecoveryList(AppModel &model, QObject *parent = nullptr);

    int limit() const { return m_limit; }
    const std::optional<EntryRecoveryReason> &reason() const { return m_reason; }
    const QList<RecoveryRow> &rows() const { return m_rows; }
    const std::optional<QString> &selection() const { return m_selection; }
    // The footer's message; none while everything loaded.
    const std::optional<QString> &error() const { return m_error; }
    // Archives of the last load left out because their snapshot does not decode.
    int unreadableCount() const { return m_unreadable; }

    const RecoveryRow *selectedRow() const;
    qsizetype selectedIndex() const;
    // The last page may have been cut off.
    bool offersMore() const { return m_rows.size() == m_limit; }
    QString countText() const;

    // The filter's choices in order: all reasons (none), then each reason.
    static QList<std::optional<EntryRecoveryReason>> reasonOptions();
    static QString reasonOptionLabel(const std::optional<EntryRecoveryReason> &reason);

    // Purges expired archives store-wide, then fetches the page. A failed fetch keeps the rows and
    // the selection and shows its error.
    void reload();
    void loadMore();
    // Back to the first page of the new choice; the selection stays when still listed.
    void setReason(const std::optional<EntryRecoveryReason> &reason);
    void select(const QString &id);
    // Brings the row's entry back, then reloads; the model's refusal shows in the footer.
    void restore(const RecoveryRow &row);

signals:
    void changed();

private:
    AppModel &m_model;
    int m_limit = pageSize;
    std::optional<EntryRecoveryReason> m_reason;
    QList<RecoveryRow> m_rows;
    std::optional<QString> m_selection;
    std::optional<QString> m_error;
    int m_unreadable = 0;
    void markGone(RecoveryRow &row);

    // Undecodable archives already logged, so a reload does not repeat the line.
    QSet<QString> m_loggedUnreadable;
};
