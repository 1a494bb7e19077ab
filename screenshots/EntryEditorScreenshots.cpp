// The entry editor: the sheet for a new and an existing entry, a validation message, the long-
// duration warning, a wrapped time echo, scrolling notes, a refusal, the popover compact and
// expanded, and the two drop-down lists.
// Today is Wednesday 12 March 2025 at 14:30.

#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "editor/EntryEditorHost.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
#include "ui/editor/EntryEditView.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/editor/PickerListPopup.h"
#include "ui/editor/ProjectTaskPickerView.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A screenshot opens no other window.
class StillHost final : public EntryEditorHost
{
public:
    // Both requests are swallowed, so an editor that asks for another window leaves the picture as
    // it is.
    void openProjectsWindow() override {}
    void toggleQuickEntry() override {}
};

StillHost &stillHost()
{
    // One host serves every editor here. It is built on first use and lives until the program
    // ends, so it outlasts each view that was given the reference.
    static StillHost host;
    return host;
}

// Returns the concrete type rather than QWidget so that a state can still reach the editor's model
// before handing the view on.
std::unique_ptr<EntryEditView> editor(ScreenshotScene &scene, const EditTarget &target,
                                      EntryEditView::Presentation presentation = EntryEditView::Presentation::sheet)
{
    return std::make_unique<EntryEditView>(scene.model, stillHost(), target, presentation);
}

// The demo entry that ended last on a past day.
std::shared_ptr<StoredEntry> pastEntry(AppModel &model)
{
    // A running entry has no end and is skipped, as is one without a project. Days are compared as
    // text, which works because year, month and day stand in that order with leading zeros:
    // "2025-03-11" sorts before "2025-03-12". On equal ends the first one fetched stays; the
    // result is null if nothing qualifies.
    std::shared_ptr<StoredEntry> found;
    for (const auto &entry : model.store().context().fetch<StoredEntry>()) {
        if (entry->endedAt() && entry->spentDate() < QStringLiteral("2025-03-12") && entry->project()
            && (!found || *entry->endedAt() > *found->endedAt()))
            found = entry;
    }
    return found;
}

