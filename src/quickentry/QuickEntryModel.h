#pragma once

#include "QuickCommandContext.h"
#include "QuickCommandResult.h"
#include "QuickEntryDisplay.h"
#include "QuickEntryLocks.h"
#include "QuickEntryPlacement.h"
#include "QuickEntryReading.h"
#include "QuickEntryRecommendations.h"
#include "core/Outcome.h"
#include "core/TaskRestartDraft.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class QuickEntryHost;
class StoredEntry;
class StoredProject;
class StoredTask;

// Everything the quick-entry panel decides, without a widget: built fresh for each opening with the
// opener's text and an optional restarted task. It keeps only the interaction state (the line, the
// locked project and task, the selection, the recommendations) and derives the stage, the rows and
// the texts from it on every read. Typing reads no store: projects come from the model's caches and
// the locked project's tasks are read once when it is locked. Key handlers answer whether they
// handled the key. `changed` fires once per operation that changed something. Main thread only.
class QuickEntryModel : public QObject
{
    Q_OBJECT

public:
    QuickEntryModel(AppModel &model, QuickEntryHost &host, const QString &initialText = {},
                    const std::optional<TaskRestartDraft> &restartDraft = std::nullopt, QObject *parent = nullptr);
    ~QuickEntryModel() override;

    // ---- State ----
    const QString &text() const { return m_text; }
    // An edit of the field: hides the missing-range error and a refusal, and resets the selection
    // while no project is chosen.
    void setText(const QString &text);
    bool workFromHome() const { return m_wfh; }
    int selection() const { return m_selection; }
    const std::optional<QUuid> &highlightedTaskID() const { return m_highlightedTaskID; }
    const std::optional<QuickEntryLockedSelection> &lockedSelection() const { return m_lockedSelection; }
    const std::optional<QuickEntryLockedTaskSelection> &lockedTaskSelection() const { return m_lockedTaskSelection; }
    const QString &pendingDetail() const { return m_pendingDetail; }
    const QList<QuickEntryRecommendations::Ranked> &preferredProjects() const { return m_preferredProjects; }
    const QList<QuickEntryRecommendations::Ranked> &preferredTasks() const { return m_preferredTasks; }
    bool showsHistoricalTimeError() const { return m_showsHistoricalTimeError; }
    int historicalTimeErrorGeneration() const { return m_historicalTimeErrorGeneration; }
    // Every increment asks the field for focus once, with the caret at the start or the end.
    int focusRequest() const { return m_focusRequest; }
    bool focusAtStart() const { return m_focusAtStart; }
    // Why the last save, stop or switch was refused; shown until the next edit.
    const std::optional<QString> &refusal() const { return m_refusal; }
    // How long the missing-range error stays (3 s).
    void setHistoricalTimeErrorDelay(std::chrono::milliseconds delay) { m_historicalTimeErrorDelay = delay; }
    // A Return asked to confirm an unusual length and waits for a second one; any edit ends the wait.
    bool awaitsLengthConfirmation() const { return m_lengthQuestion.isValid(); }
    // How long after the first Return a second one confirms (earlier ones were typed before the
    // warning could be read).
    void setLengthConfirmationSettle(std::chrono::milliseconds settle) { m_lengthConfirmationSettle = settle; }

    // The panel appeared: the opener's text becomes the pending detail, the recommendations and the
    // work-from-home verdict are read, and a restarted task opens in the details stage.
    void setUp();

    // ---- Reading ----
    QuickEntryReading reading() const;
    std::shared_ptr<StoredProject> resolvedLockedProject() const;
    QuickCommandContext commandContext() const;
    QList<QuickCommandWindow> openCommandWindows() const;
    // The selected palette row among all rows; none when no row is enabled.
    std::optional<int> selectedCommandIndex(const QList<QuickCommandResult> &rows) const;
    std::shared_ptr<StoredProject> highlightedProject(const QuickEntryReading &reading) const;
    std::optional<int> highlightedTaskIndex(const QList<QuickEntryParser::TaskCandidate> &candidates) const;

    // ---- Keys: each answers whether it handled the key ----
    bool submit();                 // Return
    bool moveSelection(int delta); // Up −1, Down +1; no wrap-around
    bool chooseRow(int number);    // Ctrl+1 … Ctrl+9: what Return does to row `number`
    bool handleTab();              // chooses the highlighted project
    bool handleEmptyBackspace();   // steps back one stage
    void cancel();                 // Escape

    // ---- Pointer on the rows of `suggestions` ----
    void hoverRow(int index);
    bool activateRow(int index);

    // ---- Actions ----
    void toggleWorkFromHome();
    // Closes the panel, then opens the help window.
    void openHelp();
    void performCommand(const QuickCommandResult &row);
    void runTimerAction(const QuickEntryTimerAction &action);
    void lockProject(const std::shared_ptr<StoredProject> &project);
    void lockTask(const std::shared_ptr<StoredTask> &task);
    void unlockTask();
    void unlockProject();
    // Saves the entry on the selected day (a timer without an end) and closes the panel; a refusal
    // keeps everything and shows its reason.
    Outcome commitEntry(const QuickEntryParser::Result &entry, const std::shared_ptr<StoredTask> &task);
    void showHistoricalTimeError();
    void dismissHistoricalTimeError();

