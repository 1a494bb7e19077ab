#pragma once

#include "EditTarget.h"
#include "NotesHeight.h"
#include "ProjectTaskSelection.h"
#include "quickentry/ParsedTime.h"
#include "time/EntryTimeRange.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class EntryEditorHost;
class Outcome;
class ProjectTaskPickerModel;
class StoredEntry;
class StoredProject;
class StoredTask;
struct OtherPartDetails;

// Everything the entry editor shows, allows and does, without a widget: the form's state filled
// from its target, the texts and enabled states derived from it at every keystroke, and the
// actions that go through the model. It never writes a record itself and asks to close
// (`closeRequested`) only when an action succeeded; a refusal keeps every typed value and shows
// its reason (`refusalText`). `changed` follows every change a view shows, the picker's included.
// Main thread only.
class EntryEditorModel : public QObject, public ProjectTaskSelection
{
    Q_OBJECT

public:
    enum class Presentation { sheet, timelinePopover };
    // Where the keyboard focus starts: the notes, or the start time for a restarted task.
    enum class InitialFocus { notes, start };

    // `onSave` runs after a successful commit, `onDiscard` is the discard button's action (the
    // button is offered only with one); both before the editor asks to close.
    EntryEditorModel(AppModel &app, EditTarget target, Presentation presentation, std::function<void()> onSave = {},
                     std::function<void()> onDiscard = {}, QObject *parent = nullptr);
    ~EntryEditorModel() override;

    // The shell's side of the quick-entry button and the manage links; none opens nothing. It must
    // outlive the model's AppModel (the quick-entry toggle runs after the editor is gone).
    void setHost(EntryEditorHost *host) { m_host = host; }

    const EditTarget &target() const { return m_target; }
    Presentation presentation() const { return m_presentation; }
    ProjectTaskPickerModel &picker() const { return *m_picker; }

    // ---- State (each setter notifies only on a real change) ----
    bool showsTimeOptions() const { return m_showsTimeOptions; }
    void toggleTimeOptions();
    std::optional<QUuid> projectId() const override { return m_projectId; }
    void setProjectId(const std::optional<QUuid> &id) override;
    std::optional<QUuid> taskId() const override { return m_taskId; }
    void setTaskId(const std::optional<QUuid> &id) override;
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    // The calendar day the entry belongs to.
    QDate day() const { return m_day; }
    void setDay(QDate day);
    QString startText() const { return m_startText; }
    void setStartText(const QString &text);
    QString endText() const { return m_endText; }
    void setEndText(const QString &text);
    bool fromHome() const { return m_fromHome; }
    void setFromHome(bool fromHome);
    bool didPrefill() const { return m_didPrefill; }
    bool isConfirmingDelete() const { return m_confirmingDelete; }
    // Why the last action was refused, in the user's language; none after a change to the form.
    std::optional<QString> refusalText() const { return m_refusalText; }

    // ---- Notes height (64…160) ----
    double notesHeight() const { return m_notesHeight.value(); }
    std::optional<double> notesResizeStartHeight() const { return m_notesHeight.resizeStartHeight(); }
    bool isNotesHeightAtMaximum() const { return m_notesHeight.isAtMaximum(); }
    // The measured height of the notes' content: the area grows with it and never shrinks by itself.
    void notesContentHeightDidChange(double contentHeight);
    // The resize handle's drag (its vertical translation so far) and its end; only while editable.
    void dragNotesResize(double translation);
    void endNotesResize();
    // The handle's accessibility increment (`direction` > 0) or decrement; only while editable.
    void adjustNotesHeight(int direction);

    // The one-time fill when the editor appears: the place of work from the detection, the
    // selected day for a new entry, and the last used project and task when the provider allows
    // them for new time. Runs once; does nothing for an existing entry.
    void prefillOnAppear();

    // ---- Derived values ----
    // False for an entry the sync provider locks: the picker, notes, times, delete and stop are disabled.
    bool isEditable() const;
    bool isSelectionEditable() const override { return isEditable(); }
    // Only spaces and tabs: an empty start means now, an empty end a running timer.
    bool isStartEmpty() const;
    bool isEndEmpty() const;
    // Whether a typed time is empty or understood.
    static bool isTimeTextValid(const QString &text);
    // The start and end the commit stores; none for a timer or an unreadable end. A time left
    // untouched on an unchanged day keeps the instant behind it (stored, or filled in).
    std::optional<EntryTimeRange> resolvedRange() const;
    // Whether the entry may be left running on `day`.
    bool canRun() const;
    bool canSave() const;
    // Why the primary action is disabled, when neither a field's echo nor its prompt says so.
    std::optional<QString> saveRefusalText() const;
    QString primaryActionTitle() const;
    // Why a day other than today needs a start and an end.
    QString rangeRequiredMessage() const;
    // "1:30" for a range with an end; none otherwise.
    std::optional<QString> durationText() const;
    // The warning for a range of more than 16 hours.
    std::optional<QString> longDurationWarning() const;

