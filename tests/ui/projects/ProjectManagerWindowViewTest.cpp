/*
 * Drives the real projects window with synthetic keys and clicks, then checks both the widgets and
 * the model objects behind them. Most tests fill a scene, call open() to commit it and show the
 * view, act through the view's accessors, and let CatalogueScene::settle() run before reading
 * results that arrive later. Save failures are produced by putting a throwing function in the
 * model's commitPersistOverride, and provider changes by editing the fake provider and emitting
 * its signal. The store swap test goes through WindowManager instead, because there the window's
 * content has to be replaced rather than redrawn.
 */
#include "../../projects/CatalogueScene.h"
#include "AccessibilityAudit.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/projects/AddProjectPopover.h"
#include "ui/projects/ClientRowView.h"
#include "ui/projects/ClientsFormView.h"
#include "ui/projects/ColorSwatchGroup.h"
#include "ui/projects/CommitField.h"
#include "ui/projects/ProjectDetailView.h"
#include "ui/projects/ProjectListView.h"
#include "ui/projects/ProjectManagerWindowView.h"
#include "ui/projects/ProjectsTasksFormView.h"
#include "ui/projects/ProjectsWidgets.h"
#include "ui/projects/ReadOnlyBannerView.h"
#include "ui/projects/TaskRowView.h"
#include "ui/shell/WindowManager.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/ClosedDialogClicks.h"
#include "ui/theme/GlassTabBar.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedLabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// The projects window's content in a themed top-level window.
struct ManagerWindow {
    // Declared before the view so that it is destroyed after it: the view is built on a reference
    // to this scene's model.
    CatalogueScene s;
    std::unique_ptr<ProjectManagerWindowView> view;

    // Fill the scene before this call, so that the commit includes the data and the view is built
    // on it. QVERIFY only returns from open() itself, so after a failed activation the calling
    // test is marked failed but still runs on.
    void open()
    {
        s.commit();
        view = std::make_unique<ProjectManagerWindowView>(s.f.model, nullptr);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(860, 560);
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        CatalogueScene::settle();
    }
    // Valid only after open(): until then the view pointer is null.
    ProjectsTasksFormView *projects() const { return view->projectsView(); }
    ProjectDetailView *detail() const { return projects()->detail(); }
};

} // namespace

// The projects window's wiring: keys, commits, tabs, the add popover, the closing save and
// redraws after a provider or store swap.
class ProjectManagerWindowViewTest : public QObject
{
    Q_OBJECT

private slots:
    // As the application does from its start.
    void initTestCase() { ClosedDialogClicks::install(); }

