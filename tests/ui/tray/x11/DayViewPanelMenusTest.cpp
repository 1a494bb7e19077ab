#include "../TrayTestScene.h"
#include "ForeignXWindow.h"
#include "MenuTesting.h"
#include "RealInput.h"
#include "RecordingEntryEditorHost.h"
#include "ShownFrames.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "TrayIconWindow.h"
#include "WindowManagerProcess.h"
#include "XEmbedTrayProcess.h"
#include "XServerProbe.h"
#include "platform/LocalizedText.h"
#include "platform/X11ActiveWindow.h"
#include "platform/X11HotKeyRegistrar.h"
#include "services/GlobalHotKey.h"
#include "text/UuidText.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/editor/EntryRowView.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/theme/ClosedDialogClicks.h"
#include "ui/tray/DayViewPanel.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/SystemTrayHost.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using RealInput::clickAt;
using RealInput::press;

// The day panel with the real day content over a day with two entries, and an update check that
// counts its runs.
struct PanelContentScene : TrayTestScene {
    PanelContentScene()
    {
        auto project = f.project(QStringLiteral("Acme"));
        auto task = f.task(QStringLiteral("Build"), project);
        entry = f.entry(local(9), 3600, project, task);
        laterEntry = f.entry(local(11), 3600, project, task);
        f.commit();
        f.model.reloadFromStore();
        f.model.selectDay(local(0));
    }

    MenuContentView *content() const { return qobject_cast<MenuContentView *>(panel.content()); }
    EntryRowView *row(const StoredEntry &shown) const
    {
        return content()->findChild<EntryRowView *>(QStringLiteral("entry.row.") + uuidUpper(shown.id()));
    }
    bool panelStays() const { return f.model.isDayViewPopoverVisible() && panel.isVisible(); }

    std::shared_ptr<StoredEntry> entry;
    std::shared_ptr<StoredEntry> laterEntry;
    RecordingEntryEditorHost editorHost;
    int updateChecks = 0;
    DayViewPanel panel{f.model, themes, [this](AppModel &model) {
                           ContentViewServices services;
                           services.environment.offersUpdateCheck = true;
                           services.editorHost = &editorHost;
                           services.checkForUpdates = [this] { ++updateChecks; };
                           return new MenuContentView(model, ContentPresentation::dayPanel, std::move(services));
                       }};
};

// The panel opened by a click on the application's icon in the desktop's XEmbed tray.
struct PanelInTrayScene : PanelContentScene {
    PanelInTrayScene()
    {
        f.prefs.setMenuBarClickAction(MenuBarClickAction::dayViewPopover);
        MenuBarController::DayPanel hooks;
        hooks.show = [this](std::optional<QRect> itemRect) { panel.showFor(itemRect); };
        hooks.hide = [this] { panel.hidePanel(); };
        hooks.justHidForFocusLoss = [this] { return panel.justHidForFocusLoss(); };
        controller = std::make_unique<MenuBarController>(f.model, themes, windows, host, StatusMenuActions{}, hooks);
    }

    SystemTrayHost host;
    std::unique_ptr<MenuBarController> controller;
};

// The panel's content with quick entry and its hot key (Ctrl+Alt+T) bound as the application binds
// them: over the shown panel, quick entry is the panel's.
struct PanelWithQuickEntryScene : PanelContentScene {
    PanelWithQuickEntryScene()
    {
        QuickEntryPanel::Hooks hooks;
        hooks.attachTarget = [this]() -> QWidget * { return f.model.isDayViewPopoverVisible() ? &panel : nullptr; };
        quickEntry = std::make_unique<QuickEntryPanel>(f.model, themes, windows, hooks);
        panel.closeAttachedQuickEntry = [this] {
            if (isAttached())
                quickEntry->close(false);
        };
        panel.attachedQuickEntryAwaitsFocus = [this] { return isAttached() && quickEntry->awaitsFocus(); };
        AppModelServices bound = f.model.services();
        bound.hotKey = &hotKey;
        bound.quickPanel = quickEntry.get();
        f.model.setServices(bound);
        // "t" is keycode 28 in the virtual X server's keymap.
        f.prefs.setQuickEntryHotKey(
            HotKeyCombo{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier, QStringLiteral("Ctrl+Alt+T")});
        f.model.registerQuickEntryHotKey();
    }
    ~PanelWithQuickEntryScene() { quickEntry->close(false); }

    bool isAttached() const { return quickEntry->window() && quickEntry->window()->parentWidget() == &panel; }

    X11HotKeyRegistrar registrar;
    GlobalHotKey hotKey{registrar};
    std::unique_ptr<QuickEntryPanel> quickEntry;
};

enum class Opener { moreButton, entryRow };
// What the chosen row does.
enum class RowWork { updateCheck, editor, deleteQuestion };
// How the user answers what an entry's menu opened.
enum class Answer {
    // Ctrl+Return in the editor.
    save,
    escape,
    // A click on Delete in the delete question.
    confirmDelete,
    // The editor's own Delete button, then a click on Delete in its question: both close.
    deleteFromEditor,
    // The editor's own Delete button, then Escape on its question: the editor stays, then Escape.
    cancelDeleteFromEditor,
};

// Another of the application's windows (Projects) open beside the panel, as after the panel's "…"
// menu opened it: a window manager hands it the focus of a window that closes.
struct OtherWindow {
    OtherWindow()
    {
        window.setWindowTitle(QStringLiteral("Projects"));
        window.resize(500, 400);
        window.show();
        window.activateWindow();
    }
    QWidget window;
};

// Shown and focused on the server, and still so once the window manager's focus changes have arrived.
bool panelKeepsTheFocus(const PanelContentScene &scene, XServerProbe &server)
{
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.panel.windowHandle(); })
        || !server.waitForFocus(quint32(scene.panel.winId())) || !server.catchUp())
        return false;
    QTest::qWait(300);
    return server.catchUp() && scene.panelStays() && QGuiApplication::focusWindow() == scene.panel.windowHandle()
           && server.inputFocus() == quint32(scene.panel.winId());
}

// Waits until `dialog` shows and holds the focus, on the server too.
bool dialogHasTheFocus(const QPointer<QWidget> &dialog, const XServerProbe &server)
{
    return QTest::qWaitFor([&] { return dialog && dialog->isVisible(); })
           && QTest::qWaitFor([&] { return dialog && QGuiApplication::focusWindow() == dialog->windowHandle(); })
           && server.waitForFocus(quint32(dialog->winId()));
}