    // ---- Texts ----
    QString fieldPlaceholder(const QuickEntryReading &reading) const;
    QuickEntryFooter stageFooter(const QuickEntryReading &reading) const;
    QString entryTimeSummary(const QuickEntryParser::Result &entry) const;
    // Where Return would save the entry now, as the time line shows it.
    QuickEntryPlacement placement(const QuickEntryParser::Result &entry) const;
    QuickEntryTimeLine timeLine(const QuickEntryParser::Result &entry) const;
    // Over 16 hours.
    std::optional<QString> unusuallyLongWarning(const QuickEntryParser::Result &entry) const;
    // A timer typed with a start that makes it run a long time already.
    std::optional<QString> longTimerWarning(const QuickEntryParser::Result &entry) const;
    // Either warning about the entry's length; saving it then takes a second Return.
    std::optional<QString> lengthWarning(const QuickEntryParser::Result &entry) const;
    // An entry on another day than today needs a start and an end.
    bool requiresTimeRange(const QuickEntryParser::Result &entry) const;

    // ---- What the overlay draws ----
    QuickEntrySuggestions suggestions(const QuickEntryReading &reading) const;
    QuickEntryDisplay display() const;

signals:
    void changed();

private:
    // Coalesces the changes of one operation into one `changed` signal.
    class ChangeScope
    {
    public:
        explicit ChangeScope(QuickEntryModel &model) : m_model(model) { ++m_model.m_changeDepth; }
        ~ChangeScope();
        ChangeScope(const ChangeScope &) = delete;
        ChangeScope &operator=(const ChangeScope &) = delete;

    private:
        QuickEntryModel &m_model;
    };

    void markChanged();
    // Assigns the line and runs the text-change handlers when it differs.
    void replaceText(const QString &text);
    // Selection reset and focus with the caret at the end, after every stage change.
    void resetForStageChange();
    // Shows why an operation was refused, in the footer until the next edit.
    void showRefusal(const QString &reason);
    void closeOnSuccess(const Outcome &outcome);
    void stopRunning(const std::shared_ptr<StoredEntry> &entry);
    void chooseTask(const QuickEntryParser::Result &entry, const std::shared_ptr<StoredTask> &task);

    // The locked project's tasks read when it was locked, without the ones deleted since.
    std::vector<std::shared_ptr<StoredTask>> lockedProjectTasks() const;
    // Reads the locked project's tasks (not per keystroke: on locking and on store changes).
    void readLockedProjectTasks(const std::shared_ptr<StoredProject> &project);
    // A locked project or task deleted elsewhere lets go of the lock.
    void catalogueChanged();
    void watchStore();
    // The highlighted task keeps its row while the list changes around it.
    void followHighlightedTask();
    // The timer landing's actions; empty unless the panel is untouched, on today, while a timer runs.
    QList<QuickEntryTimerAction> landingActions() const;
    // The words typed outside the time part and the notes, as typed, without those `task` names.
    QString leftoverWords(const QString &line, const std::shared_ptr<StoredTask> &task = nullptr) const;
    // The task that Return would save with (none for the summary row).
    std::shared_ptr<StoredTask> taskToSave(const QuickEntryReading &reading) const;
    // Why this entry cannot be saved as it is, before asking the model; none when it can.
    std::optional<QString> saveRefusalKey(const QuickEntryParser::Result &entry,
                                          const std::shared_ptr<StoredTask> &task) const;
    bool separateTaskStep() const;

    // Which block the reading shows; `commands` stands for the no-command row too.
    QuickEntrySuggestions::Block visibleBlock(const QuickEntryReading &reading) const;
    QList<QuickEntryRowSection> timerLandingSections(const QuickEntryReading &reading) const;
    QList<QuickEntryRow> commandRows(const QuickEntryReading &reading) const;
    QList<QuickEntryRow> projectRows(const QuickEntryReading &reading) const;
    QList<QuickEntryRow> taskRows(const QuickEntryReading &reading) const;
    // The day beside the time line: "yesterday", "today" or "later today" and the date.
    static QString daySuffix(const QuickEntryPlacement &placed);
    QuickEntryRow entrySummaryRow(const QuickEntryParser::Result &entry) const;
    // "No task", or which typed words matched none of the chosen project's tasks.
    QString noTaskText() const;
    std::optional<QColor> projectColor(const StoredProject &project) const;

    AppModel &m_model;
    QuickEntryHost &m_host;
    const QString m_initialText;
    const std::optional<TaskRestartDraft> m_restartDraft;

    QString m_text;
    bool m_wfh = false;
    int m_selection = 0;
    std::optional<QUuid> m_highlightedTaskID;
    std::optional<QuickEntryLockedSelection> m_lockedSelection;
    std::optional<QuickEntryLockedTaskSelection> m_lockedTaskSelection;
    QString m_pendingDetail;
    QList<QuickEntryRecommendations::Ranked> m_preferredProjects;
    QList<QuickEntryRecommendations::Ranked> m_preferredTasks;
    bool m_showsHistoricalTimeError = false;
    int m_historicalTimeErrorGeneration = 0;
    int m_focusRequest = 0;
    bool m_focusAtStart = false;
    std::optional<QString> m_refusal;
    std::chrono::milliseconds m_historicalTimeErrorDelay{3000};
    // Started by the Return that showed a length warning for confirmation; invalid otherwise.
    QElapsedTimer m_lengthQuestion;
    std::chrono::milliseconds m_lengthConfirmationSettle{400};

    // The restarted task's project, which may be missing from the cache (an inactive one).
    std::shared_ptr<StoredProject> m_restartProject;
    std::vector<std::shared_ptr<StoredTask>> m_lockedTasks;
    QMetaObject::Connection m_storeSaves;
    int m_changeDepth = 0;
    bool m_changed = false;
};