    // The starting tab and the first tab in the bar differ on purpose: clients stands first, yet
    // projects is shown. Ctrl+PageUp therefore moves one place left to clients, and Ctrl+PageDown
    // moves back.
    void opensOnProjectsWithClientsFirstInTheBar()
    {
        ManagerWindow w;
        w.open();
        QCOMPARE(w.view->tab(), ManageTab::projects);
        QCOMPARE(w.view->tabBar()->tabs().front().id, QStringLiteral("clients"));
        QCOMPARE(w.view->minimumSize(), QSize(620, 460));
        QTest::keyClick(w.view.get(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.view->tab(), ManageTab::clients);
        QVERIFY(w.view->clientsView());
        QTest::keyClick(w.view.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.view->tab(), ManageTab::projects);
    }

    // Both halves type the same text over the selected name, so the only difference between them
    // is the closing key. Escape brings back "Website"; Return stores "Shop" in the model and in
    // the list row.
    void returnCommitsAndEscapeRestores()
    {
        ManagerWindow w;
        w.s.project(QStringLiteral("Website"));
        w.open();
        CommitField *name = w.detail()->nameField();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Shop"));
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), QStringLiteral("Website"));
        // The field has to use up Escape itself; if the key went on to the window, it could close
        // it.
        QVERIFY(w.view->isVisible());
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Shop"));
        QTest::keyClick(name, Qt::Key_Return);
        CatalogueScene::settle();
        QCOMPARE(w.s.f.model.fetchProjectsByName().front()->name(), QStringLiteral("Shop"));
        QCOMPARE(w.projects()->list()->rows().front().name, QStringLiteral("Shop"));
    }

    // Typing alone must leave the model untouched. The keys are sent straight to each field with
    // no Return, so the name and code hold pending text while a save and then the closing run past
    // them. The values are read from the project itself, not from the fields, which still show
    // what was typed.
    void uncommittedTextIsNotStoredBySavesOrTheClosing()
    {
        ManagerWindow w;
        const auto project = w.s.project(QStringLiteral("Website"));
        project->setCode(QStringLiteral("W-1"));
        w.open();
        QTest::keyClicks(w.detail()->nameField(), QStringLiteral(" typed"));
        QTest::keyClicks(w.detail()->codeField(), QStringLiteral("9"));
        QVERIFY(w.s.f.model.save());
        w.view->close();
        QCOMPARE(project->name(), QStringLiteral("Website"));
        QCOMPARE(project->code(), QStringLiteral("W-1"));
    }

    void closingSavesProjectsThenClients()
    {
        ManagerWindow w;
        w.open();
        // Each failing save leaves a message naming what it was saving, so the order of the
        // messages gives the order of the saves. The failure is installed only after open(), which
        // commits the scene first.
        QStringList messages;
        QObject::connect(&w.s.f.model, &AppModel::pendingChanged, &w.s.f.model, [&] {
            // The signal also comes for changes that carry no error, so only states with a message
            // are kept.
            if (const auto &message = w.s.f.model.pending().errorMessage)
                messages << *message;
        });
        // Failing saves say which one ran.
        w.s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        w.view->close();
        // Two messages also show that the failed projects save does not stop the clients save
        // after it.
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.at(0).contains(QStringLiteral("projects")));
        QVERIFY(messages.at(1).contains(QStringLiteral("clients")));
    }

    // Follows one keyboard path: from a text field to the search, out of the filter again, and
    // down into the list.
    void ctrlFFocusesTheSearchEscapeClearsAndDownEntersTheList()
    {
        ManagerWindow w;
        w.s.project(QStringLiteral("Alpha"));
        w.s.project(QStringLiteral("Beta"));
        w.open();
        w.detail()->nameField()->setFocus();
        // Sent to whichever widget has the focus, here the name field, so the shortcut is proved
        // to work while another text field is being edited.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit *search = w.projects()->searchField();
        QCOMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, QStringLiteral("bet"));
        // "bet" leaves one of the two rows, so the match ignores case: the project is called
        // "Beta".
        QCOMPARE(w.projects()->list()->rows().size(), 1);
        QVERIFY(w.projects()->clearSearchButton()->isVisible());
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        QCOMPARE(w.projects()->list()->rows().size(), 2);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.projects()->list());
        QTest::keyClick(w.projects()->list(), Qt::Key_End);
        // Moving in the list has to reach both the form's selection and the project shown in the
        // detail pane, so the two are checked separately.
        QCOMPARE(w.projects()->form().selectedId(), w.projects()->list()->rows().back().id);
        QCOMPARE(w.detail()->detail().projectId(), w.projects()->list()->rows().back().id);
    }

    // The arrows move the focused index and Space applies it. From index 0, two presses of Right
    // reach index 2, whose colour is F76B15. Home returns to index 0, which stands for no colour,
    // so Space there clears the stored value to nullopt instead of writing another one.
    void swatchesMoveByArrowsAndChooseBySpace()
    {
        ManagerWindow w;
        const auto project = w.s.project(QStringLiteral("Website"));
        w.open();
        ColorSwatchGroup *swatches = w.detail()->swatches();
        swatches->setFocus();
        QCOMPARE(swatches->focusedIndex(), 0);
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyClick(swatches, Qt::Key_Space);
        QCOMPARE(project->colorHex(), QStringLiteral("F76B15"));
        QTest::keyClick(swatches, Qt::Key_Home);
        QTest::keyClick(swatches, Qt::Key_Space);
        QCOMPARE(project->colorHex(), std::nullopt);
    }

    // Takes the popover through its three endings in turn: dismissed, refused by a failing save,
    // and accepted.
    void theAddPopover()
    {
        ManagerWindow w;
        w.open();
        ProjectsTasksFormView *tab = w.projects();
        QTest::mouseClick(tab->addButton(), Qt::LeftButton);
        AddProjectPopover *popover = tab->addPopover();
        QVERIFY(popover->isVisible());
        QTest::keyClicks(popover->field(), QStringLiteral("Web"));
        QTest::keyClick(popover->field(), Qt::Key_Escape);
        QVERIFY(!popover->isVisible());
        QVERIFY(!tab->form().isAddOpen());

        // The dismissed "Web" must not come back: a new opening starts with an empty field.
        QTest::mouseClick(tab->addButton(), Qt::LeftButton);
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->field()->text(), QString());
        QTest::keyClicks(popover->field(), QStringLiteral("Website"));
        // While the save fails, the popover stays open with the typed name and an error, so the
        // user can try again without retyping.
        w.s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QTest::keyClick(popover->field(), Qt::Key_Return);
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->field()->text(), QStringLiteral("Website"));
        QVERIFY(popover->error()->isVisible());

        w.s.f.model.commitPersistOverride = nullptr;
        QTest::keyClick(popover->field(), Qt::Key_Return);
        CatalogueScene::settle();
        QVERIFY(!popover->isVisible());
        // One row, although Return was pressed twice: the failed attempt left no project behind.
        // The new project is also the one shown in the detail pane.
        QCOMPARE(tab->list()->rows().size(), 1);
        QCOMPARE(tab->detail()->nameField()->text(), QStringLiteral("Website"));
    }

    // A screen reader finds a name on every control, tab list and divider of both tabs.
    void everyControlAndDividerHasAName()
    {
        // A project with a client and a task gives both tabs rows to audit, not just their empty
        // states.
        ManagerWindow w;
        const auto website = w.s.project(QStringLiteral("Website"), w.s.client(QStringLiteral("Acme")));
        w.s.f.task(QStringLiteral("Build"), website);
        w.open();
        for (const ManageTab tab : {ManageTab::projects, ManageTab::clients}) {
            w.view->setTab(tab);
            CatalogueScene::settle();
            // The findings are joined into the failure message, so one run reports every unnamed
            // control of the tab.
            const QStringList findings = AccessibilityAudit::findings(w.view.get());
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        }
    }

    // Tab runs down the form as it shows: through the task rows in their order, then the new task's
    // field below them, also once a task is added (its row is made after the field).
    // Where the window puts the focus as a tab opens, the keyboard's user sees it: never on an
    // empty project list, which has no row to ring, and around the clients' page.
    void theFocusShowsWhereATabPutsIt_data()
    {
        // Each row names the tab to open and whether a project exists. The empty projects case is
        // separate because the focus then has no list row to land on.
        QTest::addColumn<bool>("clients");
        QTest::addColumn<bool>("withProject");
        QTest::newRow("projects, none yet") << false << false;
        QTest::newRow("projects") << false << true;
        QTest::newRow("clients") << true << true;
    }
    // Finds the focus mark by comparing pictures: the window is grabbed with focus visibility off
    // and then on, with the focus left where the tab put it. Identical pictures mean that the
    // focused widget draws nothing to show the focus.
    void theFocusShowsWhereATabPutsIt()
    {
        QFETCH(bool, clients);
        QFETCH(bool, withProject);
        ManagerWindow w;
        if (withProject)
            w.s.project(QStringLiteral("Website"));
        w.open();
        if (clients) {
            w.view->setTab(ManageTab::clients);
            CatalogueScene::settle();
        }
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && w.view->isAncestorOf(focused));
        KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
        // The visibility is a shared object that keeps its state between tests, so the first
        // picture sets it explicitly.
        visibility.setVisible(false);
        CatalogueScene::settle();
        const QImage plain = w.view->grab().toImage();
        visibility.setVisible(true);
        CatalogueScene::settle();
        const QImage ringed = w.view->grab().toImage();
        // Reset before the check, since a failing QVERIFY2 returns at once and would leave the
        // mark switched on for later tests.
        visibility.setVisible(false);
        QVERIFY2(plain != ringed, focused->metaObject()->className());
    }

    void tabRunsThroughTheTasksBeforeTheNewTaskField()
    {
        ManagerWindow w;
        const auto website = w.s.project(QStringLiteral("Website"));
        w.s.f.task(QStringLiteral("Build"), website);
        w.s.f.task(QStringLiteral("Design"), website);
        w.open();
        // The first round checks the two tasks present at the start; the second adds "Chores" and
        // checks again, when the new row's widgets are younger than the field below them.
        for (const QString &added : {QString(), QStringLiteral("Chores")}) {
            if (!added.isEmpty()) {
                QLineEdit *field = w.detail()->addTaskField()->lineEdit();
                field->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(field, added);
                QTest::keyClick(field, Qt::Key_Return);
                CatalogueScene::settle();
            }
            QList<QWidget *> expected;
            // The expected order comes from the detail's task rows, not from the order in which
            // the widgets were made.
            for (const ProjectDetail::TaskRow &row : w.detail()->detail().taskRows()) {
                TaskRowView *view = w.detail()->taskView(row.id);
                QVERIFY(view);
                expected << view->nameField() << view->deleteButton();
            }
            // Two controls per task: 2 tasks give 4, and 3 tasks give 6. The count guards against
            // an empty or short list that would make the comparison below pass too easily.
            QCOMPARE(expected.size(), added.isEmpty() ? 4 : 6);
            expected << w.detail()->addTaskField()->lineEdit();
            expected.first()->setFocus(Qt::TabFocusReason);
            QList<QWidget *> reached{QApplication::focusWidget()};
            // Bounded by the expected length, so a wrong tab order ends in a failed comparison and
            // not in an endless loop. The first widget is already focused, which leaves 4 presses
            // in the first round and 6 in the second.
            while (reached.size() < expected.size()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached << QApplication::focusWidget();
            }
            QCOMPARE(reached, expected);
        }
    }

    // With its button at the screen's right edge, the popover stays on the screen and above the
    // button, also once an error line makes it taller.
    void theAddPopoverStaysOnTheScreenAboveItsButton()
    {
        ManagerWindow w;
        w.open();
        ProjectsTasksFormView *tab = w.projects();
        QWidget *button = tab->addButton();
        const QRect screen = w.view->screen()->availableGeometry();
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        // Shifts the window sideways so that the button's left edge lands 30 pixels short of the
        // screen's right edge. With a right edge of 1919 and the button at 700, the shift is 1919
        // - 30 - 700 = 1189, which puts the button at 1889.
        w.view->move(w.view->pos() + QPoint(screen.right() - 30 - at.x(), 0));
        // A window system may carry out the move later or place the window slightly off, so this
        // waits and accepts 30 pixels of difference.
        QTRY_VERIFY(button->mapToGlobal(QPoint(0, 0)).x() > screen.right() - 60);
        // The intersection equals the frame only when the whole frame lies on the screen. The
        // button's position is read afresh at each call.
        const auto aboveTheButtonOnScreen = [&](const QWidget &popover) {
            const QRect frame = popover.frameGeometry();
            return screen.intersected(frame) == frame && frame.bottom() < button->mapToGlobal(QPoint(0, 0)).y();
        };

        QTest::mouseClick(button, Qt::LeftButton);
        AddProjectPopover *popover = tab->addPopover();
        QVERIFY(popover->isVisible());
        QVERIFY(aboveTheButtonOnScreen(*popover));
        // Kept to prove that the error line really makes the popover taller; without growth, the
        // second placement check would only repeat the first.
        const int height = popover->height();
        QTest::keyClicks(popover->field(), QStringLiteral("Website"));
        w.s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QTest::keyClick(popover->field(), Qt::Key_Return);
        QVERIFY(popover->error()->isVisible());
        QVERIFY(popover->height() > height);
        QVERIFY(aboveTheButtonOnScreen(*popover));
        w.s.f.model.commitPersistOverride = nullptr;
        QTest::keyClick(popover->field(), Qt::Key_Escape);
    }

    // The checks follow the signal with no settling in between, so the redraw has to happen within
    // the signal's delivery.
    void aProviderSwapRedrawsAtOnce()
    {
        ManagerWindow w;
        w.s.project(QStringLiteral("Website"));
        w.open();
        QVERIFY(w.projects()->addButton()->isVisible());
        QVERIFY(!w.detail()->banner()->isVisible());
        FakeSyncProvider &provider = w.s.f.provider();
        provider.kindValue = SyncProviderKind::harvest;
        provider.capabilitiesValue.projects = FeatureAccess::readOnly;
        provider.capabilitiesValue.tasks = FeatureAccess::readOnly;
        provider.capabilitiesValue.clients = FeatureAccess::readOnly;
        // Changing the fake's fields tells nobody; the view learns of them through this signal.
        emit provider.stateChanged();
        QVERIFY(!w.projects()->addButton()->isVisible());
        QVERIFY(w.detail()->banner()->isVisible());
        QVERIFY(!w.detail()->nameRow()->isEnabled());
        QVERIFY(!w.detail()->addTaskBlock()->isVisible());
        // The colour stays editable even though projects are read-only, unlike the name and the
        // tasks.
        QVERIFY(w.detail()->swatches()->isEnabled());

        // The clients tab is visited only after the change and must show the same restriction. The
        // scene has no clients, so its empty text appears, in the read-only wording.
        QTest::keyClick(w.view.get(), Qt::Key_PageUp, Qt::ControlModifier);
        ClientsFormView *clients = w.view->clientsView();
        QVERIFY(clients->banner()->isVisible());
        QVERIFY(!clients->addSection()->isVisible());
        QCOMPARE(clients->emptyLabel()->text(), localizedText(QStringLiteral("clients.empty.read_only")));
    }

    // Text typed into a row but not yet committed must survive another client being added, which
    // changes the list around it.
    void clientRowsCommitAndKeepTheirTextAcrossRebuilds()
    {
        ManagerWindow w;
        const auto acme = w.s.client(QStringLiteral("Acme"));
        w.open();
        w.view->setTab(ManageTab::clients);
        ClientsFormView *clients = w.view->clientsView();
        ClientRowView *row = clients->rowView(acme->id());
        QVERIFY(row);
        QTest::keyClicks(row->nameField(), QStringLiteral(" Corp"));
        // Another client arrives; the row and its text stay.
        QTest::keyClicks(clients->addField()->lineEdit(), QStringLiteral("Beta"));
        QTest::keyClick(clients->addField()->lineEdit(), Qt::Key_Return);
        CatalogueScene::settle();
        // Compares the widget pointers: the row has to be the same object, not a new one filled
        // with the same text.
        QCOMPARE(clients->rowView(acme->id()), row);
        QCOMPARE(row->nameField()->text(), QStringLiteral("Acme Corp"));
        QCOMPARE(clients->addField()->text(), QString());
        QTest::keyClick(row->nameField(), Qt::Key_Return);
        QCOMPARE(acme->name(), QStringLiteral("Acme Corp"));

        // "beta" differs from the existing "Beta" only in case and is refused as a duplicate. The
        // text stays in the field beside the error so that it can be corrected.
        QTest::keyClicks(clients->addField()->lineEdit(), QStringLiteral("beta"));
        QTest::keyClick(clients->addField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(clients->addField()->text(), QStringLiteral("beta"));
        QVERIFY(clients->addError()->isVisible());
    }

    void deleteAsksWithCancelAsTheDefault()
    {
        ManagerWindow w;
        const auto project = w.s.project(QStringLiteral("Website"));
        w.open();
        // The click returns while the question is still open, so the test can go on to inspect the
        // box and answer it.
        QTest::mouseClick(w.detail()->deleteButton(), Qt::LeftButton);
        QMessageBox *box = w.detail()->confirmation();
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // A window of its own: it takes the dark theme of the window it asks for.
        QCOMPARE(box->palette().color(QPalette::Window), Theme::defaultTheme().windowBackground());
        QCOMPARE(box->defaultButton()->text(), localizedText(QStringLiteral("common.cancel")));
        // Escape and the default button both lead to cancel, so neither a stray Return nor Escape
        // deletes the project.
        QCOMPARE(box->escapeButton(), box->defaultButton());
        // Placed over the window, the question leaves the window's controls inside its one window:
        // a control made a window of its own takes the focus from it.
        for (const QWidget *control : w.view->findChildren<QWidget *>())
            QVERIFY2(control->isWindow() || !control->internalWinId(), control->metaObject()->className());
        box->escapeButton()->click();
        QVERIFY(!project->isDeleted());
        QTest::mouseClick(w.detail()->deleteButton(), Qt::LeftButton);
        // Fetched again, because the second click on delete asks a new question and the earlier
        // pointer may no longer be valid.
        box = w.detail()->confirmation();
        box->findChild<QAbstractButton *>(QStringLiteral("project.confirmDelete"))->click();
        CatalogueScene::settle();
        QVERIFY(project->isDeleted());
        // The deleted project was the only one, so the list gives way to its empty state.
        QVERIFY(w.projects()->emptyState()->isVisible());
    }

    // Delete double-clicked: the second click reaches the question's window after the first closed
    // it. The question is answered once: the project is deleted once, with no refusal of a second
    // deletion of what is gone.
    void aDoubleClickedDeleteDeletesOnce()
    {
        ManagerWindow w;
        const auto project = w.s.project(QStringLiteral("Website"));
        w.open();
        QTest::mouseClick(w.detail()->deleteButton(), Qt::LeftButton);
        // A QPointer, because the box may be deleted once it closes; it then reads as null instead
        // of dangling.
        QPointer<QMessageBox> box = w.detail()->confirmation();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        auto *remove = box->findChild<QAbstractButton *>(QStringLiteral("project.confirmDelete"));
        QVERIFY(remove);
        QSignalSpy answered(box.data(), &QDialog::finished);
        // The double click goes to the native window and not to the button, so the events take the
        // application's normal route. The second press then meets a dialog that has already
        // closed, which a click sent to the button itself would not reproduce.
        QWindow *window = box->windowHandle();
        const QPoint place = remove->mapTo(box, remove->rect().center());
        QTest::mouseDClick(window, Qt::LeftButton, {}, place);
        CatalogueScene::settle();
        // Either outcome counts as closed: the box is already deleted, or it still exists but is
        // hidden.
        QVERIFY(!box || !box->isVisible());
        QCOMPARE(answered.size(), 1);
        QVERIFY(project->isDeleted());
        // A second deletion attempt would show up here as an error left in the model's pending
        // state.
        QVERIFY2(!w.s.f.model.pending().errorMessage,
                 qPrintable(w.s.f.model.pending().errorMessage.value_or(QString())));
    }

    void aStoreSwapRebuildsOnTheProjectsTab()
    {
        // Declared in order of dependence: the window manager uses the themes and the model, so it
        // is destroyed first and the scene last.
        CatalogueScene s;
        ThemeManager themes(s.f.prefs, s.f.model);
        WindowManager windows(s.f.model, themes);
        // The factory runs for the first content and again for the rebuilt one. The host becomes
        // the view's parent and therefore owns it.
        windows.setContentFactory(AppWindow::projects, [](AppModel &model, QWidget *host) {
            return new ProjectManagerWindowView(model, nullptr, host);
        });
        windows.open(AppWindow::projects);
        HostedWindow *window = windows.existingWindow(AppWindow::projects);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *old = qobject_cast<ProjectManagerWindowView *>(window->content());
        // Leaves the default tab first, so that finding projects afterwards shows a fresh start
        // and not a tab that simply never changed.
        old->setTab(ManageTab::clients);
        // Raising the generation is what tells the window that its store was replaced; no data has
        // to change for the rebuild.
        s.f.model.setStoreGeneration(s.f.model.storeGeneration() + 1);
        auto *rebuilt = qobject_cast<ProjectManagerWindowView *>(window->content());
        // The old pointer is only compared, never followed, since its view may have been deleted
        // by the rebuild.
        QVERIFY(rebuilt && rebuilt != old);
        QCOMPARE(rebuilt->tab(), ManageTab::projects);
        window->close();
    }
};

// The class uses Q_OBJECT inside a source file, so the code moc generates for it has to be
// included below, after the full class definition.
TICKWELL_TEST(ProjectManagerWindowViewTest)
#include "ProjectManagerWindowViewTest.moc"
