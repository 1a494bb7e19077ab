/*
 * Drives the entry editor with simulated clicks, keys and accessibility actions, then checks the
 * widgets, the editor's model and the stored entries. Each test builds its own scene, whose clock
 * stands at 14:00 on Tuesday, 10 March 2026, so day 10 is today and day 9 is a past day. Tests
 * about focus, closing or window size open a real window, while several others work on a bare
 * view. Effects that may need the event loop are waited for with the QTRY macros. Where something
 * must not happen, events are processed first, so that a late effect cannot slip past the check.
 */
#include "EditorViewScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "theme/KeyboardFocusVisibility.h"
#include "theme/TextSelectionColors.h"
#include "ui/editor/NotesResizeHandle.h"
#include "ui/editor/NotesTextEdit.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/editor/PickerListModel.h"
#include "ui/editor/PickerListPopup.h"
#include "ui/editor/PickerListView.h"
#include "ui/editor/ProjectTaskPickerView.h"
#include "ui/editor/SmartTimeField.h"
#include "ui/editor/ThemedDateField.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

// What presence() opens the editor on. The data rows exist before any scene does, so they name a
// kind, and the test turns it into an EditTarget with an entry of its own scene.
enum class Target { fresh, prefilled, existing, running };

// Reads the widget's own hidden flag, because isVisible() is false for every child of a view that
// was never shown. A name that finds no widget counts as not shown, and a hidden ancestor is not
// noticed.
bool shown(const QWidget *root, const char *name)
{
    const QWidget *widget = EditorViewScene::find(root, name);
    return widget && !widget->isHidden();
}

// Gives an empty string while the label is hidden, so text left in a hidden label is not taken for
// a refusal. The label itself must exist.
QString refusalShown(const QWidget *root)
{
    const auto *label = EditorViewScene::find<QLabel>(root, "editor.refusal");
    return label->isHidden() ? QString() : label->text();
}

// Sends the text as key events, one character at a time, so it takes the path of real typing
// instead of being set on the document.
void typeNotes(QWidget *root, const QString &text)
{
    auto *notes = EditorViewScene::find<NotesTextEdit>(root, "editor.notes");
    notes->setFocus();
    QTest::keyClicks(notes, text);
}

} // namespace

