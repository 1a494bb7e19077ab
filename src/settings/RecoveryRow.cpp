/*
 * Turns an archived entry and its decoded contents into the texts of a list row and a detail pane.
 * The texts are computed on each call from the record, the contents and the flags the list has
 * set, so those flags must be in place before reasonDetail() or goneText() is read. A pass over
 * the whole list then compares the finished row texts and adds a distinguishing line where several
 * read the same.
 */
#include "RecoveryRow.h"

#include "model/EntryRecovery.h"
#include "model/EntryRecoveryReason.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/TimeTexts.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const DateFormatter &abbreviatedDate()
{
    // Built on the first call and reused by later ones.
    static const DateFormatter formatter(QStringLiteral("MMM d, yyyy"), DateFormatter::Locale::user);
    return formatter;
}

const DateFormatter &fullDate()
{
    static const DateFormatter formatter(QStringLiteral("dddd, MMMM d, yyyy"), DateFormatter::Locale::user);
    return formatter;
}

// The first line with text, trimmed; empty without notes.
QString firstLineOf(const std::optional<QString> &notes)
{
    for (const QString &line : notes.value_or(QString()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

QString dayOf(const QString &key, const DateFormatter &formatter)
{
    const auto date = dateFromDayKey(key);
    return date ? formatter.format(*date) : key;
}

// The fields a restore puts back, as the detail names them in a list.
QString fieldNames(const QStringList &fields)
{
    QStringList names;
    for (const QString &field : fields)
        names.append(localizedText(QStringLiteral("recovery.field.") + field));
    return localizedList(names);
}

} // namespace

QString RecoveryRow::id() const
{
    return item->id();
}

double RecoveryRow::durationSeconds() const
{
    return double(EntryRecovery::archivedDuration(contents, item->archivedAt()));
}

QString RecoveryRow::durationText() const
{
    // A negative length reads as zero; 5400 seconds reach the formatter as 1.5 hours.
    return formatHours(std::max(0.0, durationSeconds()) / 3600);
}

QString RecoveryRow::dayText() const
{
    return dayOf(contents.spentDate, abbreviatedDate());
}

QString RecoveryRow::projectText() const
{
    return contents.projectName.value_or(localizedText(QStringLiteral("recovery.no_project")));
}

QString RecoveryRow::taskText() const
{
    return contents.taskName.value_or(localizedText(QStringLiteral("recovery.no_task")));
}

QString RecoveryRow::reasonLabel() const
{
    // The stored reason text is part of the key here and in reasonDetail(), so changing a raw
    // value means changing the keys of its texts too.
    return localizedText(QStringLiteral("recovery.short.") + item->reasonRaw());
}

QString RecoveryRow::reasonSymbol() const
{
    const auto reason = item->reason();
    if (!reason)
        return QStringLiteral("archivebox");
    switch (*reason) {
    case EntryRecoveryReason::remoteDeletion:
        return QStringLiteral("trash");
    case EntryRecoveryReason::remoteDeletionWithLocalChanges:
        return QStringLiteral("square.and.pencil");
    case EntryRecoveryReason::duplicateRepair:
        return QStringLiteral("square.on.square");
    case EntryRecoveryReason::remoteLockWithLocalChanges:
        return QStringLiteral("lock.fill");
    case EntryRecoveryReason::unconfirmedChangeReplaced:
        return QStringLiteral("square.and.pencil");
    }
    // Reached by a reason without a case above. As the switch has no default label, a compiler
    // that checks enum switches can point out the missing case.
    return QStringLiteral("archivebox");
}

QString RecoveryRow::fullDayText() const
{
    return dayOf(contents.spentDate, fullDate());
}

std::optional<QString> RecoveryRow::clockText() const
{
    if (!contents.startedAt)
        return std::nullopt;
    // A start at 09:00 with 5400 seconds ends at 10:30. For an entry archived while its timer ran,
    // the length counts up to the archiving, so the range ends there.
    return timeRangeText(*contents.startedAt, contents.startedAt->addSecs(qint64(durationSeconds())));
}

bool RecoveryRow::wasRunningTimer() const
{
    return contents.startedAt && !contents.durationSeconds;
}

std::optional<QString> RecoveryRow::goneText() const
{
    // The project comes first: when both flags are set, only the project is named.
    if (projectGone)
        return localizedText(QStringLiteral("recovery.project_gone"), {projectText()});
    if (taskGone)
        return localizedText(QStringLiteral("recovery.task_gone"), {taskText()});
    return std::nullopt;
}

QString RecoveryRow::reasonDetail() const
{
    // The first check that holds decides the text, so their order matters: entry gone, altered
    // fields not recorded, a stop, a partial change, then the plain text of the reason. A stop
    // that also leaves other values is therefore worded by the stop branch and does not reach the
    // partial one.
    const QString key = QStringLiteral("recovery.detail.") + item->reasonRaw();
    if (item->reason() == EntryRecoveryReason::unconfirmedChangeReplaced && !restoresOntoEntry)
        return localizedText(key + QStringLiteral(".entryGone"));
    // Kept before what a change altered was noted: only its notes and home flag go back.
    if (item->reason() == EntryRecoveryReason::unconfirmedChangeReplaced && !contents.changed)
        return localizedText(key + QStringLiteral(".notesOnly"));
    // A stop says so, what else its restore puts back beside the times, and whether the server held
    // part of the change.
    if (item->reason() == EntryRecoveryReason::unconfirmedChangeReplaced && endsRun) {
        QStringList besideTimes = putsBack;
        // The stop sentence already covers the times. If putsBack holds "times" and one other
        // name, that name is listed through the ".putting" text; with "times" alone the shorter
        // text is used.
        besideTimes.removeAll(QStringLiteral("times"));
        const QString stop =
            leavesOtherValues ? localizedText(QStringLiteral("recovery.detail.unconfirmedChangeReplaced.stop.inPart"))
                              : localizedText(QStringLiteral("recovery.detail.unconfirmedChangeReplaced.stop"));
        const QString run =
            key + (leavesLaterPart ? QStringLiteral(".stopsRunBeforeYourPart") : QStringLiteral(".stopsRun"));
        const QString restoring = besideTimes.isEmpty()
                                      ? localizedText(run)
                                      : localizedText(run + QStringLiteral(".putting"), {fieldNames(besideTimes)});
        return stop + QLatin1Char(' ') + restoring;
    }
    // Kept in part, what the server lacked: the entry keeps the rest as it is now, so the row names
    // what comes back.
    if (item->reason() == EntryRecoveryReason::unconfirmedChangeReplaced && leavesOtherValues)
        return localizedText(key + QStringLiteral(".inPart"), {fieldNames(putsBack)});
    return localizedText(key);
}

std::optional<QString> RecoveryRow::notes() const
{
    if (!contents.notes || contents.notes->isEmpty())
        return std::nullopt;
    return contents.notes;
}

QString RecoveryRow::savedText() const
{
    const QDateTime archived = item->archivedAt();
    return localizedText(QStringLiteral("recovery.saved"), {abbreviatedDate().format(archived) + QLatin1Char(' ')
                                                            + shortTimeFormatter().format(archived)});
}

QString RecoveryRow::expiresText() const
{
    return localizedText(QStringLiteral("recovery.expires"), {abbreviatedDate().format(item->expiresAt())});
}

void RecoveryRow::distinguish(QList<RecoveryRow> &rows)
{
    // Two rows are alike when these five shown texts match, even if the values behind them differ.
    // The separator keeps neighbouring fields apart: project "AB" with task "C" does not match
    // project "A" with task "BC".
    const auto readsAs = [](const RecoveryRow &row) {
        return QStringList{row.dayText(), row.durationText(), row.projectText(), row.taskText(), row.reasonLabel()}
            .join(QChar(0x1f));
    };
    QHash<QString, QList<qsizetype>> alike;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Clearing first lets the pass run again on the same list: a row that no longer has a
        // double loses its old line.
        rows[i].distinction.reset();
        alike[readsAs(rows.at(i))].append(i);
    }
    // The hash gives the groups in no fixed order, which does no harm because each group is
    // handled by itself. The groups hold indices, so rows must not be reordered or resized during
    // the pass.
    for (const QList<qsizetype> &group : std::as_const(alike)) {
        if (group.size() < 2)
            continue;
        // A missing start or missing notes counts as an empty text, so a row without them differs
        // from one that has them.
        QSet<QString> clocks;
        QSet<QString> firstLines;
        for (const qsizetype i : group) {
            clocks.insert(rows.at(i).clockText().value_or(QString()));
            firstLines.insert(firstLineOf(rows.at(i).contents.notes));
        }
        QHash<QString, QList<qsizetype>> stillAlike;
        for (const qsizetype i : group) {
            RecoveryRow &row = rows[i];
            QStringList parts;
            if (clocks.size() > 1)
                parts << row.clockText().value_or(QString());
            if (firstLines.size() > 1) {
                const QString firstLine = firstLineOf(row.contents.notes);
                parts << (firstLine.isEmpty() ? localizedText(QStringLiteral("recovery.no_notes")) : firstLine);
            }
            // A row without a start adds an empty clock text, which would leave a stray separator.
            // If nothing remains, the time of archiving stands in.
            parts.removeAll(QString());
            row.distinction = parts.isEmpty() ? row.savedText() : parts.join(QStringLiteral(" · "));
            stillAlike[*row.distinction].append(i);
        }
        // Rows the times and first lines set apart from the others but not from each other: when
        // each was kept tells them apart too.
        for (const QList<qsizetype> &alikeStill : std::as_const(stillAlike)) {
            // Say three rows share their times and have the first lines "x", "x" and "y". The
            // third is settled by "y", while the first two both read "x" and get their archiving
            // time appended.
            if (alikeStill.size() < 2)
                continue;
            for (const qsizetype i : alikeStill) {
                RecoveryRow &row = rows[i];
                // A row that already fell back to its archiving time must not show it twice.
                if (*row.distinction != row.savedText())
                    row.distinction = *row.distinction + QStringLiteral(" · ") + row.savedText();
            }
        }
    }
}