// Opens the editor or the delete question of `entry` from its row's menu, by clicks, and waits until
// it holds the focus.
void openFromRowMenu(const PanelContentScene &scene, const StoredEntry &entry, RowWork work, const XServerProbe &server,
                     QPointer<QWidget> &opened)
{
    const QString title =
        localizedText(QString::fromLatin1(work == RowWork::editor ? "entry.action.edit" : "entry.action.delete"));
    QTRY_VERIFY(scene.row(entry));
    EntryRowView *row = scene.row(entry);
    QVERIFY(clickAt(row->mapToGlobal(row->rect().center()), 3));
    QTRY_VERIFY(MenuTesting::openMenu());
    QMenu *menu = MenuTesting::openMenu();
    QAction *chosen = MenuTesting::rowTitled(menu->actions(), title);
    QVERIFY(chosen);
    QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(chosen).center())));
    QTRY_VERIFY(!MenuTesting::openMenu());

    if (work == RowWork::editor) {
        QTRY_VERIFY(qobject_cast<EntryEditorWindow *>(scene.content()->currentDialog()));
        opened = scene.content()->currentDialog();
    } else {
        QTRY_VERIFY(row->deleteConfirmation());
        opened = row->deleteConfirmation();
    }
    QVERIFY(dialogHasTheFocus(opened, server));
}

// Clicks the editor's own Delete button and waits until its question holds the focus.
void askToDeleteInEditor(const QPointer<QWidget> &editor, const XServerProbe &server, QPointer<QWidget> &question)
{
    auto *deleteButton = editor->findChild<QWidget *>(QStringLiteral("editor.delete"));
    QVERIFY(deleteButton);
    QVERIFY(clickAt(deleteButton->mapToGlobal(deleteButton->rect().center())));
    QTRY_VERIFY((question = editor->findChild<QWidget *>(QStringLiteral("editor.deleteConfirmation"))));
    QVERIFY(dialogHasTheFocus(question, server));
}

// Whether the question's frame rests where the window manager put it, as the user sees it before a
// click: a question over the frameless panel is placed before it is framed and moves once framed.
bool restsWhereShown(XServerProbe &server, const QWidget &question)
{
    return waitForSteady(
               [&]() -> std::optional<QRect> {
                   server.catchUp();
                   return shownFrame(server, quint32(question.winId()));
               },
               300)
        .has_value();
}

// Answers what a row opened as `answer` says, with real keys and clicks.
void answerDialog(const QPointer<QWidget> &opened, Answer answer, XServerProbe &server)
{
    switch (answer) {
    case Answer::save:
        QVERIFY(press("ctrl+Return"));
        break;
    case Answer::escape:
        QVERIFY(press("Escape"));
        break;
    case Answer::confirmDelete: {
        auto *remove = opened->findChild<QWidget *>(QStringLiteral("entry.confirmDelete"));
        QVERIFY(remove);
        QVERIFY(restsWhereShown(server, *opened));
        QVERIFY(clickAt(remove->mapToGlobal(remove->rect().center())));
        break;
    }
    case Answer::deleteFromEditor:
    case Answer::cancelDeleteFromEditor: {
        QPointer<QWidget> question;
        askToDeleteInEditor(opened, server, question);
        if (QTest::currentTestFailed())
            return;
        if (answer == Answer::deleteFromEditor) {
            auto *remove = question->findChild<QWidget *>(QStringLiteral("entry.confirmDelete"));
            QVERIFY(remove);
            QVERIFY(restsWhereShown(server, *question));
            QVERIFY(clickAt(remove->mapToGlobal(remove->rect().center())));
            break;
        }
        // The question goes, the editor it was asked over has the focus again.
        QVERIFY(press("Escape"));
        QTRY_VERIFY(!question || !question->isVisible());
        QVERIFY(dialogHasTheFocus(opened, server));
        QVERIFY(server.catchUp());
        // Past the double-click interval: an Escape sooner is the first one typed twice, which
        // closes nothing more.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QVERIFY(opened && opened->isVisible());
        QCOMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
        QVERIFY(press("Escape"));
        break;
    }
    }
}

// Opens what `work` says for `entry` and answers it, until it has closed.
void openAndAnswer(const PanelContentScene &scene, const StoredEntry &entry, RowWork work, Answer answer,
                   XServerProbe &server)
{
    QPointer<QWidget> opened;
    openFromRowMenu(scene, entry, work, server, opened);
    if (QTest::currentTestFailed())
        return;
    answerDialog(opened, answer, server);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(!opened || !opened->isVisible());
}

} // namespace

// Where the user goes right after the panel had the keyboard back from a closed dialog.
enum class Elsewhere {
    // A click on another application's window.
    anotherApplication,
    // Another application opens a window, which the window manager focuses.
    newWindow,
    // A click on the desktop, which the window manager answers by focusing none of the windows.
    desktop,
    // A click on another application's taskbar, which takes no focus: the keyboard stays.
    taskbar,
    // A press on that taskbar let go a little away, once the application has read the press.
    taskbarDrag,
    // A click on the application's own icon in the tray, which hides the panel it shows.
    trayIcon,
    // Alt+Tab, the window manager's switch to the other application's window, from the keyboard.
    altTab,
    // A taskbar's pick of the other application's window.
    taskbarPick,
};

// Where the user goes as a dialog of the panel closes, through the window manager, which the
// application sees no press of.
enum class Choice {
    // A click on the title bar of another of the application's windows (Projects).
    projectsTitleBar,
    // A click on another application's window.
    anotherApplication,
    // A taskbar's pick of Projects: an activation request from a pager.
    taskbarPick,
};

// A press on the editor, still open after its question closed, that the application does not
// receive.
enum class EditorPress {
    titleBarClick,
    titleBarDrag,
    // A click on the panel, which the editor blocks.
    blockedPanel,
};

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(RowWork)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Elsewhere)
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(EditorPress)

