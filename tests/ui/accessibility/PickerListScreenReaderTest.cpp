/*
 * Checks the popups of the entry editor's project, task and date fields through the accessibility
 * tree and the events they send. Each test opens an editor window on a new entry, clicks a field,
 * inspects the popup's node and closes it with Escape. Tests that open a popup twice do so on the
 * same window, so anything the first closing leaves behind shows in the second round. The list
 * tests also compare the nodes with the popup's list model, which serves as the reference for
 * titles, order and headers.
 */
#include "../editor/EditorViewScene.h"
#include "AccessibleEventRecorder.h"
#include "AccessibleTree.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/editor/PickerListPopup.h"
#include "ui/editor/PickerListView.h"
#include "ui/editor/ProjectTaskPickerView.h"
#include "ui/editor/ThemedDateField.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Qt owns the interface it returns and drops it with its object, so callers neither delete it nor
// keep it past the life of a popup. The tests ask again wherever they need a node.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The editor's Acme with the tasks Build, Design and Review, and the projects Beta and Zeta.
struct PickerScene : EditorViewScene {
    // Three projects and three tasks under Acme leave room for two steps down and one up in either
    // list. The window is opened only after save(), once all the rows exist.
    PickerScene()
    {
        f.task(QStringLiteral("Design"), project);
        f.task(QStringLiteral("Review"), project);
        f.project(QStringLiteral("Beta"));
        f.project(QStringLiteral("Zeta"));
        save();
    }
};

} // namespace

