#pragma once

#include "ValidationAnnouncer.h"
#include "editor/EditTarget.h"
#include "editor/EntryEditorModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppModel;
class EntryEditorHost;
class NotesWell;
class ProjectTaskPickerView;
class QCheckBox;

class SmartTimeField;
class SymbolView;
class ThemedButton;
class ThemedDateField;
class ThemedLabel;

// The one editor of a time entry, as a sheet or as a timeline popover: header, project and task
// picker, notes, the time options (date, work from home, start and end, duration, long-duration
// warning), the refusal line, the options button (popover) and the footer. A thin view over its
// EntryEditorModel; it decides nothing itself. A refusal, a time the focused time field cannot
// read, or one that a change elsewhere made unreadable (a day after today needs both times)
// reaches screen readers on the field that has the focus.
//
// Callbacks: `onSave` runs only after the entry was stored (never on a refusal, cancel or discard);
// `onDiscard`, when given, adds the discard button and runs on it. Both run before the view asks
// to close. The host window closes on `closeRequested` (a successful save or delete, cancel,
// discard, quick entry, or a switch of profile) and on nothing else; EntryEditorWindow does this.
//
// Keys: Ctrl+Return (or Ctrl+Enter) anywhere, and Return in the start and end fields, run the
// primary action while it is enabled; Escape cancels (an open list or calendar takes it first).
class EntryEditView : public QWidget
{
    Q_OBJECT

public:
    using Presentation = EntryEditorModel::Presentation;

    EntryEditView(AppModel &app, EntryEditorHost &host, EditTarget target, Presentation presentation,
                  std::function<void()> onSave = {}, std::function<void()> onDiscard = {}, QWidget *parent = nullptr);
    ~EntryEditView() override;

    EntryEditorModel &model() { return *m_model; }
    ProjectTaskPickerView *picker() const { return m_picker; }
    ThemedDateField *dateField() const { return m_dateField; }
    // The delete confirmation while it is shown.
    QMessageBox *deleteConfirmation() const { return m_confirmation; }

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader(QLayout *column);
    QWidget *buildTimeSection();
    void buildFooter(QLayout *column);
    void setTabOrder();
    void wire();
    // Everything shown, from the model's current values.
    void refresh();
    // What the times tell screen readers, when no refusal does.
    QString timeProblem();
    void showDeleteConfirmation();
    void runPrimaryAction();

    std::unique_ptr<EntryEditorModel> m_model;
    bool m_shown = false;
    bool m_refreshed = false;
    std::optional<QString> m_timeProblem;
    ThemedLabel *m_title = nullptr;
    ThemedButton *m_quickEntry = nullptr;
    ProjectTaskPickerView *m_picker = nullptr;
    NotesWell *m_notes = nullptr;
    QWidget *m_timeSection = nullptr;
    ThemedDateField *m_dateField = nullptr;
    QCheckBox *m_workFromHome = nullptr;
    QWidget *m_workFromHomeFiller = nullptr;
    SmartTimeField *m_start = nullptr;
    SmartTimeField *m_end = nullptr;
    ThemedLabel *m_duration = nullptr;
    QWidget *m_warning = nullptr;
    ThemedLabel *m_warningText = nullptr;
    ThemedLabel *m_refusal = nullptr;
    ThemedButton *m_options = nullptr;
    ThemedButton *m_delete = nullptr;
    ThemedButton *m_discard = nullptr;
    ThemedButton *m_stop = nullptr;
    ThemedButton *m_cancel = nullptr;
    ThemedButton *m_primary = nullptr;
    QPointer<QMessageBox> m_confirmation;
    ValidationAnnouncer m_announcer{*this};
};