    // The two time fields: prompt, echo while empty, and the echo of what was typed.
    QString startPlaceholder() const;
    QString startEmptyEcho() const;
    ParsedTime startEcho() const;
    QString endPlaceholder() const;
    QString endEmptyEcho() const;
    ParsedTime endEcho() const;
    // What the echoes say is wrong with the times, whichever field's change caused it (a day after
    // today needs a start and an end); none while they can be saved.
    std::optional<QString> timeProblemText() const;

    // ---- Layout ----
    QString title() const;
    // 500 in the sheet; in the popover 380, or 500 while the time options show.
    int width() const;
    bool showsQuickEntryButton() const;
    bool showsTimeOptionsSection() const;
    bool showsOptionsButton() const { return m_presentation == Presentation::timelinePopover; }
    QString optionsButtonTitle() const;
    bool showsWorkFromHomeToggle() const;
    InitialFocus initialFocus() const;
    QString notesPlaceholder() const;
    bool showsDeleteButton() const;
    bool isDeleteEnabled() const { return isEditable(); }
    bool showsDiscardButton() const { return bool(m_onDiscard); }
    bool showsStopTimerButton() const;
    bool isStopTimerEnabled() const { return isEditable(); }
    QString deleteConfirmationTitle() const;
    QString deleteConfirmationMessage() const;

    // ---- Actions ----
    // The primary action: creates, saves or starts a timer. True when stored (the editor then asks
    // to close); false leaves everything as typed, with the reason in `refusalText`.
    bool commit();
    // Ends the running entry now and shows its end; the editor stays open.
    bool stopTimer();
    // The delete button: asks for confirmation first.
    void requestDelete();
    void cancelDelete();
    // The confirmation's delete button. True when deleted (the editor then asks to close).
    bool performDelete();
    void cancel();
    void discard();
    // The quick-entry button: asks to close at once and toggles quick entry a moment later, once
    // the editor is gone.
    void openQuickEntry();
    // A manage link: closes both lists and opens the project and client manager.
    void openProjectsWindow();

signals:
    void changed();
    // The editor should close: after a successful action, on cancel or discard, or when the
    // profile's store was replaced.
    void closeRequested();

private:
    // The day, texts and times an existing entry was opened with or stopped at, or the range the
    // editor was filled with.
    struct Baseline {
        QDate day;
        QString startText;
        QString endText;
        // The instants behind the texts (a duration-only entry's as shown, from 09:00).
        std::optional<QDateTime> startedAt;
        std::optional<QDateTime> endedAt;
    };
    // What an existing entry was about and where it was worked when the editor was filled with it.
    struct DetailsShown {
        std::optional<QUuid> projectId;
        std::optional<QUuid> taskId;
        std::optional<QString> notes;
        bool fromHome = false;
    };
    // Whether the form may be saved and, when not, the reason no field shows already.
    struct SaveVerdict {
        bool allowed;
        std::optional<QString> reason;
    };
    // What is wrong with the typed times, when something is.
    enum class TimeProblem { none, unreadable, rangeRequired, endNeedsStart, startsInFuture, empty };

    void fill();
    static Baseline baselineOf(const StoredEntry &entry);
    // A run cut where its time away began ended the edited part there, or took it: the editor takes
    // the part's new end, or turns to the part the run ends in, or says nothing of the run is left.
    // What the user typed stays where it fits what is left, and is named where it does not.
    void followRunCut(const QList<QUuid> &removed, const QList<QUuid> &ended,
                      const std::shared_ptr<StoredEntry> &endsIn, const QDateTime &awayFrom,
                      const QDateTime &awayUntil);
    // The edited part now ends where the time away, until `awayUntil`, began.
    void takeEndWhereAwayBegan(const QDateTime &awayUntil);
    // Why the typed end, read as `end`, past where the time away began, is not kept.
    QString droppedEndReason(const QDateTime &end, const QDateTime &awayUntil) const;
    // Why the run the editor shows now ends in another part.
    enum class RunTurn {
        partWentWithTimeAway,
        endedAtTimeAwayAfterMidnight,
        stoppedAfterMidnight,
        carriedOverMidnight
    };
    // The edited part went with the time away, or ends at a midnight before the run's end: the editor
    // shows `endsIn`, where the run ends now, instead.
    void turnToPartWhereRunEnds(const std::shared_ptr<StoredEntry> &endsIn, RunTurn why);
    // The form takes the details stored for `part`, the one it turns to, but those the user changed.
    void takeDetailsOf(const StoredEntry &part);
    // After a save or a pull: a timer shown running that the store has ended since, whoever stopped it,
    // is shown as stored. Split at a midnight, or carried on over it, the editor turns to the part the
    // run ends in, as after its own Stop; else it takes the stop's end, keeping an end typed. An entry
    // moved or run again since is shown as stored in every field the user has not typed in.
    void followStoredRun();
    // The edited entry, `gone`, was deleted: where one entry alone holds its times and the work shown,
    // brought back anew by a pull, the editor edits that one.
    void turnToEntryMadeAnew(const StoredEntry &gone);
    // The last of the parts a split at a midnight made after `part`, each meeting the one before; none
    // when nothing carries it on.
    std::shared_ptr<StoredEntry> partWhereRunEnds(const StoredEntry &part) const;
    // The store changed the edited entry's times, as a stop where no midnight split it: the fields the
    // user never typed in show them, typed ones stay where they still fit.
    void takeStoredEnd();
    // Drops, and names, the typed times that no longer fit the stop the store gave: a start not before
    // the stored end, an end the stored start moved past, an end over the timer begun at the stop.
    QStringList typedTimesNotFittingStop(const Baseline &before, const Baseline &after, bool startTyped, bool endTyped);
    // Whether another entry than the edited one starts at `at`.
    bool timerBeganAt(const QDateTime &at) const;
    // Notes the parts a split at midnight made after `part`, up to `until` (excluded).
    void noteSplitOff(const StoredEntry &part, const QUuid &until);
    // Assigns and notifies on a real change; a change of the form clears the last refusal.
    template <typename T>
    void update(T &field, const T &value);
    void notesHeightDidChange(bool moved);