// Finds the field by its object name, which must exist under `root` as the result is used
// unchecked. The text is sent as key presses, so the field's own input handling runs as it would
// for a user.
void type(QWidget *root, const char *field, const QString &text)
{
    auto *edit = root->findChild<QLineEdit *>(QString::fromLatin1(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// The editor on a stage tall enough for an open list under the picker.
std::unique_ptr<QWidget> withList(ScreenshotScene &scene, bool tasks)
{
    auto stage = std::make_unique<PopupStage>(QSize(500, 560));
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new EntryEditView(scene.model, stillHost(), EditTarget::existing(pastEntry(scene.model)),
                                   EntryEditView::Presentation::sheet, {}, {}, stage.get());
    // Aligned to the top, the editor keeps its own height and the rest of the stage stays free for
    // the list.
    layout->addWidget(view, 0, Qt::AlignTop);
    PopupStage *shown = stage.get();
    // The view belongs to the stage, so the raw pointers hold for as long as the stage lives.
    scene.interact = [shown, view, tasks] {
        ProjectTaskPickerView *picker = view->picker();
        // The cast gives both branches of the choice one common type.
        QTest::mouseClick(tasks ? static_cast<QWidget *>(picker->taskField()) : picker->projectField(), Qt::LeftButton);
        // Asked for only after the click that opens it; if no list came up, nothing is captured.
        PickerListPopup *list = tasks ? picker->taskList() : picker->projectList();
        if (!list)
            return;
        QTest::qWait(0);
        // Only the project list gets the two Up presses, sent to its search field; the task list
        // is captured as it opened.
        if (!tasks) {
            QTest::keyClick(list->searchField(), Qt::Key_Up);
            QTest::keyClick(list->searchField(), Qt::Key_Up);
        }
        // Pending events are handled first so that the copy shows the list after the key presses.
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
}

} // namespace

TICKWELL_SCREENSHOT(entry_editor, sheet_new)
{
    return editor(scene, EditTarget::newEntry());
}

TICKWELL_SCREENSHOT(entry_editor, sheet_existing)
{
    return editor(scene, EditTarget::existing(pastEntry(scene.model)));
}

TICKWELL_SCREENSHOT(entry_editor, validation_message)
{
    auto view = editor(scene, EditTarget::newEntry());
    view->model().setDay(QDate(2025, 3, 11));
    QWidget *root = view.get();
    // Only the start is typed; the state adds no end of its own.
    scene.interact = [root] { type(root, "editor.start", QStringLiteral("9")); };
    return view;
}

TICKWELL_SCREENSHOT(entry_editor, long_duration)
{
    auto view = editor(scene, EditTarget::newEntry());
    view->model().setDay(QDate(2025, 3, 11));
    QWidget *root = view.get();
    // From 6:00 to 23:30 is 17.5 hours, and on the 11th, the day before today, both times are
    // already past.
    scene.interact = [root] {
        type(root, "editor.start", QStringLiteral("6:00"));
        type(root, "editor.end", QStringLiteral("23:30"));
    };
    return view;
}

// A timer typed to start later than now: the message wraps under the start field.
TICKWELL_SCREENSHOT(entry_editor, future_start_echo)
{
    auto view = editor(scene, EditTarget::newEntry(), EntryEditView::Presentation::timelinePopover);
    // The popover opens compact, so the time options are unfolded before the start is typed.
    view->model().toggleTimeOptions();
    QWidget *root = view.get();
    // 16:00 is an hour and a half after the demo's 14:30.
    scene.interact = [root] { type(root, "editor.start", QStringLiteral("16:00")); };
    return view;
}

// Notes past the well's tallest height: the scroller ends above the resize handle.
TICKWELL_SCREENSHOT(entry_editor, notes_scrolling)
{
    auto view = editor(scene, EditTarget::newEntry());
    QWidget *root = view.get();
    scene.interact = [root] {
        auto *notes = root->findChild<QWidget *>(QStringLiteral("editor.notes"));
        notes->setFocus();
        // Return follows each of the twelve lines, so the cursor ends on an empty thirteenth.
        for (int line = 1; line <= 12; ++line) {
            QTest::keyClicks(notes, QStringLiteral("Line %1 of the notes").arg(line));
            QTest::keyClick(notes, Qt::Key_Return);
        }
    };
    return view;
}

TICKWELL_SCREENSHOT(entry_editor, refusal)
{
    auto view = editor(scene, EditTarget::newEntry());
    EntryEditorModel &model = view->model();
    QWidget *root = view.get();
    // The times make a plain hour that ended before 14:30. The new random id then matches no
    // project, and the commit is made on the model directly, its result being left unused.
    scene.interact = [root, &model] {
        type(root, "editor.end", QStringLiteral("14:00"));
        type(root, "editor.start", QStringLiteral("13:00"));
        // A project deleted while the editor was open.
        model.setProjectId(QUuid::createUuid());
        (void)model.commit();
    };
    return view;
}

TICKWELL_SCREENSHOT(entry_editor, popover_compact)
{
    return editor(scene, EditTarget::existing(pastEntry(scene.model)), EntryEditView::Presentation::timelinePopover);
}

TICKWELL_SCREENSHOT(entry_editor, popover_expanded)
{
    auto view =
        editor(scene, EditTarget::existing(pastEntry(scene.model)), EntryEditView::Presentation::timelinePopover);
    // The same entry and presentation as the compact state; this call alone makes the difference.
    view->model().toggleTimeOptions();
    return view;
}

TICKWELL_SCREENSHOT(entry_editor, project_list)
{
    return withList(scene, false);
}

TICKWELL_SCREENSHOT(entry_editor, empty_task_list)
{
    // A project of its own without tasks, gone again with the screenshot.
    AppModel &model = scene.model;
    auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Brand Refresh"), std::nullopt, nullptr,
                                       true, std::nullopt);
    // The record goes straight into the store's context, past the model, so the model has to
    // reload before the editor is built on it.
    model.store().context().insert(project);
    model.store().context().save();
    model.reloadFromStore();
    auto stage = std::make_unique<PopupStage>(QSize(500, 560));
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new EntryEditView(model, stillHost(), EditTarget::newEntry(), EntryEditView::Presentation::sheet, {},
                                   {}, stage.get());
    // With this project chosen, the task field opens the list of a project that has no tasks.
    view->model().setProjectId(project->id());
    layout->addWidget(view, 0, Qt::AlignTop);
    PopupStage *shown = stage.get();
    scene.interact = [shown, view] {
        QTest::mouseClick(view->picker()->taskField(), Qt::LeftButton);
        QTest::qWait(0);
        shown->capturePopups();
    };
    // Undoes the insertion when the stage is destroyed, so later states do not find the project.
    // The lambda shares ownership of the record but holds the model by reference, so the model
    // must outlive the stage.
    QObject::connect(stage.get(), &QObject::destroyed, [&model, project] {
        model.store().context().deleteRecord(project);
        model.store().context().save();
        model.reloadFromStore();
    });
    return stage;
}