// The entry editor's widgets wired to their model: what is present, the keys, the lists, the notes
// well and the popover's own buttons.
class EntryEditViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a presentation and a target with the optional controls that must show. An
    // optional control the row does not list must be hidden, so a row tests absence as much as
    // presence.
    void presence_data()
    {
        QTest::addColumn<EntryEditView::Presentation>("presentation");
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("discardCallback");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("width");
        // False just for the locked row. It covers the picker, the notes, the time section and the
        // delete and stop buttons together.
        QTest::addColumn<bool>("sectionsEnabled");

        const auto sheet = EntryEditView::Presentation::sheet;
        const auto popover = EntryEditView::Presentation::timelinePopover;
        QTest::newRow("sheet, new, hint") << sheet << Target::fresh << true << false << false
                                          << QStringList{"editor.quickEntry", "editor.timeSection"} << 500 << true;
        // With the hint preference off, the quick entry goes and the rest of the new sheet stays.
        QTest::newRow("sheet, new, no hint")
            << sheet << Target::fresh << false << false << false << QStringList{"editor.timeSection"} << 500 << true;
        // The hint is on, yet an existing entry gets no quick entry. The sheet also has no stop
        // button for a running timer, unlike the popover in the next row.
        QTest::newRow("sheet, existing running") << sheet << Target::running << true << false << false
                                                 << QStringList{"editor.delete", "editor.timeSection"} << 500 << true;
        QTest::newRow("popover, existing running")
            << popover << Target::running << true << false << false
            << QStringList{"editor.timeOptions", "editor.delete", "editor.stopTimer"} << 380 << true;
        // The entry is no longer running, so the stop button is gone while delete stays.
        QTest::newRow("popover, existing stopped") << popover << Target::existing << true << false << false
                                                   << QStringList{"editor.timeOptions", "editor.delete"} << 380 << true;
        // The one row with a discard callback, and the one that shows the discard button. There is
        // no delete button, since a drawn range is not a stored entry yet.
        QTest::newRow("popover, drawn range") << popover << Target::prefilled << true << true << false
                                              << QStringList{"editor.timeOptions", "editor.discard"} << 380 << true;
        // The same controls as for the unlocked running timer: a lock disables the sections but
        // hides nothing.
        QTest::newRow("popover, locked running")
            << popover << Target::running << true << false << true
            << QStringList{"editor.timeOptions", "editor.delete", "editor.stopTimer"} << 380 << false;
    }
    void presence()
    {
        QFETCH(EntryEditView::Presentation, presentation);
        QFETCH(Target, target);
        QFETCH(bool, hint);
        QFETCH(bool, discardCallback);
        QFETCH(bool, locked);
        QFETCH(QStringList, present);
        QFETCH(int, width);
        QFETCH(bool, sectionsEnabled);

        EditorViewScene s;
        s.f.prefs.setShowQuickEntryHint(hint);
        std::optional<EditTarget> editTarget;
        switch (target) {
        case Target::fresh:
            editTarget = EditTarget::newEntry();
            break;
        case Target::prefilled:
            editTarget = EditTarget::prefilled(EditorScene::local(10, 9), EditorScene::local(10, 10));
            break;
        case Target::existing:
            editTarget = EditTarget::existing(s.f.entry(EditorScene::local(10, 9), 1800, s.project, s.task));
            break;
        case Target::running:
            editTarget = EditTarget::existing(s.f.running(EditorScene::local(10, 12)));
            break;
        }
        s.save();
        // Set before the view is built, because the checks below read the state the view starts
        // with. It dereferences the target's entry, so a locked row must use an existing or
        // running target.
        if (locked)
            s.provider().notEditable = {s.referenceOf(*editTarget->entry())};
        // The callback does nothing, as its mere presence decides whether the discard button
        // shows. The other case passes an empty std::function, like the default of view().
        auto view = s.view(*editTarget, presentation, {}, discardCallback ? std::function<void()>([] {}) : nullptr);

        const QStringList optional = {"editor.quickEntry", "editor.timeOptions", "editor.delete",
                                      "editor.discard",    "editor.stopTimer",   "editor.timeSection"};
        // Checks each name both ways. For the stopped entry in the popover, the time options and
        // delete must show and the other four must be hidden.
        for (const QString &name : optional)
            QCOMPARE(shown(view.get(), name.toLatin1().constData()), present.contains(name));
        // The view has not been shown, so this width must already be set while it is built.
        QCOMPARE(view->width(), width);
        QCOMPARE(view->picker()->isEnabled(), sectionsEnabled);
        QCOMPARE(EditorViewScene::find(view.get(), "editor.notes")->isEnabled(), sectionsEnabled);
        // These lookups are not checked for null, so the controls must exist in every row, hidden
        // or not. In a new sheet, for example, the stop button is hidden but must still be found
        // and enabled.
        QCOMPARE(EditorViewScene::find(view.get(), "editor.timeSection")->isEnabled(), sectionsEnabled);
        QCOMPARE(EditorViewScene::find(view.get(), "editor.delete")->isEnabled(), sectionsEnabled);
        QCOMPARE(EditorViewScene::find(view.get(), "editor.stopTimer")->isEnabled(), sectionsEnabled);
        // A locked entry can still be looked at and left: the time options and cancel stay enabled
        // in every row.
        QVERIFY(EditorViewScene::find(view.get(), "editor.timeOptions")->isEnabled());
        QVERIFY(EditorViewScene::find(view.get(), "editor.cancel")->isEnabled());
    }

    // Uses a running timer in the popover, where both delete and stop are present. Hidden controls
    // are found as well, so the time section need not be opened first.
    void everyControlHasAnAccessibleName()
    {
        EditorViewScene s;
        auto view = s.view(EditTarget::existing(s.f.running(EditorScene::local(10, 12))),
                           EntryEditView::Presentation::timelinePopover);
        for (const char *name :
             {"editor.projectField", "editor.taskField", "editor.favoriteStar", "editor.notes", "editor.dateField",
              "editor.workFromHome", "editor.start", "editor.end", "editor.timeOptions", "editor.delete",
              "editor.stopTimer", "editor.cancel", "editor.primary", "editor.notesResizeHandle"}) {
            QWidget *widget = EditorViewScene::find(view.get(), name);
            // Passing the name makes a failure say which control of the loop it was, and the check
            // keeps a null widget away from the accessibility query.
            QVERIFY2(widget, name);
            const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), name);
        }
    }

    // An open editor, a window of its own, takes up a new accent or mode of the window it was
    // opened over, whichever way it was presented; its controls paint with it.
    void anOpenEditorFollowsTheThemeOfItsWindow_data()
    {
        QTest::addColumn<EntryEditView::Presentation>("presentation");
        QTest::newRow("sheet") << EntryEditView::Presentation::sheet;
        QTest::newRow("timeline popover") << EntryEditView::Presentation::timelinePopover;
    }

    void anOpenEditorFollowsTheThemeOfItsWindow()
    {
        QFETCH(EntryEditView::Presentation, presentation);
        EditorViewScene s;
        Theme theme = Theme::defaultTheme();
        // The theme goes on the parent before the editor opens, so the first comparison covers the
        // theme an editor starts with and the loop covers changes while it is open.
        applyThemeRoot(&s.mainWindow, theme);
        auto window = s.window(EditTarget::existing(s.f.running(EditorScene::local(10, 12))), presentation);
        QVERIFY(window);
        auto *field = EditorViewScene::find(window, "editor.dateField");
        QVERIFY(field);
        QCOMPARE(themeOf(field), theme);

        // Each round changes accent and mode together. The second round goes from dark to light,
        // so an editor that follows one change and then stops is caught.
        for (const auto &[accent, appearance] : {std::pair(QColor(0xc0, 0x20, 0x60), AppAppearance::dark),
                                                 std::pair(QColor(0x20, 0x90, 0x40), AppAppearance::light)}) {
            theme.accent = accent;
            theme.appearance = appearance;
            // Applied to the main window, not to the editor. No events are processed before the
            // comparisons, so the editor has to take the theme up within this call.
            applyThemeRoot(&s.mainWindow, theme);
            QCOMPARE(themeOf(field), theme);
            // The palette is checked besides the theme because standard widgets take their
            // selection and background colours from it.
            QCOMPARE(window->palette().color(QPalette::Highlight), TextSelectionColors::of(theme).fill);
            QCOMPARE(window->palette().color(QPalette::Window), theme.windowBackground());
        }
    }

    void primaryKeysDoNothingWhileSavingIsNotAllowed()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        // The day before today needs both a start and an end time, and neither is typed, so saving
        // is not allowed.
        view.model().setDay(EditorScene::date(9));
        QVERIFY(!view.model().canSave());
        QVERIFY(!EditorViewScene::find(&view, "editor.primary")->isEnabled());

        // Three ways to save from the keyboard: Ctrl+Return in the notes, plain Return in the end
        // field, and Ctrl with the keypad's Enter in the start field.
        QTest::keyClick(EditorViewScene::find(&view, "editor.notes"), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(EditorViewScene::find(&view, "editor.end"), Qt::Key_Return);
        QTest::keyClick(EditorViewScene::find(&view, "editor.start"), Qt::Key_Enter, Qt::ControlModifier);
        QVERIFY(s.entries().empty());
        // A save would close the window and could destroy it, so the pointer is tested before it
        // is used.
        QVERIFY(window && window->isVisible());
        window->close();
    }

    void returnInTheEndFieldSavesAndCloses()
    {
        EditorViewScene s;
        int saves = 0;
        auto window = s.window(EditTarget::newEntry(), EntryEditView::Presentation::sheet, [&saves] { ++saves; });
        QVERIFY(window->isModal() || window->windowModality() == Qt::WindowModal);
        EntryEditView &view = window->view();
        // Project and task go straight into the model, as this test is about the times and the
        // Return key.
        view.model().setProjectId(s.project->id());
        view.model().setTaskId(s.task->id());
        QLineEdit *start = EditorViewScene::find<QLineEdit>(&view, "editor.start");
        QLineEdit *end = EditorViewScene::find<QLineEdit>(&view, "editor.end");
        start->setFocus();
        QTest::keyClicks(start, QStringLiteral("9:00"));
        end->setFocus();
        QTest::keyClicks(end, QStringLiteral("10:30"));
        // The field must have understood the typed text as a time before its value can count.
        QCOMPARE(EditorViewScene::find<SmartTimeField>(&view, "editor.endField")->isEchoRecognized(), true);
        // From 9:00 to 10:30 is 1:30, shown while typing and before anything is saved.
        QCOMPARE(EditorViewScene::find<QLabel>(&view, "editor.duration")->text(), QStringLiteral("1:30"));
        QCOMPARE(EditorViewScene::find<ThemedButton>(&view, "editor.primary")->text(),
                 localizedText(QStringLiteral("entry.action.create")));

        // In the end field plain Return is enough, while in the notes it would add a line.
        QTest::keyClick(end, Qt::Key_Return);
        // On failure the message carries the refusal the editor shows, which tells why nothing was
        // stored.
        QVERIFY2(s.entries().size() == 1, qPrintable(refusalShown(&view)));
        QCOMPARE(s.entries().front()->startedAt(), EditorScene::local(10, 9));
        // Exactly one call: a save that ran twice would be caught here even if it stored one
        // entry.
        QCOMPARE(saves, 1);
        // The window may be destroyed only once the event loop runs, so the null pointer is waited
        // for.
        QTRY_VERIFY(!window);
    }

    // The notes keep plain Return for themselves, so the key must reach the text and must not
    // save. The model is read instead of the widget, which also shows that typing arrives there.
    void returnInTheNotesAddsALine()
    {
        EditorViewScene s;
        auto view = s.view(EditTarget::newEntry());
        typeNotes(view.get(), QStringLiteral("one"));
        QTest::keyClick(EditorViewScene::find(view.get(), "editor.notes"), Qt::Key_Return);
        QTest::keyClicks(EditorViewScene::find(view.get(), "editor.notes"), QStringLiteral("two"));
        QCOMPARE(view->model().notes(), QStringLiteral("one\ntwo"));
        QVERIFY(s.entries().empty());
    }

    void projectSearchDownReturnChoosesAndGivesTheFocusBack()
    {
        EditorViewScene s;
        // Zeta is made before Beta, so finding Beta first in the list shows that the order comes
        // from the names and not from creation.
        auto other = s.f.project(QStringLiteral("Zeta"));
        s.f.project(QStringLiteral("Beta"));
        s.save();
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        PickerFieldButton *field = view.picker()->projectField();
        QTest::mouseClick(field, Qt::LeftButton);
        PickerListPopup *list = view.picker()->projectList();
        QVERIFY(list);
        // The focus may reach the search field only after the list has opened, and keys sent
        // earlier would not test the real path.
        QTRY_VERIFY(list->searchField()->hasFocus());
        QVERIFY(field->isListOpen());

        // The text matches inside a name, not just at its start: it finds Beta and Zeta and leaves
        // out the scene's Acme.
        QTest::keyClicks(list->searchField(), QStringLiteral("eta"));
        // Beta and Zeta match; the highlight starts on Beta.
        QTest::keyClick(list->searchField(), Qt::Key_Down);
        // Down has moved the highlight from Beta to Zeta, so Return must choose Zeta.
        QTest::keyClick(list->searchField(), Qt::Key_Return);
        QCOMPARE(view.model().projectId(), std::optional(other->id()));
        // A null list means it is closed. Its search text must be gone too, or the next opening
        // would start filtered by the old search.
        QVERIFY(!view.picker()->projectList());
        QVERIFY(view.model().picker().projectSearch().isEmpty());
        // The focus goes back to the field that opened the list, so keyboard use can go on from
        // there.
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(!field->isListOpen());
        QCOMPARE(field->title(), QStringLiteral("Zeta"));
        window->close();
    }

    void arrowsNeverLeaveTheList()
    {
        EditorViewScene s;
        s.f.project(QStringLiteral("Beta"));
        s.save();
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        QTest::mouseClick(view.picker()->projectField(), Qt::LeftButton);
        PickerListPopup *list = view.picker()->projectList();
        QTRY_VERIFY(list->searchField()->hasFocus());
        // There are two projects, so five Downs press on past the last row and seven Ups past the
        // first. Neither may close the list or take the focus out of the search field.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(list->searchField(), Qt::Key_Down);
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(list->searchField(), Qt::Key_Up);
        QVERIFY(list->searchField()->hasFocus());
        QVERIFY(view.picker()->projectList());
        // Acme sorts before Beta: Up stops at the first project.
        QCOMPARE(view.model().picker().highlightedProject(), std::optional(s.project->id()));
        window->close();
    }

    void escapeClosesTheListFirstThenCancels()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        // Unsaved text makes the second Escape a real cancel: the editor must close without
        // storing it.
        typeNotes(&view, QStringLiteral("kept"));
        QTest::mouseClick(view.picker()->projectField(), Qt::LeftButton);
        PickerListPopup *list = view.picker()->projectList();
        QTRY_VERIFY(list->searchField()->hasFocus());

        // The first Escape belongs to the list. The editor stays open and the focus returns to the
        // project field.
        QTest::keyClick(list->searchField(), Qt::Key_Escape);
        QVERIFY(!view.picker()->projectList());
        QVERIFY(window->isVisible());
        QTRY_VERIFY(view.picker()->projectField()->hasFocus());

        // With no list open, Escape in the same field cancels the whole editor.
        QTest::keyClick(view.picker()->projectField(), Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QVERIFY(s.entries().empty());
    }

    void tabWalksTheFormInOrder()
    {
        EditorViewScene s;
        // Each step of this set-up brings one control into the Tab order: tracking the work from
        // home box, the running timer its stop button, and project with task the star, which is
        // disabled without a task. Tab skips hidden and disabled widgets.
        s.f.prefs.setWfhTrackingEnabled(true);
        auto entry = s.f.running(EditorScene::local(10, 12));
        entry->setProject(s.project);
        entry->setTask(s.task);
        s.save();
        auto window = s.window(EditTarget::existing(entry), EntryEditView::Presentation::timelinePopover);
        EntryEditView &view = window->view();
        // Opens the time section, without which the start and end fields could not take the focus.
        // The popover widens from 380 to 500 with it.
        QTest::mouseClick(EditorViewScene::find(&view, "editor.timeOptions"), Qt::LeftButton);
        QCOMPARE(view.width(), 500);
        view.picker()->projectField()->setFocus(Qt::TabFocusReason);
        const QStringList expected = {"editor.taskField", "editor.favoriteStar", "editor.notes",
                                      "editor.dateField", "editor.workFromHome", "editor.start",
                                      "editor.end",       "editor.timeOptions",  "editor.delete",
                                      "editor.stopTimer", "editor.cancel",       "editor.primary"};
        for (const QString &name : expected) {
            // The key goes to whatever has the focus now, so the walk is one unbroken chain, and
            // it stops at the first control that is out of order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        // Shift+Tab in the notes goes back, and neither key typed anything.
        EditorViewScene::find(&view, "editor.notes")->setFocus(Qt::TabFocusReason);
        // Qt reports Shift+Tab as Backtab with the Shift modifier, not as Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("editor.favoriteStar"));
        QVERIFY(view.model().notes().isEmpty());
        window->close();
    }

    void focusStartsInTheNotesOrTheStartTime()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        // A new entry starts in the notes.
        QTRY_COMPARE(QApplication::focusWidget(), EditorViewScene::find(&window->view(), "editor.notes"));
        window->close();
        // The first editor must be gone before the second opens, or the focus found below could
        // still belong to it.
        QTRY_VERIFY(!window);

        // A restart starts in the start time instead. The draft names a project and leaves its
        // other fields at their defaults.
        TaskRestartDraft draft;
        draft.projectID = s.project->id();
        auto restarting = s.window(EditTarget::restarting(draft));
        QTRY_COMPARE(QApplication::focusWidget(), EditorViewScene::find(&restarting->view(), "editor.start"));
        restarting->close();
    }

    void refusalIsShownAndTypedTextStays()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        view.model().setProjectId(s.project->id());
        view.model().setTaskId(s.task->id());
        // Looks like markup on purpose: if the notes took it as rich text, the comparison at the
        // end would fail.
        typeNotes(&view, QStringLiteral("<b>notes</b>"));
        auto *start = EditorViewScene::find<QLineEdit>(&view, "editor.start");
        start->setFocus();
        QTest::keyClicks(start, QStringLiteral("9:00"));
        // The project stops being usable after it was chosen, so the form is already filled in
        // when the save is refused.
        s.provider().notUsable = {s.referenceOf(*s.project)};
        s.model().reloadFromStore();

        // Tries to save twice, by key and by button. Neither may store anything or close the
        // editor.
        QTest::keyClick(start, Qt::Key_Return, Qt::ControlModifier);
        QTest::mouseClick(EditorViewScene::find(&view, "editor.primary"), Qt::LeftButton);
        QCOMPARE(refusalShown(&view), localizedText(QStringLiteral("entry.refusal.project_not_usable")));
        QVERIFY(s.entries().empty());
        QVERIFY(window->isVisible());
        // A refusal must not cost the user any input: notes, start time and project are all as
        // they were.
        QCOMPARE(EditorViewScene::find<QPlainTextEdit>(&view, "editor.notes")->toPlainText(),
                 QStringLiteral("<b>notes</b>"));
        QCOMPARE(start->text(), QStringLiteral("9:00"));
        QCOMPARE(view.model().projectId(), std::optional(s.project->id()));
        window->close();
    }

    void notesWellGrowsAndNeverShrinks()
    {
        EditorViewScene s;
        auto view = s.view(EditTarget::newEntry());
        view->show();
        auto *notes = EditorViewScene::find<NotesTextEdit>(view.get(), "editor.notes");
        // The well is the parent of the text edit, and it is the well whose height changes.
        QWidget *well = notes->parentWidget();
        // An empty well starts at its smallest height, 64. It grows with the text up to 160.
        QCOMPARE(well->height(), 64);
        notes->setFocus();
        // Twelve lines, each ended with Return, leave the cursor on a thirteenth. That is more
        // than a height of 160 holds, so the growth stops and the scroller has to appear.
        for (int line = 0; line < 12; ++line) {
            QTest::keyClicks(notes, QStringLiteral("line"));
            QTest::keyClick(notes, Qt::Key_Return);
        }
        QCOMPARE(view->model().notesHeight(), 160.0);
        QCOMPARE(well->height(), 160);
        QVERIFY(notes->showsScroller());
        QCOMPARE(notes->verticalScrollBar()->objectName(), QStringLiteral("editor.notesScroller"));
        auto *handle = EditorViewScene::find<NotesResizeHandle>(view.get(), "editor.notesResizeHandle");
        QVERIFY(handle->showsArrow());
        // The scroller stops above the handle.
        QApplication::processEvents();
        const QScrollBar *scroller = notes->verticalScrollBar();
        QVERIFY(scroller->isVisible() && scroller->height() > 0);
        // The scroller's position is relative to its own parent, so it is mapped into the well
        // before it is compared with the handle.
        QVERIFY(!QRect(scroller->mapTo(well, QPoint()), scroller->size()).intersects(handle->geometry()));

        // With the text gone the well keeps its 160 and just the scroller disappears.
        notes->selectAll();
        QTest::keyClick(notes, Qt::Key_Delete);
        QCOMPARE(well->height(), 160);
        QVERIFY(!notes->showsScroller());
    }

    void handleDragAndAccessibilitySteps()
    {
        EditorViewScene s;
        auto view = s.view(EditTarget::newEntry());
        view->show();
        auto *handle = EditorViewScene::find<NotesResizeHandle>(view.get(), "editor.notesResizeHandle");
        const QPoint centre = handle->rect().center();
        // Presses at the middle of the handle, moves by dy and releases there, so a positive dy
        // makes the notes taller.
        auto drag = [&](int dy) {
            QTest::mousePress(handle, Qt::LeftButton, {}, centre);
            QTest::mouseMove(handle, centre + QPoint(0, dy));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(0, dy));
        };
        // 64 + 36 = 100, within the limits.
        drag(36);
        QCOMPARE(view->model().notesHeight(), 100.0);
        // 100 - 200 would be below zero, so the height stops at the smallest, 64.
        drag(-200);
        QCOMPARE(view->model().notesHeight(), 64.0);
        QCOMPARE(EditorViewScene::find(view.get(), "editor.notes")->parentWidget()->height(), 64);

        // A slider for assistive tools (a grip has no role on the Linux bridge), the height its value.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(handle);
        QCOMPARE(node->role(), QAccessible::Slider);
        // Assistive tools must read the height that the drag has just set, not a value kept apart
        // from it.
        QCOMPARE(node->valueInterface()->currentValue().toDouble(), 64.0);
        QAccessibleActionInterface *actions = node->actionInterface();
        QVERIFY(actions);
        // At the smallest height a step down changes nothing.
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(view->model().notesHeight(), 64.0);
        // With steps of 24, as the last check here shows, four steps already reach 64 + 96 = 160,
        // so the fifth meets the upper limit.
        for (int step = 0; step < 5; ++step)
            actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(view->model().notesHeight(), 160.0);
        QCOMPARE(node->valueInterface()->currentValue().toDouble(), 160.0);
        // One step down: 160 - 24 = 136.
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(view->model().notesHeight(), 136.0);
    }

    void lockedEditorIgnoresTheHandle()
    {
        EditorViewScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 1800, s.project, s.task);
        s.save();
        // The lock must be in place before the view is built, so the editor opens locked.
        s.provider().notEditable = {s.referenceOf(*entry)};
        auto view = s.view(EditTarget::existing(entry));
        view->show();
        auto *handle = EditorViewScene::find<NotesResizeHandle>(view.get(), "editor.notesResizeHandle");
        // On an editable entry this drag would ask for 64 + 60 = 124.
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        QTest::mouseMove(handle, handle->rect().center() + QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + QPoint(0, 60));
        // The accessibility action does not pass through the mouse events, so the handle has to
        // refuse it as well.
        QAccessible::queryAccessibleInterface(handle)->actionInterface()->doAction(
            QAccessibleActionInterface::increaseAction());
        QCOMPARE(view->model().notesHeight(), 64.0);
    }

    void popoverStopsTheTimerAndStaysOpen()
    {
        EditorViewScene s;
        auto timer = s.f.running(EditorScene::local(10, 12));
        s.save();
        auto window = s.window(EditTarget::existing(timer), EntryEditView::Presentation::timelinePopover);
        EntryEditView &view = window->view();
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QTest::mouseClick(EditorViewScene::find(&view, "editor.stopTimer"), Qt::LeftButton);
        QVERIFY(!timer->isRunning());
        // The timer started at 12:00 and is stopped at the scene's current time, 14:00.
        QCOMPARE(view.model().endText(), QStringLiteral("14:00"));
        // Nothing is running any more, so the button goes while the editor stays.
        QVERIFY(!shown(&view, "editor.stopTimer"));
        // Gives a close that was queued by the click the chance to run. Without this the next
        // check could pass too early.
        QTest::qWait(0);
        QVERIFY(window && window->isVisible());

        // The end time set by stopping must also be in the time section when it opens.
        QTest::mouseClick(EditorViewScene::find(&view, "editor.timeOptions"), Qt::LeftButton);
        QCOMPARE(window->width(), 500);
        QCOMPARE(EditorViewScene::find<QLineEdit>(&view, "editor.end")->text(), QStringLiteral("14:00"));
        QTest::mouseClick(EditorViewScene::find(&view, "editor.timeOptions"), Qt::LeftButton);
        // The popover is wide at once when it opens up, but shrinking back may take the event
        // loop, so this width is waited for.
        QTRY_COMPARE(window->width(), 380);
        window->close();
    }

    void deleteConfirmationKeepsThePopoverOpen()
    {
        EditorViewScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 1800, s.project, s.task);
        s.save();
        auto window = s.window(EditTarget::existing(entry), EntryEditView::Presentation::timelinePopover);
        EntryEditView &view = window->view();
        QTest::mouseClick(EditorViewScene::find(&view, "editor.delete"), Qt::LeftButton);
        // The question is a separate message box, so the editor can stay open behind it.
        QMessageBox *box = view.deleteConfirmation();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // A popover closes when another window takes the focus, and this box takes it. The wait
        // gives such a close time to happen, so that the next check means something.
        QTest::qWait(20);
        QVERIFY(window && window->isVisible());
        // Asking alone must delete nothing.
        QCOMPARE(s.entries().size(), size_t(1));

        // The button is found by its object name, so the test does not depend on the language of
        // its text.
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("entry.confirmDelete")), Qt::LeftButton);
        QVERIFY(s.entries().empty());
        QTRY_VERIFY(!window);
    }

    void aLongTimeEchoWrapsInItsOwnColumn_data()
    {
        QTest::addColumn<EntryEditView::Presentation>("presentation");
        QTest::newRow("sheet") << EntryEditView::Presentation::sheet;
        QTest::newRow("popover") << EntryEditView::Presentation::timelinePopover;
    }
    void aLongTimeEchoWrapsInItsOwnColumn()
    {
        QFETCH(EntryEditView::Presentation, presentation);
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry(), presentation);
        EntryEditView &view = window->view();
        // In the popover the time fields are hidden until the time options are opened. The sheet
        // shows them from the start.
        if (presentation == EntryEditView::Presentation::timelinePopover)
            QTest::mouseClick(EditorViewScene::find(&view, "editor.timeOptions"), Qt::LeftButton);
        QApplication::processEvents();
        // Measured after the events have run, so that later sizes are compared with a finished
        // layout.
        const QSize before = window->size();
        auto *start = EditorViewScene::find<SmartTimeField>(&view, "editor.startField");
        auto *end = EditorViewScene::find<SmartTimeField>(&view, "editor.endField");
        const int startWidth = start->width();
        const int endWidth = end->width();
        // An odd width cannot be split evenly between two columns, so one pixel of difference is
        // allowed.
        QVERIFY(std::abs(startWidth - endWidth) <= 1);

        // A timer starting later than now (14:00).
        auto *edit = EditorViewScene::find<QLineEdit>(&view, "editor.start");
        edit->setFocus();
        // The second round starts from the emptied field and shows that the first one left nothing
        // behind, such as a wider column or a taller window.
        for (int round = 0; round < 2; ++round) {
            QTest::keyClicks(edit, QStringLiteral("16:00"));
            QCOMPARE(start->echoText(), localizedText(QStringLiteral("entry.time.start_in_future")));
            QApplication::processEvents();
            QCOMPARE(start->width(), startWidth);
            QCOMPARE(end->width(), endWidth);
            QCOMPARE(window->width(), before.width());
            auto *echo = start->findChild<QLabel *>(QStringLiteral("timeField.echo"));
            QVERIFY(echo && echo->isVisible());
            // The message must fit inside the start field's column instead of pushing the end
            // field aside.
            QVERIFY(echo->width() < start->width());
            // Wrapped onto more lines, none of them cut.
            QVERIFY(echo->heightForWidth(echo->width()) > echo->fontMetrics().height());
            QVERIFY(echo->height() >= echo->heightForWidth(echo->width()));

            // The message goes, and the editor is as tall as before.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            // The whole size is compared, height included. Shrinking may follow only after the
            // layout has run, so it is waited for.
            QTRY_COMPARE(window->size(), before);
        }
        window->close();
    }

    // Yesterday, 06:00 to 23:00: over sixteen hours, so the sheet grows by the warning.
    void theSheetShrinksBackWhenTheWarningGoes()
    {
        EditorViewScene s;
        // 06:00 to 10:00 is four hours and brings no warning, so this sheet gives the height to
        // return to.
        auto compact = s.window(EditTarget::prefilled(EditorScene::local(9, 6), EditorScene::local(9, 10)));
        QApplication::processEvents();
        const int compactHeight = compact->height();
        compact->close();
        // 06:00 to 23:00 is seventeen hours, over the sixteen that bring the warning.
        auto window = s.window(EditTarget::prefilled(EditorScene::local(9, 6), EditorScene::local(9, 23)));
        EntryEditView &view = window->view();
        QVERIFY(shown(&view, "editor.longDurationWarning"));
        QTRY_VERIFY(window->height() > compactHeight);
        auto *end = EditorViewScene::find<QLineEdit>(&view, "editor.end");
        end->setFocus();
        end->selectAll();
        // The selected 23:00 is replaced as a whole, which makes the range four hours again and
        // takes the warning away.
        QTest::keyClicks(end, QStringLiteral("10:00"));
        QVERIFY(!shown(&view, "editor.longDurationWarning"));
        QTRY_COMPARE(window->height(), compactHeight);

        // A sheet the user made taller keeps its height.
        window->resize(window->width(), compactHeight + 80);
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("23:00"));
        // Lets the window react to the warning before it goes again. Otherwise both changes could
        // fall into one layout pass and the test would miss a window that grows or shrinks.
        QApplication::processEvents();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("10:00"));
        QApplication::processEvents();
        // The window had this height before the warning came, so waiting for it would prove
        // nothing. The events are run first and the height is compared once.
        QCOMPARE(window->height(), compactHeight + 80);
        window->close();
    }

    // A block near the screen's bottom: the popover beside it stays on the screen when More Options
    // makes it taller and wider, and when it shrinks back.
    void popoverBesideABlockStaysOnTheScreenAsItGrows()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry(), EntryEditView::Presentation::timelinePopover);
        const QRect screen = window->screen()->availableGeometry();
        // The block ends about 20 pixels from the right edge and 10 from the bottom, so there is
        // too little room to its right and below it for a popover.
        const QRect block(screen.right() - 200, screen.bottom() - 90, 180, 80);
        window->placeBeside(block);
        // The intersection equals the frame just when the whole frame lies on the screen.
        const auto onScreen = [&] { return screen.intersected(window->frameGeometry()) == window->frameGeometry(); };
        QVERIFY(onScreen());
        QVERIFY(!window->frameGeometry().intersects(block));
        const int compactHeight = window->height();
        // The second round catches a popover that drifts a little each time it grows and shrinks.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(EditorViewScene::find(&window->view(), "editor.timeOptions"), Qt::LeftButton);
            // The growth is waited for first, so the two checks after it see the larger popover
            // and not the compact one.
            QTRY_VERIFY(window->height() > compactHeight);
            QVERIFY(onScreen());
            QVERIFY(!window->frameGeometry().intersects(block));
            QTest::mouseClick(EditorViewScene::find(&window->view(), "editor.timeOptions"), Qt::LeftButton);
            QTRY_COMPARE(window->height(), compactHeight);
            QVERIFY(onScreen());
        }
        window->close();
    }

    void popoverClosesWhenAnotherWindowTakesTheFocus()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry(), EntryEditView::Presentation::timelinePopover);
        // A window without a parent, unrelated to the editor. Taking the focus this way closes the
        // popover, while its own delete question does not.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!window);
    }

    void starTogglesTheFavourite()
    {
        EditorViewScene s;
        auto view = s.view(EditTarget::newEntry());
        ThemedButton *star = view->picker()->star();
        view->model().setProjectId(s.project->id());
        // A favourite needs both a project and a task, so the star stays disabled with the project
        // alone.
        QVERIFY(!star->isEnabled());
        view->model().setTaskId(s.task->id());
        QVERIFY(star->isEnabled());
        QCOMPARE(star->symbol(), QStringLiteral("star"));

        QTest::mouseClick(star, Qt::LeftButton);
        // The favourite is read from the application's model and not from the button, so the click
        // must have reached the data.
        QVERIFY(s.model().isFavorite(s.task->id()));
        QCOMPARE(star->symbol(), QStringLiteral("star.fill"));
        QTest::mouseClick(star, Qt::LeftButton);
        QVERIFY(!s.model().isFavorite(s.task->id()));
        QCOMPARE(star->symbol(), QStringLiteral("star"));

        // To a screen reader a toggle, checked while the pair is a favourite.
        QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(star);
        QCOMPARE(toggle->role(), QAccessible::CheckBox);
        QVERIFY(!toggle->state().checked);
        // Each round toggles once: first the task becomes a favourite, then it stops being one.
        // The reported state must follow each time without a new query.
        for (const bool favourite : {true, false}) {
            toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(s.model().isFavorite(s.task->id()), favourite);
            QCOMPARE(toggle->state().checked, favourite);
        }
    }

    void namesAreShownAsPlainText()
    {
        EditorViewScene s;
        // Drawn as rich text this would be a bold x. The tags must come through unchanged in the
        // closed field and in the list.
        auto odd = s.f.project(QStringLiteral("<b>x</b>"));
        s.save();
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        view.model().setProjectId(odd->id());
        QCOMPARE(view.picker()->projectField()->title(), QStringLiteral("<b>x</b>"));
        QTest::mouseClick(view.picker()->projectField(), Qt::LeftButton);
        const PickerListModel &rows = view.picker()->projectList()->listModel();
        // The row is looked up by the project's id, so the test does not depend on the sort order.
        // A negative row means the project is not in the list.
        const int row = rows.rowOf(odd->id());
        QVERIFY(row >= 0);
        QCOMPARE(rows.index(row).data().toString(), QStringLiteral("<b>x</b>"));
        window->close();
    }

    void taskListWithoutTasksShowsTheEmptyTextAndManageLink()
    {
        EditorViewScene s;
        auto bare = s.f.project(QStringLiteral("Bare"));
        s.save();
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        view.model().setProjectId(bare->id());
        QTest::mouseClick(view.picker()->taskField(), Qt::LeftButton);
        PickerListPopup *list = view.picker()->taskList();
        QVERIFY(list);
        // The list keeps its full size even though it has no rows.
        QCOMPARE(list->size(), QSize(300, 280));
        QCOMPARE(list->listModel().rowCount(), 0);
        // The empty text takes the place of the list, so the two are never both visible here.
        QVERIFY(list->emptyText()->isVisible());
        QVERIFY(!list->listView()->isVisible());
        // The link closes the task list and asks the host for the projects window. The recorded
        // calls must hold that one request and no other.
        QTest::mouseClick(list->manageLink(), Qt::LeftButton);
        QCOMPARE(s.host.calls, QStringList{QStringLiteral("openProjectsWindow")});
        QVERIFY(!view.picker()->taskList());
        window->close();
    }

    void dateFieldOpensTheCalendarAndTakesTheDay()
    {
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        ThemedDateField *field = view.dateField();
        // The field starts on the scene's today, so the arrow key below has a known day to move
        // from.
        QCOMPARE(field->text(), QStringLiteral("Tue, Mar 10, 2026"));
        QTest::mouseClick(field, Qt::LeftButton);
        QWidget *popup = field->popup();
        QVERIFY(popup);
        QWidget *grid = popup->findChild<QWidget *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        // Left moves one day back, from the 10th to the 9th, and Return takes that day into the
        // model.
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(view.model().day(), EditorScene::date(9));
        // Escape closes the calendar and must not go on to cancel the editor.
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(!field->isPickerShown());
        QVERIFY(window->isVisible());
        // Screen readers hear the label and the day it holds, after what the day asks for: a past
        // day needs both times.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(accessible->text(QAccessible::Name), localizedText(QStringLiteral("entry.field.date")));
        QCOMPARE(accessible->text(QAccessible::Description),
                 localizedText(QStringLiteral("entry.time.past_requires_range"))
                     + QStringLiteral("\nMon, Mar 9, 2026"));
        window->close();
    }

    void popupsStayOnTheScreen_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("low");
        // Three popups, each with its field near the top and near the bottom, make six rows.
        for (const char *popup : {"calendar", "projects", "tasks"}) {
            QTest::addRow("%s, field high on the screen", popup) << QString::fromLatin1(popup) << false;
            QTest::addRow("%s, field low on the screen", popup) << QString::fromLatin1(popup) << true;
        }
    }

    void popupsStayOnTheScreen()
    {
        QFETCH(QString, popup);
        QFETCH(bool, low);
        EditorViewScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        // The task list belongs to a project, so one is chosen before any field is opened.
        view.model().setProjectId(s.project->id());
        QWidget *field = popup == QLatin1String("calendar")   ? static_cast<QWidget *>(view.dateField())
                         : popup == QLatin1String("projects") ? view.picker()->projectField()
                                                              : view.picker()->taskField();
        // The field 40 points from the top or the bottom of the screen.
        const QRect screen = window->screen()->availableGeometry();
        const QRect before(field->mapToGlobal(QPoint(0, 0)), field->size());
        // Moves the window by what the field lacks. With the screen's bottom at 1000 and the
        // field's at 500, the shift is 1000 - 40 - 500 = 460, which puts the field's bottom at
        // 960. Part of the window may then lie off the screen.
        const int shift = low ? screen.bottom() - 40 - before.bottom() : screen.top() + 40 - before.top();
        window->setGeometry(window->geometry().translated(0, shift));
        // Waits for the move to take effect, since the popup is placed by where the field is when
        // clicked. It accepts a distance of up to 60 where 40 was asked for, as the window may not
        // land exactly there.
        QTRY_VERIFY(low ? field->mapToGlobal(QPoint(0, field->height())).y() > screen.bottom() - 60
                        : field->mapToGlobal(QPoint(0, 0)).y() < screen.top() + 60);

        QTest::mouseClick(field, Qt::LeftButton);
        QWidget *shown = popup == QLatin1String("calendar")   ? view.dateField()->popup()
                         : popup == QLatin1String("projects") ? static_cast<QWidget *>(view.picker()->projectList())
                                                              : view.picker()->taskList();
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        const QRect placed = shown->frameGeometry();
        // Measured again, because the rectangle taken before the move is out of date.
        const QRect anchor(field->mapToGlobal(QPoint(0, 0)), field->size());
        QCOMPARE(screen.intersected(placed), placed);
        QVERIFY(!placed.intersects(anchor));
        // The popup opens below a field that is high on the screen. For a low field it must not be
        // below, where it would run off the screen.
        QCOMPARE(placed.top() > anchor.bottom(), !low);
        shown->close();
        window->close();
    }
};

TICKWELL_TEST(EntryEditViewTest)
#include "EntryEditViewTest.moc"
