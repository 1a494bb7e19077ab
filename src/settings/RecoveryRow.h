#pragma once

#include "model/RecoverableEntryContents.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class StoredRecoverableEntry;

// One archived entry of the recovery list: the record and its decoded snapshot, with the texts the
// list row and the detail pane show.
struct RecoveryRow {
    std::shared_ptr<StoredRecoverableEntry> item;
    RecoverableEntryContents contents;
    // Set by `distinguish` on a row that would otherwise read like another of its list.
    std::optional<QString> distinction = std::nullopt;
    // The archived project (else task) is no longer in the store: the restored entry comes back
    // without it, though the row names it; a change put back onto its entry, only where it altered
    // the entry's project or task. Set by the list when it loads.
    bool projectGone = false;
    bool taskGone = false;
    // The restore puts the archived change back onto its entry still here. Set by the list when it
    // loads.
    bool restoresOntoEntry = false;
    // Of a stop restored onto a timer the clock carried on past midnight since: it ends the run, and
    // a later part changed since stays. Set by the list when it loads.
    bool endsRun = false;
    bool leavesLaterPart = false;
    // Of a change put back onto its entry: what it puts back, and whether that is less than the
    // change altered (the server held the rest of it as sent). Set by the list when it loads.
    QStringList putsBack = {};
    bool leavesOtherValues = false;

    // Several archives of one entry (its kept edits) read alike in day, length, project, task and
    // reason. Gives each row that reads like another a line of what tells them apart: the times and
    // the notes' first line, those that differ within the alike rows, joined by " · "; when neither
    // differs, when it was archived. Rows that still read alike then (two of three share a first
    // line) add when each was archived. Other rows get none.
    static void distinguish(QList<RecoveryRow> &rows);

    QString id() const;
    // The archived length: as stored, else from the start up to the archiving, else 0.
    double durationSeconds() const;
    QString durationText() const;
    // The day in the abbreviated style; the stored text when it is no day key.
    QString dayText() const;
    QString projectText() const;
    QString taskText() const;
    QString reasonLabel() const;
    // A symbol per known reason; "archivebox" for any other stored text.
    QString reasonSymbol() const;

    // ---- Detail ----
    // The day with its weekday and month in full; the stored text when it is no day key.
    QString fullDayText() const;
    // "09:00 – 10:30" from the start over the duration; none without a start.
    std::optional<QString> clockText() const;
    // The entry was a running timer when it was archived: a start and no duration.
    bool wasRunningTimer() const;
    // What the restore leaves out because it is gone from the store; none when nothing is.
    std::optional<QString> goneText() const;
    QString reasonDetail() const;
    // None when the notes are absent or empty.
    std::optional<QString> notes() const;
    QString savedText() const;
    QString expiresText() const;
};