    // The target's entry while the editor still edits it (not after it vanished).
    const StoredEntry *editedEntry() const;
    bool timesUntouched() const;
    // The start and end the fields give (no end while the end field is empty): a time whose text
    // is unchanged on an unchanged day keeps the instant behind it, a typed one is read on the day.
    EntryTimeRange composedTimes() const;
    // The same for the texts given in place of the fields'. An empty end never restarts a timer shown
    // running that was stopped since: it keeps the stored end.
    EntryTimeRange composedTimes(const QString &startText, const QString &endText) const;
    // The stored end of the edited timer, shown running, when it has been stopped since.
    std::optional<QDateTime> stoppedSinceShown() const;
    QDateTime dayStart() const;
    TimeProblem timeProblem() const;
    SaveVerdict saveVerdict() const;
    // The model's own refusal of this change, asked before saving.
    std::optional<QString> modelRefusal() const;

    // A refused action: keeps the form and shows why.
    bool refuse(const QString &text);
    // Takes over the model's refusal; a reported one is cleared from the model's pending error.
    bool refuse(const Outcome &outcome);
    // False with a refusal when the edited entry was deleted meanwhile; from then on the editor
    // offers to create the typed values as a new entry.
    bool checkEntryStillExists();
    bool finish();
    // The other parts of the run split under the editor, still stored.
    std::vector<std::shared_ptr<StoredEntry>> splitOffStored() const;
    // Those of `candidates` still of the run the editor shows: their times meet it at its midnights,
    // grown from the edited part. A part moved to other times since is work of its own.
    std::vector<std::shared_ptr<StoredEntry>>
    meetingRunShown(std::vector<std::shared_ptr<StoredEntry>> candidates) const;
    // Those still of the run as the editor showed it, which Delete takes with the edited part: the
    // details shown, and times meeting the run at a midnight.
    std::vector<std::shared_ptr<StoredEntry>> splitOffOfRunShown() const;
    // What the parts still meeting the run hold once saved with the form's `project`, `task`, `notes`
    // and `fromHome`: a part takes a detail only where the user changed it and the part still holds
    // what was shown; parts left as they are stay out.
    std::vector<OtherPartDetails> splitOffToChange(const std::shared_ptr<StoredProject> &project,
                                                   const std::shared_ptr<StoredTask> &task,
                                                   const std::optional<QString> &notes, bool fromHome) const;

    AppModel &m_app;
    EditTarget m_target;
    Presentation m_presentation;
    std::function<void()> m_onSave;
    std::function<void()> m_onDiscard;
    EntryEditorHost *m_host = nullptr;
    ProjectTaskPickerModel *m_picker = nullptr;

    bool m_showsTimeOptions = false;
    std::optional<QUuid> m_projectId;
    std::optional<QUuid> m_taskId;
    QString m_notes;
    QDate m_day;
    QString m_startText;
    QString m_endText;
    bool m_didPrefill = false;
    bool m_confirmingDelete = false;
    bool m_fromHome = false;
    NotesHeight m_notesHeight = NotesHeight::forNotes({});
    std::optional<QString> m_refusalText;
    std::optional<Baseline> m_baseline;
    DetailsShown m_detailsShown;
    bool m_entryVanished = false;
    // The editor's own Stop is being carried out: the end it shows is the Stop's, not one typed before.
    bool m_stopping = false;
    struct TimeAway {
        QDateTime from;
        QDateTime until;
    };
    // The other parts of the run the edited part was until a Stop or an answer split it at midnight
    // under the editor: the work, notes and place typed go on them too, and Delete takes them with it.
    std::vector<std::shared_ptr<StoredEntry>> m_runSplitOff;
    // Every part of the run went with this time away: what was typed saves as a new entry only
    // outside it.
    std::optional<TimeAway> m_runGoneWithTimeAway;
};
