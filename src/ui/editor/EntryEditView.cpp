/*
 * Binds the editor's widgets to an EntryEditorModel in both directions. Input travels from a
 * widget's signal through the connections made in wire() to a call on the model; the model's
 * changed signal then runs refresh(), which writes the current values back to the widgets. The
 * constructor has to build the widgets before setTabOrder() and wire(), since both use the member
 * pointers. Saving goes through runPrimaryAction(), whether from the button, a shortcut or Return
 * in a time field. Deleting takes two steps: the model enters a confirming state, refresh() opens
 * a message box, and the answer goes back to the model.
 */
#include "EntryEditView.h"

#include "NotesResizeHandle.h"
#include "NotesTextEdit.h"
#include "NotesWell.h"
#include "PickerFieldButton.h"
#include "ProjectTaskPickerView.h"
#include "SmartTimeField.h"
#include "ThemedDateField.h"
#include "editor/ProjectTaskPickerModel.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int inset = 20;
constexpr int columnSpacing = 14;

// The long-duration warning's orange, deep enough to read on the light background.
QColor warningColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 159, 10) : QColor(201, 102, 0);
}

// Starts from the widget's own palette so that its other roles are kept. Without a colour group,
// setColor() sets the role for the active, inactive and disabled states alike.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// The target and both callbacks are moved into the model, so the body must not use these
// parameters again; anything it needs to know about the entry has to come from m_model.
EntryEditView::EntryEditView(AppModel &app, EntryEditorHost &host, EditTarget target, Presentation presentation,
                             std::function<void()> onSave, std::function<void()> onDiscard, QWidget *parent)
    : QWidget(parent),
      m_model(std::make_unique<EntryEditorModel>(app, std::move(target), presentation, std::move(onSave),
                                                 std::move(onDiscard)))
{
    m_model->setHost(&host);
    setObjectName(QStringLiteral("editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(columnSpacing);
    buildHeader(column);
    m_picker = new ProjectTaskPickerView(m_model->picker(), *m_model, this);
    column->addWidget(m_picker);
    m_notes = new NotesWell(this);
    m_notes->edit()->setPlaceholderText(m_model->notesPlaceholder());
    m_notes->edit()->setAccessibleName(m_model->notesPlaceholder());
    column->addWidget(m_notes);
    m_timeSection = buildTimeSection();
    column->addWidget(m_timeSection);
    m_refusal = new ThemedLabel(TextStyle::callout, TextLevel::primary, this);
    m_refusal->setObjectName(QStringLiteral("editor.refusal"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    column->addWidget(m_refusal);
    m_options = new ThemedButton(ThemedButtonStyle::bordered(), this);
    m_options->setObjectName(QStringLiteral("editor.timeOptions"));
    m_options->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(m_options, 0, Qt::AlignLeft);
    column->addWidget(new SeparatorLine(this));
    buildFooter(column);

    setTabOrder();
    wire();
    // Runs after wire(), so a change signalled while prefilling already reaches refresh(). The
    // call to refresh() that follows fills the widgets even if prefilling signalled nothing.
    m_model->prefillOnAppear();
    refresh();
}

EntryEditView::~EntryEditView()
{
    // The box is a child of the window, not necessarily of this view, so it could otherwise stay
    // open after the editor is gone. The pointer is null once the box has been deleted, and
    // deleting null does nothing.
    delete m_confirmation;
}

// Differs from the visual order: quick entry stands in the header but comes last, so tabbing
// starts at the project field. Qt passes over hidden and disabled widgets, so the list can name
// those that are not shown at the moment.
void EntryEditView::setTabOrder()
{
    const QList<QWidget *> order = {m_picker->projectField(),
                                    m_picker->taskField(),
                                    m_picker->star(),
                                    m_notes->edit(),
                                    m_dateField,
                                    m_workFromHome,
                                    m_start->lineEdit(),
                                    m_end->lineEdit(),
                                    m_options,
                                    m_delete,
                                    m_discard,
                                    m_stop,
                                    m_cancel,
                                    m_primary,
                                    m_quickEntry};
    // Each call links one neighbouring pair, so 15 widgets take 14 calls. The pairs must be linked
    // in list order to form one chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The handlers pass input to the model and leave the widgets alone; what is shown changes when the
// model signals. Each connection has this view as its context, so it ends with the view. The
// captured reference stays valid because the model lives on the heap behind m_model, which nothing
// here replaces.
void EntryEditView::wire()
{
    EntryEditorModel &model = *m_model;
    connect(&model, &EntryEditorModel::changed, this, &EntryEditView::refresh);
    connect(&model, &EntryEditorModel::closeRequested, this, &EntryEditView::closeRequested);
    connect(m_picker, &ProjectTaskPickerView::manageRequested, this, [&model] { model.openProjectsWindow(); });

    NotesTextEdit *notes = m_notes->edit();
    // The text first: the height's refresh shows the model's notes again.
    connect(notes, &QPlainTextEdit::textChanged, this, [&model, notes] {
        model.setNotes(notes->toPlainText());
        model.notesContentHeightDidChange(notes->contentHeight());
    });
    NotesResizeHandle *handle = m_notes->handle();
    connect(handle, &NotesResizeHandle::dragged, this,
            [&model](double translation) { model.dragNotesResize(translation); });
    connect(handle, &NotesResizeHandle::dragEnded, this, [&model] { model.endNotesResize(); });
    connect(handle, &NotesResizeHandle::adjusted, this,
            [&model](int direction) { model.adjustNotesHeight(direction); });

    connect(m_dateField, &ThemedDateField::dateChosen, this, [&model](QDate day) { model.setDay(day); });
    connect(m_workFromHome, &QCheckBox::toggled, this, [&model](bool on) { model.setFromHome(on); });
    connect(m_start, &SmartTimeField::textEdited, this, [&model](const QString &text) { model.setStartText(text); });
    connect(m_end, &SmartTimeField::textEdited, this, [&model](const QString &text) { model.setEndText(text); });
    connect(m_start, &SmartTimeField::submitted, this, &EntryEditView::runPrimaryAction);
    connect(m_end, &SmartTimeField::submitted, this, &EntryEditView::runPrimaryAction);

    connect(m_quickEntry, &QAbstractButton::clicked, this, [&model] { model.openQuickEntry(); });
    connect(m_options, &QAbstractButton::clicked, this, [&model] { model.toggleTimeOptions(); });
    connect(m_delete, &QAbstractButton::clicked, this, [&model] { model.requestDelete(); });
    connect(m_discard, &QAbstractButton::clicked, this, [&model] { model.discard(); });
    connect(m_stop, &QAbstractButton::clicked, this, [&model] { (void)model.stopTimer(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [&model] { model.cancel(); });
    connect(m_primary, &QAbstractButton::clicked, this, &EntryEditView::runPrimaryAction);

    // Return and the keypad's Enter are different keys in Qt, so each needs its own shortcut. The
    // context limits them to when the focus is inside the editor, so they do not fire for the rest
    // of the window.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &EntryEditView::runPrimaryAction);
    }
}

// The shortcuts and Return in a time field do not pass through the primary button, so its disabled
// state does not stop them; canSave() has to be asked here. The result of commit() is dropped,
// since refresh() shows whatever refusal the model reports.
void EntryEditView::runPrimaryAction()
{
    if (m_model->canSave())
        (void)m_model->commit();
}

// Rewrites everything from the model and does not track what changed, so it may run at any time
// and repeatedly. Setters here can fire the signals connected in wire() and call back into the
// model, so a value that has not changed should not be set again where that emits a signal.
void EntryEditView::refresh()
{
    const EntryEditorModel &model = *m_model;
    const bool editable = model.isEditable();
    setFixedWidth(model.width());
    m_title->setText(model.title());
    m_quickEntry->setVisible(model.showsQuickEntryButton());

    m_picker->setEnabled(editable);
    m_picker->refresh();
    m_notes->setEnabled(editable);
    // While the user types, the model's notes already equal the text, and setting them again would
    // come back through textChanged.
    m_notes->edit()->setTextIfDifferent(model.notes());
    m_notes->setWellHeight(model.notesHeight());
    m_notes->handle()->setShowsArrow(model.isNotesHeightAtMaximum());

    m_timeSection->setVisible(model.showsTimeOptionsSection());
    m_timeSection->setEnabled(editable);
    m_dateField->setDate(model.day());
    m_workFromHome->setVisible(model.showsWorkFromHomeToggle());
    // The opposite condition to the checkbox, so one of the two takes up the second half of the
    // date row.
    m_workFromHomeFiller->setVisible(!model.showsWorkFromHomeToggle());
    // If they differ, setChecked() emits toggled and the model is handed back the value it already
    // has.
    if (m_workFromHome->isChecked() != model.fromHome())
        m_workFromHome->setChecked(model.fromHome());
    m_start->setText(model.startText());
    m_start->setPlaceholder(model.startPlaceholder());
    m_start->setEcho(model.startEcho());
    m_end->setText(model.endText());
    m_end->setPlaceholder(model.endPlaceholder());
    m_end->setEcho(model.endEcho());
    const auto duration = model.durationText();
    m_duration->setText(duration.value_or(QString()));
    m_duration->setVisible(duration.has_value());
    const auto warning = model.longDurationWarning();
    m_warning->setVisible(warning.has_value());
    m_warningText->setText(warning.value_or(QString()));

    const ColorScheme scheme = themeOf(this).scheme();
    setTextColor(m_warningText, warningColor(scheme));
    m_warning->findChild<SymbolView *>()->setColor(warningColor(scheme));
    // A refusal from refusalText() comes first; the one about saving is used when there is none.
    // No value in either hides the line.
    const auto refusal = model.refusalText() ? model.refusalText() : model.saveRefusalText();
    m_refusal->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
    setTextColor(m_refusal, SemanticColors::of(scheme).red);
    // timeProblem() is not called while a refusal is shown, so its remembered problem stays as it
    // was before. A problem that arises meanwhile therefore still counts as new once the refusal
    // goes.
    m_announcer.show(refusal ? *refusal : timeProblem());

    m_options->setVisible(model.showsOptionsButton());
    m_options->setText(model.optionsButtonTitle());
    m_options->setSymbol(model.showsTimeOptions() ? QStringLiteral("chevron.up")
                                                  : QStringLiteral("slider.horizontal.3"));

    m_delete->setVisible(model.showsDeleteButton());
    m_delete->setEnabled(model.isDeleteEnabled());
    m_discard->setVisible(model.showsDiscardButton());
    m_stop->setVisible(model.showsStopTimerButton());
    m_stop->setEnabled(model.isStopTimerEnabled());
    m_primary->setText(model.primaryActionTitle());
    m_primary->setEnabled(model.canSave());

    // The model stays in its confirming state while the box is open, and refresh() can run again
    // in that time; the second check prevents another box.
    if (model.isConfirmingDelete() && !m_confirmation)
        showDeleteConfirmation();
    // When the view is its own window, window() returns the view itself and no window title is set
    // here.
    if (QWidget *window = this->window(); window != this)
        window->setWindowTitle(model.title());
    // Set last, so that timeProblem() can recognise the first refresh.
    m_refreshed = true;
}

// An unreadable focused field comes first, then the model's problem if it is news. Say the editor
// opens with problem P: the first refresh is silent, and so is the next, as P equals the previous
// value and was not announced. If P turns into Q, Q is returned, and returned again on later
// refreshes while the announcer's message is still Q.
QString EntryEditView::timeProblem()
{
    const std::optional<QString> now = m_model->timeProblemText();
    // Stored before any return below, so the next call compares with this one even if the focused
    // field's echo is returned instead.
    const std::optional<QString> before = std::exchange(m_timeProblem, now);
    for (const SmartTimeField *field : {m_start, m_end}) {
        if (field->lineEdit()->hasFocus() && !field->isEchoRecognized())
            return field->echoText();
    }
    // What the editor opened with is no news; a problem that came since is said until it goes.
    if (!m_refreshed || !now || (now == before && *now != m_announcer.message()))
        return {};
    return *now;
}

// Returns while the box is still open; the answer arrives later through finished, which must call
// either performDelete() or cancelDelete() to settle the request.
void EntryEditView::showDeleteConfirmation()
{
    auto *box = new QMessageBox(QMessageBox::Warning, m_model->deleteConfirmationTitle(),
                                m_model->deleteConfirmationMessage(), QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("editor.deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    // Deleting the box on close also clears the QPointer in m_confirmation, so a later delete
    // request can open a new one.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(localizedText(QStringLiteral("common.delete")), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("entry.confirmDelete"));
    box->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(qobject_cast<QPushButton *>(box->buttons().constLast()));
    applyThemeRoot(box, themeOf(this));
    m_confirmation = box;
    // Deletion needs a click on this very button. Closing the box in another way, such as with
    // Escape, ends in cancelDelete().
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        if (box->clickedButton() == remove)
            (void)m_model->performDelete();
        else
            m_model->cancelDelete();
    });
    keepCentredOverItsWindow(*box);
    box->open();
}

void EntryEditView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returns without calling the base class, so the key is not passed on to a dialog around
        // the view, which would handle Escape a second time.
        m_model->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EntryEditView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show alone sets the focus; showing the editor again leaves it where the user put
    // it.
    if (m_shown)
        return;
    m_shown = true;
    // Once the window is up: the notes, or the start time for a restarted task.
    QPointer<QWidget> target = m_model->initialFocus() == EntryEditorModel::InitialFocus::start
                                   ? static_cast<QWidget *>(m_start->lineEdit())
                                   : m_notes->edit();
    // A zero timer runs when control is back in the event loop, after this show event. By then the
    // target may have been deleted, which the QPointer reveals, or be disabled because the entry
    // is not editable.
    QTimer::singleShot(0, this, [target] {
        if (target && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    });
}