namespace {

// Rows of the answers, each with another of the application's windows (Projects) open and without.
void addAnswerRows(const QList<std::tuple<const char *, RowWork, Answer>> &answers)
{
    QTest::addColumn<RowWork>("work");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("otherWindow");
    for (const auto &[name, work, answer] : answers) {
        QTest::addRow("%s, Projects open", name) << work << answer << true;
        QTest::addRow("%s, no other window", name) << work << answer << false;
    }
}

// Every way to answer the editor and the delete question, with Projects open and without.
void addEveryAnswerRows()
{
    addAnswerRows({
        {"editor saved", RowWork::editor, Answer::save},
        {"editor escaped", RowWork::editor, Answer::escape},
        {"editor deleted", RowWork::editor, Answer::deleteFromEditor},
        {"editor's delete question escaped", RowWork::editor, Answer::cancelDeleteFromEditor},
        {"delete question answered", RowWork::deleteQuestion, Answer::confirmDelete},
        {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
    });
}

// Opens Projects, until it has the focus on the server.
bool openProjects(std::optional<OtherWindow> &projects, const XServerProbe &server)
{
    projects.emplace();
    return server.waitForFocus(quint32(projects->window.winId()));
}

// Rows of each answer with each place the user goes to after it.
void addElsewhereRows(const QList<std::tuple<const char *, RowWork, Answer>> &answers,
                      const QList<std::pair<const char *, Elsewhere>> &places)
{
    QTest::addColumn<RowWork>("work");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Elsewhere>("elsewhere");
    for (const auto &[answerName, work, answer] : answers) {
        for (const auto &[placeName, elsewhere] : places)
            QTest::addRow("%s, %s", answerName, placeName) << work << answer << elsewhere;
    }
}

// Where the window manager shows `window` once the server gave it the keyboard.
std::optional<QRect> focusedAndShown(const XServerProbe &server, quint32 window)
{
    if (!server.waitForFocus(window))
        return std::nullopt;
    return waitForSteady([&] { return server.viewableRect(window); });
}

// The middle of the title bar the window manager draws for `window`.
QPoint titleBarMiddle(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return {frame.center().x(), (frame.top() + window.geometry().top()) / 2};
}

// A place where nothing but the desktop shows.
std::optional<QPoint> bareDesktop(const QList<QRect> &shown)
{
    for (const QPoint place : {QPoint(640, 780), QPoint(100, 780), QPoint(640, 400), QPoint(100, 400)}) {
        if (std::none_of(shown.begin(), shown.end(), [&](const QRect &rect) { return rect.contains(place); }))
            return place;
    }
    return std::nullopt;
}

// Another application's taskbar along the bottom of the screen: a window the window manager does
// not manage, which a click gives no focus to.
class TaskbarStandIn
{
public:
    TaskbarStandIn() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const quint32 values[] = {screen->black_pixel, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, m_place.x(), m_place.y(),
                          quint16(m_place.width()), quint16(m_place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~TaskbarStandIn()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    TaskbarStandIn(const TaskbarStandIn &) = delete;
    TaskbarStandIn &operator=(const TaskbarStandIn &) = delete;

    QRect place() const { return m_place; }
    QPoint middle() const { return m_place.center(); }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    QRect m_place{300, 740, 300, 60};
};

// A press at `place` let go a little away. The press is at hand once xdotool has ended: the
// application reads it, and where the pointer is, before the pointer moves.
bool pressAndLetGoAway(const QPoint &place)
{
    if (!RealInput::xdotool({QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    QTest::qWait(50);
    return RealInput::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-25"),
                               QStringLiteral("15"), QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace

// The menus of the day panel's content on a desktop with a window manager, opened and chosen from
// with real clicks: the menus are the panel's own, so the panel stays while they are open and
// after a row was chosen, and the chosen row does its work.
class DayViewPanelMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }

    void chosenRowKeepsThePanel_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("row");
        QTest::addColumn<RowWork>("work");
        QTest::newRow("more menu, check for updates")
            << Opener::moreButton << localizedText(QStringLiteral("commands.check_for_updates"))
            << RowWork::updateCheck;
        QTest::newRow("entry menu, edit")
            << Opener::entryRow << localizedText(QStringLiteral("entry.action.edit")) << RowWork::editor;
        QTest::newRow("entry menu, delete")
            << Opener::entryRow << localizedText(QStringLiteral("entry.action.delete")) << RowWork::deleteQuestion;
    }

    void chosenRowKeepsThePanel()
    {
        QFETCH(Opener, opener);
        QFETCH(QString, row);
        QFETCH(RowWork, work);
        PanelContentScene scene;
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
        QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
        const auto panelStays = [&] { return scene.panelStays(); };

        for (int round = 0; round < 2; ++round) {
            QWidget *target = opener == Opener::moreButton
                                  ? scene.content()->findChild<QWidget *>(QStringLiteral("toolbar.menu"))
                                  : scene.row(*scene.entry);
            QVERIFY(target);
            QVERIFY(clickAt(target->mapToGlobal(target->rect().center()), opener == Opener::moreButton ? 1 : 3));
            QTRY_VERIFY(MenuTesting::openMenu());
            QMenu *menu = MenuTesting::openMenu();
            // The menu holds the keyboard; the panel stays once what could hide it has arrived.
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(panelStays());
            QVERIFY(menu->isVisible());

            QAction *chosen = MenuTesting::rowTitled(menu->actions(), row);
            QVERIFY(chosen);
            QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(chosen).center())));
            QTRY_VERIFY(!MenuTesting::openMenu());

            // The row did its work: the update check ran, the editor or the delete question shows.
            QPointer<QWidget> opened;
            switch (work) {
            case RowWork::updateCheck:
                QTRY_COMPARE(scene.updateChecks, round + 1);
                break;
            case RowWork::editor:
                QTRY_VERIFY(qobject_cast<EntryEditorWindow *>(scene.content()->currentDialog()));
                opened = scene.content()->currentDialog();
                break;
            case RowWork::deleteQuestion:
                QTRY_VERIFY(scene.panel.findChild<QMessageBox *>());
                opened = scene.panel.findChild<QMessageBox *>();
                break;
            }
            if (opened)
                QTRY_VERIFY(opened->isVisible());
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(panelStays());

            // Escape answers what the row opened; the focus comes back to the panel.
            if (opened) {
                QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
                QVERIFY(press("Escape"));
                QTRY_VERIFY(!opened || !opened->isVisible());
            }
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
            QVERIFY(panelStays());
        }
    }

    // A dialog the panel opened gives the focus back to the panel when it closes, whichever way it
    // is answered, also where the window manager would hand it to another of the application's
    // windows.
    void aClosedDialogGivesTheFocusBackToThePanel_data() { addEveryAnswerRows(); }

    void aClosedDialogGivesTheFocusBackToThePanel()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(bool, otherWindow);
        PanelContentScene scene;
        XServerProbe server;
        std::optional<OtherWindow> projects;
        if (otherWindow)
            QVERIFY(openProjects(projects, server));
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        // Each round works on its own entry: a deletion takes the first away.
        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            openAndAnswer(scene, *entry, work, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(panelKeepsTheFocus(scene, server), qPrintable(server.describe(server.inputFocus())));

            // The answer did its work.
            const bool deleted = answer == Answer::confirmDelete || answer == Answer::deleteFromEditor;
            QTRY_COMPARE(scene.row(*entry) == nullptr, deleted);
        }
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

// After a dialog of the day panel closed, where the user goes from there, with a window manager and
// real clicks.
class DayViewPanelAfterDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the application does from its start.
        ClosedDialogClicks::install();
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }

    // Where the user came from another application, the window manager can hand a closed dialog's
    // focus back to it: the panel then either has the keyboard again or hides; it never stays up
    // without it, deaf to the click that should close it.
    void aClosedDialogLeavesThePanelWithTheKeyboardOrHidden_data() { addEveryAnswerRows(); }

    void aClosedDialogLeavesThePanelWithTheKeyboardOrHidden()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(bool, otherWindow);
        PanelContentScene scene;
        XServerProbe server;
        std::optional<OtherWindow> projects;
        if (otherWindow)
            QVERIFY(openProjects(projects, server));
        ForeignXWindow elsewhere;

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            // The user was in another application and opens the panel from the tray. A window
            // manager still settling the last round's focus may pass over one request.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    elsewhere.activate();
                    return server.waitForFocus(elsewhere.id(), 1000);
                },
                10000));
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));

            openAndAnswer(scene, *entry, work, answer, server);
            if (QTest::currentTestFailed())
                return;

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            const auto [shown, focus] = *settled;
            QVERIFY2(!shown || focus == quint32(scene.panel.winId()),
                     qPrintable(QStringLiteral("the panel stays while the keyboard is in ") + server.describe(focus)));
            scene.panel.hidePanel();
            QTRY_VERIFY(!scene.panel.isVisible());
        }
    }

    // The editor's delete question escaped, the user at once takes the editor, still open, by its
    // title bar (the window manager's, which the application sees no press of), or clicks the panel
    // the editor blocks: the editor stays with what the user typed in it, and the panel with it.
    void aPressOnTheEditorRightAfterItsQuestionKeepsTheEditor_data()
    {
        QTest::addColumn<EditorPress>("how");
        QTest::newRow("a click on the editor's title bar") << EditorPress::titleBarClick;
        QTest::newRow("the editor moved by its title bar") << EditorPress::titleBarDrag;
        QTest::newRow("a click on the panel under the editor") << EditorPress::blockedPanel;
    }

    void aPressOnTheEditorRightAfterItsQuestionKeepsTheEditor()
    {
        QFETCH(EditorPress, how);
        PanelContentScene scene;
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> editor;
        openFromRowMenu(scene, *scene.entry, RowWork::editor, server, editor);
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> question;
        askToDeleteInEditor(editor, server, question);
        if (QTest::currentTestFailed())
            return;
        // A place on the editor's title bar the panel does not cover.
        QPoint title = titleBarMiddle(*editor);
        for (int x = editor->frameGeometry().left() + 30; scene.panel.frameGeometry().contains(title); x += 10) {
            QVERIFY(x < editor->frameGeometry().right() - 60);
            title.setX(x);
        }
        QPoint target = title;
        if (how == EditorPress::blockedPanel) {
            // A place of the panel that neither the editor nor its title bar covers.
            const QRect panel = scene.panel.frameGeometry();
            target = {};
            for (int y = panel.top() + 20; y < panel.bottom() - 20 && target.isNull(); y += 20)
                for (int x = panel.left() + 20; x < panel.right() - 20 && target.isNull(); x += 20)
                    if (!editor->frameGeometry().contains(x, y)
                        && scene.panel.childAt(scene.panel.mapFromGlobal(QPoint(x, y))))
                        target = {x, y};
            QVERIFY(!target.isNull());
        }
        QVERIFY(!question->frameGeometry().contains(target));

        QVERIFY(press("Escape"));
        QVERIFY(QTest::qWaitFor([&] { return !question || !question->isVisible(); }));
        if (how == EditorPress::titleBarDrag)
            QVERIFY(
                RealInput::xdotool({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
                                    QStringLiteral("mousedown"), QStringLiteral("1"),
                                    QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-40"),
                                    QStringLiteral("30"), QStringLiteral("mouseup"), QStringLiteral("1")}));
        else
            QVERIFY(RealInput::clickNow(target));

        const auto settled = waitForSteady([&] {
            return std::optional(
                std::pair(std::pair(editor && editor->isVisible(), scene.panelStays()), server.inputFocus()));
        });
        QVERIFY(settled);
        const auto [shown, focus] = *settled;
        const auto [editorShown, panelShown] = shown;
        QVERIFY2(editorShown,
                 qPrintable(QStringLiteral("the editor closed; the keyboard is in ") + server.describe(focus)));
        QVERIFY(panelShown);
        // The panel clicked takes the keyboard, as it does once the moment after the question is over.
        QVERIFY2(focus == quint32(editor->winId())
                     || (how == EditorPress::blockedPanel && focus == quint32(scene.panel.winId())),
                 qPrintable(server.describe(focus)));
    }

    // The editor or the delete question closed by the close button on the title bar the window
    // manager draws for it, as by Escape: the panel has the keyboard again. A touchpad's tap sends
    // the press and the release at once, as here: the dialog closes before the application has
    // read the press.
    void aDialogClosedByItsTitleBarsButtonGivesThePanelTheKeyboard_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::newRow("editor") << RowWork::editor;
        QTest::newRow("delete question") << RowWork::deleteQuestion;
    }

    void aDialogClosedByItsTitleBarsButtonGivesThePanelTheKeyboard()
    {
        QFETCH(RowWork, work);
        PanelContentScene scene;
        XServerProbe server;

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            QPointer<QWidget> opened;
            openFromRowMenu(scene, *entry, work, server, opened);
            if (QTest::currentTestFailed())
                return;
            // The close button ends the title bar, once the window manager has framed the dialog
            // where it stays.
            const auto frame = waitForSteady([&]() -> std::optional<QRect> {
                server.catchUp();
                return shownFrame(server, quint32(opened->winId()));
            });
            const auto inside = server.viewableRect(quint32(opened->winId()));
            QVERIFY(frame && inside && inside->top() > frame->top());
            const int titleBar = inside->top() - frame->top();
            QVERIFY(clickAt({frame->right() - titleBar / 2, frame->top() + titleBar / 2}));
            QTRY_VERIFY(!opened || !opened->isVisible());

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            const auto [shown, focus] = *settled;
            QVERIFY2(shown, qPrintable(QStringLiteral("the panel went; the keyboard is in ") + server.describe(focus)));
            QVERIFY2(focus == quint32(scene.panel.winId()), qPrintable(server.describe(focus)));
            scene.panel.hidePanel();
            QTRY_VERIFY(!scene.panel.isVisible());
        }
    }

    // An answer to a delete question double-clicked, or the key that answers a dialog typed twice,
    // fast: the first click or key answers and closes the dialog, the second lands on what lies
    // beneath (the panel, or the editor the question was asked over), once the application has read
    // the first. The answer is carried out once, as after a single click: no second deletion of the
    // entry already gone, no alert of it, nothing opened, the panel not hidden by a second Escape;
    // the panel has the keyboard again.
    void aDoubleClickedAnswerCountsOnce_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<QString>("button");
        // Typed twice instead of the button's double click.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Cancel in the row's question")
            << RowWork::deleteQuestion << QStringLiteral("entry.cancelDelete") << QString() << false;
        QTest::newRow("Delete in the row's question")
            << RowWork::deleteQuestion << QStringLiteral("entry.confirmDelete") << QString() << true;
        QTest::newRow("Delete in the editor's question")
            << RowWork::editor << QStringLiteral("entry.confirmDelete") << QString() << true;
        QTest::newRow("Escape on the row's question")
            << RowWork::deleteQuestion << QString() << QStringLiteral("Escape") << false;
        QTest::newRow("Return on the row's question")
            << RowWork::deleteQuestion << QString() << QStringLiteral("Return") << false;
        QTest::newRow("Escape on the editor") << RowWork::editor << QString() << QStringLiteral("Escape") << false;
    }

    void aDoubleClickedAnswerCountsOnce()
    {
        QFETCH(RowWork, work);
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(bool, deletes);
        PanelContentScene scene;
        XServerProbe server;

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            QPointer<QWidget> opened;
            openFromRowMenu(scene, *entry, work, server, opened);
            if (QTest::currentTestFailed())
                return;
            QPointer<QWidget> question = opened;
            if (work == RowWork::editor && key.isEmpty())
                askToDeleteInEditor(opened, server, question);
            if (QTest::currentTestFailed())
                return;
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
            if (key.isEmpty()) {
                auto *answer = question->findChild<QWidget *>(button);
                QVERIFY(answer);
                const QPoint place = answer->mapToGlobal(answer->rect().center());
                QVERIFY(work == RowWork::editor || scene.panel.frameGeometry().contains(place));
                QVERIFY(RealInput::xdotoolWhileLive(
                    {QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
            } else {
                QVERIFY(RealInput::xdotoolWhileLive(
                    {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), key, key}));
            }
            QTRY_VERIFY(!opened || !opened->isVisible());

            const auto settled = waitForSteady([&] {
                QStringList open;
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (window->isVisible() && qobject_cast<QDialog *>(window))
                        open << window->windowTitle();
                return std::optional(std::pair(open, std::pair(scene.panelStays(), server.inputFocus())));
            });
            QVERIFY(settled);
            const auto &[open, shownAndFocus] = *settled;
            const auto [shown, focus] = shownAndFocus;
            QVERIFY2(
                !scene.f.model.pending().errorMessage,
                qPrintable(QStringLiteral("an alert: ") + scene.f.model.pending().errorMessage.value_or(QString())));
            QVERIFY2(open.isEmpty(), qPrintable(QStringLiteral("opened: ") + open.join(QStringLiteral(", "))));
            QVERIFY2(shown, qPrintable(QStringLiteral("the panel went; the keyboard is in ") + server.describe(focus)));
            QCOMPARE(scene.row(*entry) == nullptr, deletes);
            QVERIFY2(focus == quint32(scene.panel.winId()), qPrintable(server.describe(focus)));
            scene.panel.hidePanel();
            QTRY_VERIFY(!scene.panel.isVisible());
        }
    }

    // The panel's delete question shows centred over the panel, and the editor's over the editor,
    // as alerts over their windows do, or as near that as keeps it whole on the screen. So does the
    // editor over the panel.
    void aQuestionIsCentredOverTheWindowItAsksFor_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<bool>("editorItself");
        QTest::newRow("the row's question over the panel") << RowWork::deleteQuestion << false;
        QTest::newRow("the editor's question over the editor") << RowWork::editor << false;
        QTest::newRow("the editor over the panel") << RowWork::editor << true;
    }

    void aQuestionIsCentredOverTheWindowItAsksFor()
    {
        QFETCH(RowWork, work);
        QFETCH(bool, editorItself);
        PanelContentScene scene;
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));
        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> question = opened;
        if (work == RowWork::editor && !editorItself)
            askToDeleteInEditor(opened, server, question);
        if (QTest::currentTestFailed())
            return;
        const quint32 owner = quint32(work == RowWork::editor && !editorItself ? opened->winId() : scene.panel.winId());
        const auto shown = shownFrames(server, owner, [&] { return question ? quint32(question->winId()) : 0; });
        QVERIFY2(shown, "the window or its question is not shown");
        const QString problem = offCentre(shown->first, shown->second);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(press("Escape"));
        QTRY_VERIFY(!question || !question->isVisible());
    }

    // After a closed dialog gave the focus back to the panel, the user's own click on another of
    // the application's windows takes the keyboard there, and the panel goes.
    void theUsersClickAfterAClosedDialogGoesToTheWindowClicked_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("editor saved") << RowWork::editor << Answer::save;
        QTest::newRow("editor escaped") << RowWork::editor << Answer::escape;
        QTest::newRow("delete question answered") << RowWork::deleteQuestion << Answer::confirmDelete;
        QTest::newRow("delete question escaped") << RowWork::deleteQuestion << Answer::escape;
    }

    void theUsersClickAfterAClosedDialogGoesToTheWindowClicked()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        PanelContentScene scene;
        XServerProbe server;
        OtherWindow projects;
        QVERIFY(server.waitForFocus(quint32(projects.window.winId())));

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));

            openAndAnswer(scene, *entry, work, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(panelKeepsTheFocus(scene, server), qPrintable(server.describe(server.inputFocus())));

            // A place of Projects the panel does not cover.
            const QRect panelFrame = scene.panel.frameGeometry();
            QPoint target = projects.window.mapToGlobal(QPoint(40, 40));
            QVERIFY(!panelFrame.contains(target));
            QVERIFY(clickAt(target));
            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            QVERIFY2(settled->second == quint32(projects.window.winId()), qPrintable(server.describe(settled->second)));
            QVERIFY(!settled->first);
            QCOMPARE(QGuiApplication::focusWindow(), projects.window.windowHandle());
        }
    }

    // At once after a closed dialog gave the keyboard back to the panel, the user takes another of
    // the application's windows through the window manager, which the application sees no click
    // of: the keyboard stays there and the panel goes, as at any other time.
    void theUsersChoiceOfAnotherWindowAfterAClosedDialogHolds_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("titleBar");
        const QList<std::tuple<const char *, RowWork, Answer>> answers{
            {"editor saved", RowWork::editor, Answer::save},
            {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
        };
        for (const auto &[answerName, work, answer] : answers) {
            QTest::addRow("%s, a click on its title bar", answerName) << work << answer << true;
            QTest::addRow("%s, a taskbar's pick", answerName) << work << answer << false;
        }
    }

    void theUsersChoiceOfAnotherWindowAfterAClosedDialogHolds()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(bool, titleBar);
        PanelContentScene scene;
        XServerProbe server;
        OtherWindow projects;
        const quint32 projectsId = quint32(projects.window.winId());
        QVERIFY(server.waitForFocus(projectsId));
        QVERIFY(waitForSteady([&] { return server.viewableRect(projectsId); }));

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            // The middle of Projects' title bar, which the panel does not cover.
            const QPoint title = titleBarMiddle(projects.window);
            QVERIFY(!scene.panel.frameGeometry().contains(title));

            openAndAnswer(scene, *entry, work, answer, server);
            if (QTest::currentTestFailed())
                return;
            QElapsedTimer sinceClosed;
            sinceClosed.start();
            QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.panel.windowHandle(); }));
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
            if (titleBar)
                QVERIFY(RealInput::clickNow(title));
            else
                X11ActiveWindow::activate(projectsId);
            const bool inTheHandOver = sinceClosed.elapsed() < DayViewPanel::dialogHandOverMs;
            if (!inTheHandOver)
                qWarning() << "The user went elsewhere" << sinceClosed.elapsed() << "ms after the dialog closed";

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            QVERIFY2(settled->second == projectsId, qPrintable(server.describe(settled->second)));
            QVERIFY(!settled->first);
            QCOMPARE(QGuiApplication::focusWindow(), projects.window.windowHandle());
        }
    }

    // As the dialog closes, before the panel has the keyboard back, the user goes to another window
    // through the window manager: the keyboard stays where the user put it and the panel goes.
    void theUsersChoiceAsTheDialogClosesHolds_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Choice>("choice");
        QTest::newRow("editor saved, a click on Projects' title bar")
            << RowWork::editor << Answer::save << Choice::projectsTitleBar;
        QTest::newRow("editor saved, another application's window")
            << RowWork::editor << Answer::save << Choice::anotherApplication;
        QTest::newRow("delete question escaped, a taskbar's pick")
            << RowWork::deleteQuestion << Answer::escape << Choice::taskbarPick;
        QTest::newRow("editor saved, a taskbar's pick") << RowWork::editor << Answer::save << Choice::taskbarPick;
    }

    void theUsersChoiceAsTheDialogClosesHolds()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(Choice, choice);
        PanelContentScene scene;
        XServerProbe server;
        ForeignXWindow another;
        const auto anotherShows = focusedAndShown(server, another.id());
        QVERIFY(anotherShows);
        OtherWindow projects;
        const quint32 projectsId = quint32(projects.window.winId());
        QVERIFY(focusedAndShown(server, projectsId));
        const quint32 chosen = choice == Choice::anotherApplication ? another.id() : projectsId;

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            // The middle of Projects' title bar and of the other application's window, each clear of
            // the panel and of the other.
            const QPoint title = titleBarMiddle(projects.window);
            const QPoint elsewhere = anotherShows->center();
            for (const QPoint place : {title, elsewhere})
                QVERIFY(!scene.panel.frameGeometry().contains(place));
            QVERIFY(!anotherShows->contains(title));
            QVERIFY(!projects.window.frameGeometry().contains(elsewhere));

            QPointer<QWidget> opened;
            openFromRowMenu(scene, *entry, work, server, opened);
            if (QTest::currentTestFailed())
                return;
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            // At once once the application has closed it.
            QVERIFY(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }));
            switch (choice) {
            case Choice::projectsTitleBar:
                QVERIFY(RealInput::clickNow(title));
                break;
            case Choice::anotherApplication:
                QVERIFY(RealInput::clickNow(elsewhere));
                break;
            case Choice::taskbarPick:
                X11ActiveWindow::activate(projectsId);
                break;
            }

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            const auto [shown, focus] = *settled;
            QVERIFY2(focus == chosen, qPrintable(server.describe(focus)));
            QVERIFY2(!shown,
                     qPrintable(QStringLiteral("the panel stays; the keyboard is in ") + server.describe(focus)));
        }
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

