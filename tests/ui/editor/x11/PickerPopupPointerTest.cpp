#include "../EditorViewScene.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/editor/PickerListModel.h"
#include "ui/editor/PickerListPopup.h"
#include "ui/editor/PickerListView.h"
#include "ui/editor/ProjectTaskPickerView.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// xdotool on the test's display; true when it ended with status 0.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A real click of the first button at the centre of the widget's rectangle, through the X server.
// Aimed at its window where the server has it: the window manager may still be moving the window
// while Qt has its old place.
bool click(const QWidget *widget, const QRect &rect)
{
    const QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, rect.center());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                    QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool click(const QWidget *widget)
{
    return click(widget, widget->rect());
}

// Whether a click through the X server reached a window: the window manager handles a click (and
// focuses the window clicked) before it lets the application have it.
class ClickArrival : public QObject
{
public:
    explicit ClickArrival(QWindow &window) { window.installEventFilter(this); }

    bool arrived() const { return m_arrived; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_arrived = true;
        return false;
    }

private:
    bool m_arrived = false;
};

// The timeline's popover editor as the week view opens it over the active main window, in answer to
// a click on the timeline: once the click reached the window. Opened earlier, the popover would
// take the focus before the window manager, late on a busy machine, focuses the clicked window,
// and a popover that loses the focus closes.
QPointer<EntryEditorWindow> openPopover(EditorViewScene &s)
{
    const ClickArrival arrival(*s.mainWindow.windowHandle());
    if (!click(&s.mainWindow, QRect(QPoint(40, 40), QSize(20, 20))))
        qWarning("xdotool did not click");
    if (!QTest::qWaitFor([&arrival] { return arrival.arrived(); }))
        qWarning("the click did not reach the main window");
    QPointer<EntryEditorWindow> window = new EntryEditorWindow(
        s.f.model, s.host, EditTarget::newEntry(), EntryEditView::Presentation::timelinePopover, &s.mainWindow);
    window->placeBeside(QRect(s.mainWindow.mapToGlobal(QPoint(20, 20)), QSize(100, 60)));
    window->show();
    return window;
}

// Escape on the keyboard closes the popover and gives the focus back to the main window.
void escapeReturnsToTheMainWindow(EditorViewScene &s, const QPointer<EntryEditorWindow> &window)
{
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!window);
    QTRY_COMPARE(QApplication::activeWindow(), &s.mainWindow);
}

// A project and then a task chosen with the pointer from the popover's lists, twice each: the
// choice is taken and the popover stays open; then Escape, twice.
void chooseWithThePointer()
{
    EditorViewScene s;
    const auto other = s.f.project(QStringLiteral("Beta"));
    const auto design = s.f.task(QStringLiteral("Design"), s.project);
    s.save();
    s.mainWindow.show();
    s.mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.mainWindow));
    QPointer<EntryEditorWindow> window = openPopover(s);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // It takes the input focus from the main window: a pick list closing hands it back there, and
    // Escape reaches it.
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    EntryEditView &view = window->view();
    // Gone with the popover, should it close.
    const QPointer<ProjectTaskPickerView> picker = view.picker();

    const std::pair<bool, QUuid> picks[] = {
        {false, other->id()}, {false, s.project->id()}, {true, design->id()}, {true, s.task->id()}};
    for (const auto &[tasks, pick] : picks) {
        const auto shownList = [picker, tasks = tasks]() -> PickerListPopup * {
            if (!picker)
                return nullptr;
            return tasks ? picker->taskList() : picker->projectList();
        };
        QVERIFY2(window, "the popover closed");
        QVERIFY(click(tasks ? picker->taskField() : picker->projectField()));
        QTRY_VERIFY(shownList());
        PickerListPopup *list = shownList();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        const int row = list->listModel().rowOf(pick);
        QVERIFY(row >= 0);
        PickerListView *rows = list->listView();
        QVERIFY(click(rows->viewport(), rows->visualRect(rows->model()->index(row, 0))));

        QTRY_VERIFY(!shownList());
        QVERIFY2(window, "the popover closed with the list");
        QCOMPARE(tasks ? view.model().taskId() : view.model().projectId(), std::optional(pick));
        // The focus settles in the popover, which stays open.
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        QTest::qWait(100);
        QVERIFY(window);
        QVERIFY(window->isVisible());
    }
    escapeReturnsToTheMainWindow(s, window);

    window = openPopover(s);
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    escapeReturnsToTheMainWindow(s, window);
}

// Another program holding the keyboard for a moment (a screenshot tool, a global shortcut), on a
// connection of its own: the application's windows lose the keyboard's news meanwhile, not the focus.
class ForeignKeyboardGrab
{
public:
    ForeignKeyboardGrab() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            m_connection,
            xcb_grab_keyboard(m_connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        m_grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
    }
    ~ForeignKeyboardGrab()
    {
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    ForeignKeyboardGrab(const ForeignKeyboardGrab &) = delete;
    ForeignKeyboardGrab &operator=(const ForeignKeyboardGrab &) = delete;

    bool isGrabbed() const { return m_grabbed; }

private:
    xcb_connection_t *m_connection;
    bool m_grabbed = false;
};

// The keyboard held by another program for longer than the toolkit waits for its news, then let
// go, twice: the popover stays open and has the keyboard again, as a closed list's grab that ends
// late on a busy machine leaves it.
void aKeyboardGrabElsewhereKeepsThePopover()
{
    EditorViewScene s;
    s.mainWindow.show();
    s.mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.mainWindow));
    QPointer<EntryEditorWindow> window = openPopover(s);
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    for (int round = 0; round < 2; ++round) {
        {
            const ForeignKeyboardGrab grab;
            QVERIFY(grab.isGrabbed());
            QTRY_VERIFY(!window || !QGuiApplication::focusWindow());
            QVERIFY2(window, "the popover closed during the grab");
        }
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        QVERIFY2(window && window->isVisible(), "the popover closed after the grab");
    }
    escapeReturnsToTheMainWindow(s, window);
}

} // namespace

// Without a window manager, where no click moves the input focus.
class PickerPopupPointerTest : public QObject
{
    Q_OBJECT

private slots:
    void choicesKeepThePopover() { chooseWithThePointer(); }
    void aKeyboardGrabKeepsThePopover() { aKeyboardGrabElsewhereKeepsThePopover(); }
};

// With openbox, which focuses the window clicked.
class PickerPopupPointerManagedTest : public QObject
{
    Q_OBJECT

private slots:
    void choicesKeepThePopover()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        chooseWithThePointer();
    }

    void aKeyboardGrabKeepsThePopover()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        aKeyboardGrabElsewhereKeepsThePopover();
    }
};

TICKWELL_TEST(PickerPopupPointerTest)
TICKWELL_TEST(PickerPopupPointerManagedTest)
#include "PickerPopupPointerTest.moc"