// What the editor's project and task lists tell screen readers while the user moves in them: the
// search field keeps the keyboard, the highlighted row is the list's current item.
class PickerListScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        // Comes first, so a bridge that stays off fails here with a clear cause and not later as
        // missing events.
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Opening on a highlighted row, Down, Down, Up and typing each say the newly highlighted row as the list's active
    // descendant and the focus, selected and focused, alone of its rows; the list is in the tree
    // while it shows, twice in a row.
    void movingInAListSaysTheHighlightedRow_data()
    {
        // The typed text is a lower-case beginning of the title it must find, so these rows also
        // rely on a search that ignores case.
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("projects") << false << QStringLiteral("zet") << QStringLiteral("Zeta");
        QTest::newRow("tasks") << true << QStringLiteral("rev") << QStringLiteral("Review");
    }
    void movingInAListSaysTheHighlightedRow()
    {
        QFETCH(bool, tasks);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        PickerScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        ProjectTaskPickerView *picker = view.picker();
        // The task list belongs to a project, so Acme is chosen before its field is clicked; the
        // projects row starts with the new entry as it is.
        if (tasks)
            view.model().setProjectId(s.project->id());
        PickerFieldButton *field = tasks ? picker->taskField() : picker->projectField();
        for (int round = 1; round <= 2; ++round) {
            // Made before the click, so that it also catches what is sent while the popup opens.
            AccessibleEventRecorder recorder;
            QTest::mouseClick(field, Qt::LeftButton);
            // Fetched after the click and again in each round, since the popup of the round before
            // has been closed by then.
            PickerListPopup *popup = tasks ? picker->taskList() : picker->projectList();
            QVERIFY(popup);
            QTRY_VERIFY(popup->searchField()->hasFocus());
            QAccessibleInterface *face = accessible(popup);
            QCOMPARE(face->role(), QAccessible::Dialog);
            QCOMPARE(face->text(QAccessible::Name), field->accessibleName());
            QVERIFY(reachesInTheTree(accessible(window), face));
            // Asks by name as well, because the same question can be repeated after Escape without
            // touching the popup's node.
            QVERIFY(reachesDialogNamed(accessible(window), field->accessibleName()));

            PickerListView *listView = popup->listView();
            QAccessibleInterface *list = accessible(listView);
            // Looks the row up afresh at each call: typing filters the rows, so the same id can
            // move to another index. A negative result means that no row is highlighted.
            const auto highlighted = [&] {
                const auto id =
                    tasks ? view.model().picker().highlightedTask() : view.model().picker().highlightedProject();
                return popup->listModel().rowOf(id);
            };
            // Compares the last event of each kind with the row highlighted now, so it holds
            // however many events came before. The caller clears the recorder before each step;
            // otherwise an event from an earlier step could pass for this one.
            const auto check = [&](const QString &step) {
                const int row = highlighted();
                QVERIFY2(row >= 0, qPrintable(step));
                const QString title = popup->listModel().rows()[size_t(row)].title;
                const auto descendant = recorder.events(QAccessible::ActiveDescendantChanged);
                QVERIFY2(!descendant.isEmpty(), qPrintable(step + QStringLiteral(": no active descendant")));
                // The event is sent for the list view but carries the title of the row, which is
                // how a reader hears the row while the list itself stays the source. The focus
                // event below follows the same pattern.
                QCOMPARE(descendant.last().object, listView);
                QCOMPARE(descendant.last().name, title);
                const auto focus = recorder.events(QAccessible::Focus);
                QVERIFY2(!focus.isEmpty(), qPrintable(step + QStringLiteral(": no focus")));
                QCOMPARE(focus.last().object, listView);
                QCOMPARE(focus.last().name, title);
                const auto selections = recorder.events(QAccessible::SelectionAdd);
                QVERIFY2(!selections.isEmpty() && selections.last().name == title,
                         qPrintable(step + QStringLiteral(": no selection of ") + title));
                // Without a focused child the name reads as empty, so the comparison fails with a
                // message and not with a null access.
                QCOMPARE(list->focusChild() ? list->focusChild()->text(QAccessible::Name) : QString(), title);
                // Goes through all the children, not just the highlighted one, to catch a row that
                // kept its selected or focused state after the highlight moved on.
                for (int index = 0; index < list->childCount(); ++index) {
                    const QAccessible::State state = list->child(index)->state();
                    QVERIFY2(state.selected == (index == row) && state.focused == (index == row),
                             qPrintable(QStringLiteral("%1: row %2").arg(step).arg(index)));
                }
                // The focus event above is for screen readers only; the real keyboard focus must
                // stay in the search field or typing would stop filtering.
                QVERIFY(popup->searchField()->hasFocus());
            };
            // A list may open with nothing highlighted. Then there is no row to announce, the
            // opening check is skipped, and the first Down has to move away from the negative
            // index.
            int was = highlighted();
            if (was >= 0)
                check(QStringLiteral("opening"));
            for (const auto &[key, name] :
                 {std::pair{Qt::Key_Down, "Down"}, {Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}}) {
                recorder.clear();
                QTest::keyClick(popup->searchField(), key);
                QVERIFY2(highlighted() != was, name);
                check(QString::fromLatin1(name));
                // One key press gives exactly one announcement; a second would make the reader
                // repeat itself or name a row in passing. Typing below has no such count, as its
                // three key presses may each move the highlight.
                QCOMPARE(recorder.events(QAccessible::ActiveDescendantChanged).size(), 1);
                was = highlighted();
            }
            recorder.clear();
            QTest::keyClicks(popup->searchField(), typed);
            QCOMPARE(popup->listModel().rows()[size_t(highlighted())].title, found);
            check(QStringLiteral("typing"));

            QTest::keyClick(popup->searchField(), Qt::Key_Escape);
            // Focus returning to the field marks the popup as closed, so the tree is read only
            // after that and the next round starts from the same state.
            QTRY_VERIFY(field->hasFocus());
            QVERIFY(!reachesDialogNamed(accessible(window), field->accessibleName()));
        }
        window->close();
    }

    // A client's header is a heading among the project rows, not an item of the list: a screen
    // reader counts as many items as there are projects.
    void clientHeadersAreNoListItems()
    {
        // Adds three client projects to the scene's Acme, Beta and Zeta, which makes six projects
        // under at least two client headers.
        PickerScene s;
        const auto initech = s.client(QStringLiteral("Initech"));
        const auto umbrella = s.client(QStringLiteral("Umbrella"));
        s.clientProject(QStringLiteral("Internal Tools"), initech);
        s.clientProject(QStringLiteral("Payroll"), initech);
        s.clientProject(QStringLiteral("Labs"), umbrella);
        s.save();
        auto window = s.window(EditTarget::newEntry());
        ProjectTaskPickerView *picker = window->view().picker();
        QTest::mouseClick(picker->projectField(), Qt::LeftButton);
        PickerListPopup *popup = picker->projectList();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QAccessibleInterface *list = accessible(popup->listView());
        QCOMPARE(list->role(), QAccessible::List);
        const auto &rows = popup->listModel().rows();
        // Headers count as children too, so child indexes and model rows match one to one. With
        // six projects and two headers there are at least eight children, of which only six may be
        // list items.
        QCOMPARE(list->childCount(), int(rows.size()));
        QStringList items;
        QStringList headings;
        for (int index = 0; index < list->childCount(); ++index) {
            QAccessibleInterface *row = list->child(index);
            const QString name = row->text(QAccessible::Name);
            QCOMPARE(name, rows[size_t(index)].title);
            QCOMPARE(row->role(), rows[size_t(index)].isHeader ? QAccessible::Heading : QAccessible::ListItem);
            (row->role() == QAccessible::ListItem ? items : headings) << name;
        }
        // Only the two known headers are required, and their number is left open, so a further
        // heading, such as one for projects without a client, would not fail the test. The items
        // are counted exactly.
        QVERIFY2(headings.contains(QStringLiteral("Initech")) && headings.contains(QStringLiteral("Umbrella")),
                 qPrintable(headings.join(QStringLiteral(", "))));
        for (const char *project : {"Internal Tools", "Payroll", "Labs", "Acme", "Beta", "Zeta"})
            QVERIFY2(items.contains(QString::fromLatin1(project)), project);
        QCOMPARE(items.size(), 6);
        QTest::keyClick(popup->searchField(), Qt::Key_Escape);
        window->close();
    }

    // The project and task lists are in the tree while they show, each beside the field that
    // opened it, which stays a button that can be pressed; twice in a row.
    void aPickerListIsBesideItsField_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::newRow("projects") << false;
        QTest::newRow("tasks") << true;
    }
    void aPickerListIsBesideItsField()
    {
        QFETCH(bool, tasks);
        PickerScene s;
        auto window = s.window(EditTarget::newEntry());
        EntryEditView &view = window->view();
        ProjectTaskPickerView *picker = view.picker();
        if (tasks)
            view.model().setProjectId(s.project->id());
        PickerFieldButton *field = tasks ? picker->taskField() : picker->projectField();
        // Taken before the first opening as a baseline; the same check is repeated while the list
        // shows and after it closes, since attaching the popup to the tree must not change the
        // field's own node.
        QVERIFY(isPressableButton(accessible(field)));
        for (int round = 1; round <= 2; ++round) {
            QTest::mouseClick(field, Qt::LeftButton);
            PickerListPopup *popup = tasks ? picker->taskList() : picker->projectList();
            QVERIFY(popup);
            QTRY_VERIFY(popup->searchField()->hasFocus());
            QAccessibleInterface *face = accessible(popup);
            QVERIFY(reachesInTheTree(accessible(window), face));
            QAccessibleInterface *parent = face->parent();
            // Parent and index serve only the failure message, which names the sibling found
            // before the list. With no parent the index is -1, and the guards below keep the
            // message from reading a child that does not exist.
            const int index = parent ? parent->indexOfChild(face) : -1;
            QVERIFY2(listedRightAfter(face, accessible(field)),
                     qPrintable(QStringLiteral("round %1: the list is child %2 of %3 after \"%4\"")
                                    .arg(round)
                                    .arg(index)
                                    .arg(parent ? parent->childCount() : 0)
                                    .arg(index > 0 ? parent->child(index - 1)->text(QAccessible::Name) : QString())));
            QVERIFY(isPressableButton(accessible(field)));
            QTest::keyClick(popup->searchField(), Qt::Key_Escape);
            QTRY_VERIFY(field->hasFocus());
            QVERIFY(isPressableButton(accessible(field)));
        }
        window->close();
    }

    // The date field's calendar is in the tree while it shows, named after the field and beside
    // it, twice; the field stays a button that can be pressed throughout.
    void theDatePickerIsInTheTreeWhileItShows()
    {
        PickerScene s;
        auto window = s.window(EditTarget::newEntry());
        ThemedDateField *field = window->view().dateField();
        QVERIFY(isPressableButton(accessible(field)));
        for (int round = 1; round <= 2; ++round) {
            QTest::mouseClick(field, Qt::LeftButton);
            // The field has a popup only while the calendar is open, so both the pointer and its
            // visibility are waited for, and the pointer is read again in each round.
            QTRY_VERIFY(field->popup() && field->popup()->isVisible());
            QWidget *popup = field->popup();
            QAccessibleInterface *face = accessible(popup);
            QCOMPARE(face->role(), QAccessible::Dialog);
            QCOMPARE(face->text(QAccessible::Name), field->accessibleName());
            QVERIFY(isPressableButton(accessible(field)));
            QVERIFY(listedRightAfter(face, accessible(field)));
            QVERIFY(reachesInTheTree(accessible(window), face));
            QVERIFY(reachesDialogNamed(accessible(window), field->accessibleName()));
            // The key goes to the popup itself, as this test uses no search field. Afterwards
            // neither popup nor face may be used, because the field lets go of its popup; the last
            // checks go through the window and the field.
            QTest::keyClick(popup, Qt::Key_Escape);
            QTRY_VERIFY(!field->popup());
            QVERIFY(!reachesDialogNamed(accessible(window), field->accessibleName()));
            QVERIFY(isPressableButton(accessible(field)));
        }
        window->close();
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, or its meta-object code would be missing at link time.
TICKWELL_TEST(PickerListScreenReaderTest)
#include "PickerListScreenReaderTest.moc"