// The moment after a dialog of the day panel closed, while the window manager may still hand its
// focus over, on a desktop with another application and an XEmbed tray.
class DayViewPanelHandOverTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }

    // In the moment after a closed dialog gave the keyboard back to the panel, the user goes
    // elsewhere: the window manager gives the focus there, and the panel hides as it would at any
    // other time, never taking the focus back. A click on the tray icon hides it for good.
    void theUsersFocusElsewhereAfterAClosedDialogHidesThePanel_data()
    {
        addElsewhereRows(
            {
                {"editor saved", RowWork::editor, Answer::save},
                {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
            },
            {
                {"a click on another application", Elsewhere::anotherApplication},
                {"another application's new window", Elsewhere::newWindow},
                {"a click on the desktop", Elsewhere::desktop},
                {"a click on a taskbar", Elsewhere::taskbar},
                {"a press on a taskbar let go away", Elsewhere::taskbarDrag},
                {"a click on the tray icon", Elsewhere::trayIcon},
                {"Alt+Tab", Elsewhere::altTab},
                {"a taskbar's pick of another application", Elsewhere::taskbarPick},
            });
    }

    void theUsersFocusElsewhereAfterAClosedDialogHidesThePanel()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(Elsewhere, elsewhere);
        const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(tray.isRunning());
        PanelInTrayScene scene;
        XServerProbe server;
        ForeignXWindow another;
        const TaskbarStandIn taskbar;
        QVERIFY(server.waitForFocus(another.id()));
        // Where the window manager put it.
        const auto anotherShows = waitForSteady([&] { return server.viewableRect(another.id()); });
        QVERIFY(anotherShows);
        const auto icon = waitForSteady([&] { return scene.host.iconGeometry(); });
        QVERIFY(icon);
        QVERIFY(waitForTrayIconUnder(server, icon->center()));

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            QVERIFY(RealInput::clickAt(icon->center()));
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            const QRect panelShows = scene.panel.frameGeometry();
            QVERIFY(!panelShows.contains(anotherShows->center()));
            QVERIFY(!panelShows.intersects(taskbar.place()));
            const auto bare = bareDesktop({panelShows, *anotherShows, *icon, taskbar.place()});
            QVERIFY(bare);
            const QPoint desktop = *bare;

            openAndAnswer(scene, *entry, work, answer, server);
            if (QTest::currentTestFailed())
                return;
            QElapsedTimer sinceClosed;
            sinceClosed.start();
            QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.panel.windowHandle(); }));
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));

            // At once, while the panel may still take the window manager's moves for the dialog's.
            std::unique_ptr<ForeignXWindow> opening;
            switch (elsewhere) {
            case Elsewhere::anotherApplication:
                QVERIFY(RealInput::clickNow(anotherShows->center()));
                break;
            case Elsewhere::newWindow:
                opening = std::make_unique<ForeignXWindow>();
                break;
            case Elsewhere::desktop:
                QVERIFY(RealInput::clickNow(desktop));
                break;
            case Elsewhere::taskbar:
                QVERIFY(RealInput::clickNow(taskbar.middle()));
                break;
            case Elsewhere::taskbarDrag:
                QVERIFY(pressAndLetGoAway(taskbar.middle()));
                break;
            case Elsewhere::trayIcon:
                QVERIFY(RealInput::clickNow(icon->center()));
                break;
            case Elsewhere::altTab:
                QVERIFY(RealInput::press("alt+Tab"));
                break;
            case Elsewhere::taskbarPick:
                another.activate();
                break;
            }
            if (sinceClosed.elapsed() >= DayViewPanel::dialogHandOverMs)
                qWarning() << "The user went elsewhere" << sinceClosed.elapsed() << "ms after the dialog closed";

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            const auto [shown, focus] = *settled;
            QVERIFY2(!shown,
                     qPrintable(QStringLiteral("the panel stays; the keyboard is in ") + server.describe(focus)));
            QVERIFY2(focus != quint32(scene.panel.winId()), qPrintable(server.describe(focus)));
            if (elsewhere == Elsewhere::anotherApplication || elsewhere == Elsewhere::altTab
                || elsewhere == Elsewhere::taskbarPick)
                QVERIFY2(focus == another.id(), qPrintable(server.describe(focus)));
            if (elsewhere == Elsewhere::newWindow)
                QVERIFY2(focus == opening->id(), qPrintable(server.describe(focus)));

            // Back where the next round starts: the other application has the keyboard.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    another.activate();
                    return server.waitForFocus(another.id(), 1000);
                },
                10000));
        }
    }

    // The user closes the editor or the delete question and at once clicks elsewhere: the click
    // reaches the window manager before the application has read the key or click that closed the
    // dialog (often so on a busy machine). The keyboard stays where the user put it, and the panel
    // hides, as it would had the click come a moment later.
    void theUsersClickRightAfterTheClosingKeyHolds_data()
    {
        addElsewhereRows(
            {
                {"editor saved", RowWork::editor, Answer::save},
                {"editor escaped", RowWork::editor, Answer::escape},
                {"delete question answered", RowWork::deleteQuestion, Answer::confirmDelete},
                {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
            },
            {
                {"a click on another application", Elsewhere::anotherApplication},
                {"another application's new window", Elsewhere::newWindow},
                {"a click on the desktop", Elsewhere::desktop},
            });
    }

    void theUsersClickRightAfterTheClosingKeyHolds()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(Elsewhere, elsewhere);
        PanelContentScene scene;
        XServerProbe server;
        ForeignXWindow another;
        const auto anotherShows = focusedAndShown(server, another.id());
        QVERIFY(anotherShows);

        for (const auto &entry : {scene.entry, scene.laterEntry}) {
            scene.panel.showFor(std::nullopt);
            QTRY_VERIFY(scene.content());
            QVERIFY(panelKeepsTheFocus(scene, server));
            const QRect panelShows = scene.panel.frameGeometry();
            QVERIFY(!panelShows.contains(anotherShows->center()));
            const auto bare = bareDesktop({panelShows, *anotherShows});
            QVERIFY(bare);

            QPointer<QWidget> opened;
            openFromRowMenu(scene, *entry, work, server, opened);
            if (QTest::currentTestFailed())
                return;
            // Both reach the window manager before the application reads either.
            answerDialog(opened, answer, server);
            std::unique_ptr<ForeignXWindow> opening;
            if (elsewhere == Elsewhere::newWindow) {
                opening = std::make_unique<ForeignXWindow>();
                // Without reading the application's events meanwhile.
                QDeadlineTimer deadline(5000);
                while (server.inputFocus() != opening->id() && !deadline.hasExpired())
                    QThread::msleep(10);
                QVERIFY2(server.inputFocus() == opening->id(), qPrintable(server.describe(server.inputFocus())));
            } else {
                QVERIFY(RealInput::clickNow(elsewhere == Elsewhere::desktop ? *bare : anotherShows->center()));
            }
            QTRY_VERIFY(!opened || !opened->isVisible());

            const auto settled =
                waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
            QVERIFY(settled);
            const auto [shown, focus] = *settled;
            QVERIFY2(focus != quint32(scene.panel.winId()), qPrintable(server.describe(focus)));
            QVERIFY2(!shown,
                     qPrintable(QStringLiteral("the panel stays; the keyboard is in ") + server.describe(focus)));
            if (elsewhere == Elsewhere::anotherApplication)
                QVERIFY2(focus == another.id(), qPrintable(server.describe(focus)));
            if (elsewhere == Elsewhere::newWindow)
                QVERIFY2(focus == opening->id(), qPrintable(server.describe(focus)));

            QVERIFY(QTest::qWaitFor(
                [&] {
                    another.activate();
                    return server.waitForFocus(another.id(), 1000);
                },
                10000));
        }
    }

    // The user closes the editor or the delete question by key and at once clicks elsewhere, on a
    // machine busy enough that the window manager acts on the click only after the application has
    // read the closing key and closed the dialog. The keyboard stays where the user put it, and the
    // panel hides.
    void theUsersClickAsTheClosingKeyHoldsWhenTheWindowManagerIsLate_data()
    {
        addElsewhereRows(
            {
                {"editor saved", RowWork::editor, Answer::save},
                {"editor escaped", RowWork::editor, Answer::escape},
                {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
            },
            {
                {"a click on another application", Elsewhere::anotherApplication},
                {"a click on the desktop", Elsewhere::desktop},
            });
    }
    void theUsersClickAsTheClosingKeyHoldsWhenTheWindowManagerIsLate()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(Elsewhere, elsewhere);
        PanelContentScene scene;
        XServerProbe server;
        ForeignXWindow another;
        const auto anotherShows = focusedAndShown(server, another.id());
        QVERIFY(anotherShows);
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        const auto bare = bareDesktop({scene.panel.frameGeometry(), opened->frameGeometry(), *anotherShows});
        QVERIFY(bare);
        {
            const WindowManagerProcess::Pause late(*m_windowManager);
            QVERIFY(late.isPaused());
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(RealInput::clickNow(elsewhere == Elsewhere::desktop ? *bare : anotherShows->center()));
            QTRY_VERIFY(!opened || !opened->isVisible());
            QTest::qWait(200);
        }

        const auto settled =
            waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
        QVERIFY(settled);
        const auto [shown, focus] = *settled;
        QVERIFY2(focus != quint32(scene.panel.winId()),
                 qPrintable(QStringLiteral("the keyboard is in ") + server.describe(focus)));
        QVERIFY2(!shown, "the panel stays");
        if (elsewhere == Elsewhere::anotherApplication)
            QVERIFY2(focus == another.id(), qPrintable(server.describe(focus)));
    }

    // The user closes the editor or the delete question by key and at once clicks the tray icon, on
    // a machine busy enough that the window manager is late: the panel hides, and stays hidden.
    void theTrayIconClickedAsTheClosingKeyHidesThePanelWhenTheWindowManagerIsLate_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("editor saved") << RowWork::editor << Answer::save;
        QTest::newRow("editor escaped") << RowWork::editor << Answer::escape;
        QTest::newRow("delete question escaped") << RowWork::deleteQuestion << Answer::escape;
    }
    void theTrayIconClickedAsTheClosingKeyHidesThePanelWhenTheWindowManagerIsLate()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(tray.isRunning());
        PanelInTrayScene scene;
        XServerProbe server;
        const auto icon = waitForSteady([&] { return scene.host.iconGeometry(); });
        QVERIFY(icon);
        QVERIFY(waitForTrayIconUnder(server, icon->center()));
        QVERIFY(RealInput::clickAt(icon->center()));
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        {
            const WindowManagerProcess::Pause late(*m_windowManager);
            QVERIFY(late.isPaused());
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(RealInput::clickNow(icon->center()));
            QTRY_VERIFY(!opened || !opened->isVisible());
            QTest::qWait(200);
        }

        const auto settled =
            waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
        QVERIFY(settled);
        const auto [shown, focus] = *settled;
        QVERIFY2(!shown, qPrintable(QStringLiteral("the panel stays; the keyboard is in ") + server.describe(focus)));
    }

    // A keyboard-only user closes the editor or the delete question by key and at once switches to
    // another application with Alt+Tab, on a machine busy enough that the window manager acts on the
    // switch only after the application has read the closing key. The switch holds: the other
    // application keeps the keyboard, and the panel hides.
    void theUsersAltTabAsTheClosingKeyHolds_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("editor saved") << RowWork::editor << Answer::save;
        QTest::newRow("editor escaped") << RowWork::editor << Answer::escape;
        QTest::newRow("delete question escaped") << RowWork::deleteQuestion << Answer::escape;
    }
    void theUsersAltTabAsTheClosingKeyHolds()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        PanelContentScene scene;
        XServerProbe server;
        ForeignXWindow another;
        QVERIFY(focusedAndShown(server, another.id()));
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        {
            const WindowManagerProcess::Pause late(*m_windowManager);
            QVERIFY(late.isPaused());
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(RealInput::press("alt+Tab"));
            // The application reads both keys and closes the dialog before the window manager acts.
            QTRY_VERIFY(!opened || !opened->isVisible());
            QTest::qWait(200);
        }

        const auto settled =
            waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
        QVERIFY(settled);
        const auto [shown, focus] = *settled;
        QVERIFY2(focus == another.id(), qPrintable(QStringLiteral("the keyboard is in ") + server.describe(focus)));
        QVERIFY2(!shown, "the panel stays");
    }

    // The user closes the editor or the delete question and presses quick entry's hot key: as the
    // dialog closes, or just after the panel had the keyboard back. Quick entry opens over the panel
    // with the keyboard, and both stay.
    void theQuickEntryHotKeyAfterAClosedDialogOpensQuickEntry_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asTheDialogCloses");
        for (const auto &[name, work, answer] : {std::tuple{"editor saved", RowWork::editor, Answer::save},
                                                 {"editor escaped", RowWork::editor, Answer::escape},
                                                 {"delete question escaped", RowWork::deleteQuestion,
                                                  Answer::escape}}) {
            QTest::addRow("%s, as it closes", name) << work << answer << true;
            QTest::addRow("%s, once the panel has the keyboard", name) << work << answer << false;
        }
    }
    void theQuickEntryHotKeyAfterAClosedDialogOpensQuickEntry()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(bool, asTheDialogCloses);
        PanelWithQuickEntryScene scene;
        QCOMPARE(scene.f.model.hotKeyRegistration(), std::optional(HotKeyRegistration::registered));
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        if (asTheDialogCloses) {
            const WindowManagerProcess::Pause late(*m_windowManager);
            QVERIFY(late.isPaused());
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(RealInput::press("ctrl+alt+t"));
            QTRY_VERIFY(scene.quickEntry->isOpen());
            QTest::qWait(200);
        } else {
            answerDialog(opened, answer, server);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY(!opened || !opened->isVisible());
            QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.panel.windowHandle(); }));
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
            QVERIFY(RealInput::press("ctrl+alt+t"));
            QTRY_VERIFY(scene.quickEntry->isOpen());
        }

        const auto settled = waitForSteady([&] {
            return std::optional(std::pair(std::pair(scene.quickEntry->isOpen(), scene.panelStays()), server.inputFocus()));
        });
        QVERIFY(settled);
        const auto [states, focus] = *settled;
        const auto [open, shown] = states;
        QVERIFY2(open, "quick entry went");
        QVERIFY2(shown, "the panel went");
        QVERIFY2(scene.quickEntry->window() && focus == quint32(scene.quickEntry->window()->winId()),
                 qPrintable(QStringLiteral("the keyboard is in ") + server.describe(focus)));
    }

    // Another of the application's windows (an alert of the main window, Projects) opens and takes
    // the keyboard while the panel still counts the moves of the keyboard as its closed dialog's
    // hand-over: as the dialog closes, or just after the panel had the keyboard back. The window
    // keeps the keyboard, and the panel hides as it does when that window opens at any other time.
    void anotherWindowOpeningAfterAClosedDialogKeepsTheKeyboard_data()
    {
        QTest::addColumn<RowWork>("work");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asTheDialogCloses");
        for (const auto &[name, work, answer] : {std::tuple{"editor saved", RowWork::editor, Answer::save},
                                                 {"delete question escaped", RowWork::deleteQuestion, Answer::escape},
                                                 {"delete question answered", RowWork::deleteQuestion,
                                                  Answer::confirmDelete}}) {
            QTest::addRow("%s, as it closes", name) << work << answer << true;
            QTest::addRow("%s, once the panel has the keyboard", name) << work << answer << false;
        }
    }
    void anotherWindowOpeningAfterAClosedDialogKeepsTheKeyboard()
    {
        QFETCH(RowWork, work);
        QFETCH(Answer, answer);
        QFETCH(bool, asTheDialogCloses);
        PanelContentScene scene;
        XServerProbe server;
        scene.panel.showFor(std::nullopt);
        QTRY_VERIFY(scene.content());
        QVERIFY(panelKeepsTheFocus(scene, server));

        QPointer<QWidget> opened;
        openFromRowMenu(scene, *scene.entry, work, server, opened);
        if (QTest::currentTestFailed())
            return;
        answerDialog(opened, answer, server);
        if (QTest::currentTestFailed())
            return;
        if (!asTheDialogCloses) {
            QTRY_VERIFY(!opened || !opened->isVisible());
            QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.panel.windowHandle(); }));
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
        }
        QElapsedTimer sinceAnswered;
        sinceAnswered.start();
        OtherWindow alert;
        if (sinceAnswered.elapsed() >= DayViewPanel::dialogHandOverMs)
            qWarning() << "The window opened" << sinceAnswered.elapsed() << "ms after the dialog closed";

        const auto settled =
            waitForSteady([&] { return std::optional(std::pair(scene.panelStays(), server.inputFocus())); });
        QVERIFY(settled);
        const auto [shown, focus] = *settled;
        QVERIFY2(focus == quint32(alert.window.winId()),
                 qPrintable(QStringLiteral("the keyboard is in ") + server.describe(focus)));
        QVERIFY2(!shown, "the panel stays");
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

TICKWELL_TEST(DayViewPanelMenusTest)
TICKWELL_TEST(DayViewPanelAfterDialogTest)
TICKWELL_TEST(DayViewPanelHandOverTest)
#include "DayViewPanelMenusTest.moc"
