#include "CentredOverWindow.h"

#include "WindowFrame.h"
#include "platform/X11FrameExtents.h"
#include "platform/X11KeysBeforeFocus.h"
#include "platform/X11Workspace.h"
#include "shell/WindowFit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// How long the window manager may take to say the frame it will put around the dialog, while the
// dialog waits to map: it answers within milliseconds unless it is kept from running.
constexpr std::chrono::milliseconds frameAnswerPatience{250};

// The sizes and places last asked for the dialog: on a busy machine the window system's report of
// one can come after later ones were asked, or after a report of another.
constexpr qsizetype askedKept = 16;

template <typename Value>
void remember(QList<Value> &asked, const Value &value)
{
    asked.removeOne(value);
    asked.append(value);
    if (asked.size() > askedKept)
        asked.removeFirst();
}

// Where an alert goes whose window does not show (closed to the tray): where one of no window goes,
// the middle of the screen the user points at, not over a place that shows nothing.
QRect screenWithoutWindow(const QWidget &owner)
{
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = owner.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window a dialog asks over: that of the widget it was made for.
const QWidget *askedOver(const QWidget &dialog)
{
    return dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
}

// Whether `dialog` waits over `window`: asked over it, or over a dialog that waits over it.
bool waitsOver(const QWidget &dialog, const QWidget &window)
{
    for (const QWidget *over = askedOver(dialog); over; over = askedOver(*over))
        if (over == &window)
            return true;
    return false;
}

// Whether `question` blocks `window`: asked over it, or over a modal dialog that blocks it.
bool blocks(const QWidget &question, const QWidget &window)
{
    for (const QWidget *dialog = &question; dialog && dialog->isModal(); dialog = askedOver(*dialog))
        if (askedOver(*dialog) == &window)
            return true;
    return false;
}

// The question nothing else blocks of those waiting over `window`: the innermost of the modal
// dialogs asked over it, each over the one before (an entry's delete question over its editor), not
// the newest question anywhere, which may wait over another window and block nothing here.
QWidget *questionToAnswerFirst(const QWidget &window)
{
    // The newest question of all blocks every other one over its window; one elsewhere that is
    // modal to the whole application blocks them all.
    QWidget *newest = QApplication::activeModalWidget();
    if (newest && blocks(*newest, window))
        return newest;
    if (newest && newest->windowModality() == Qt::ApplicationModal)
        return nullptr;
    // Of two asked over one window or dialog, the later: the toolkit tells the order it blocks them
    // in only for the newest question, so by the order their windows were made (as they were asked).
    const QList<QWindow *> madeNewestFirst = QGuiApplication::allWindows();
    const auto madeAt = [&](const QWidget &dialog) { return madeNewestFirst.indexOf(dialog.windowHandle()); };
    QWidget *question = nullptr;
    for (const QWidget *over = &window;;) {
        QWidget *next = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isModal() && askedOver(*widget) == over
                && (!next || madeAt(*widget) < madeAt(*next)))
                next = widget;
        if (!next)
            return question;
        question = next;
        over = next;
    }
}

// The windows of the dialogs shown waiting over `dialog`, those asked over it before those asked
// over them.
QList<const QWindow *> windowsWaitingOver(const QWidget &dialog)
{
    const auto depth = [&](const QWidget &widget) {
        qsizetype steps = 1;
        for (const QWidget *over = askedOver(widget); over && over != &dialog; over = askedOver(*over))
            ++steps;
        return steps;
    };
    QList<const QWidget *> waiting;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowHandle() && waitsOver(*widget, dialog))
            waiting.append(widget);
    std::stable_sort(waiting.begin(), waiting.end(),
                     [&](const QWidget *one, const QWidget *other) { return depth(*one) < depth(*other); });
    QList<const QWindow *> windows;
    for (const QWidget *widget : std::as_const(waiting))
        windows.append(widget->windowHandle());
    return windows;
}

} // namespace

CentredOverWindow::CentredOverWindow(QWidget &dialog, QWidget &owner)
    : QObject(&dialog), m_dialog(dialog), m_owner(owner)
{
    // A size the window system reports reaches the window first; one the dialog sets itself (its
    // fixed size again after a late report of another) reaches only the dialog.
    dialog.installEventFilter(this);
    watchWindow();
    if (QWindow *handle = owner.windowHandle()) {
        // Its Expose tells that it shows again, back from minimised or another workspace.
        handle->installEventFilter(this);
        connect(handle, &QWindow::xChanged, this, &CentredOverWindow::followOwner);
        connect(handle, &QWindow::yChanged, this, &CentredOverWindow::followOwner);
        // A drag of its right or bottom edge moves its centre and not its corner.
        connect(handle, &QWindow::widthChanged, this, &CentredOverWindow::followOwner);
        connect(handle, &QWindow::heightChanged, this, &CentredOverWindow::followOwner);
    }
}

QPoint CentredOverWindow::placeFor(const QMargins &frame) const
{
    // A window partly off the screen keeps its alert on it, as near its centre as fits.
    const QRect over = m_apart ? screenWithoutWindow(m_owner) : windowFrame(m_owner);
    const QScreen *screen = QGuiApplication::screenAt(over.center());
    if (!screen)
        screen = m_owner.screen();
    // By the window's size, which a resize reported by the window system has already changed when
    // its event comes, before the widget follows it. A late report of an earlier size is followed by
    // one of the size it has, so it is placed by the latter.
    return fittedWindowGeometry(m_dialog.windowHandle()->size(), over.center(), frame,
                                screen ? screen->availableGeometry() : QRect())
        .topLeft();
}

bool CentredOverWindow::ownerShows() const
{
    // A window minimised or on another workspace is still visible to Qt.
    const QWindow *handle = m_owner.windowHandle();
    return m_owner.isVisible() && !m_owner.isMinimized() && (!handle || x11OnCurrentWorkspace(*handle));
}

void CentredOverWindow::watchWindow()
{
    // The window's own Show comes after the dialog's, whose handler places it where Qt guesses, and
    // before the window maps. It is watched from when it is made, as the dialog shows: made here by
    // winId(), the dialog would be a native widget, and with it every other child of the window it
    // asks over, each then a window of its own that takes the focus from that window.
    if (QWindow *handle = m_dialog.windowHandle(); handle && !m_window) {
        m_window = handle;
        handle->installEventFilter(this);
        // Made at the size the dialog had then, which the window system may report late.
        remember(m_askedSizes, handle->size());
    }
}

void CentredOverWindow::followOwner()
{
    if (!m_window || m_putByUser)
        return;
    // Not shown yet, it is placed as it was at its Show: a frame's place asked for now would be read
    // by the window manager, as it frames it, by a rule other than the window's place asked before.
    if (!m_exposed) {
        placeInside(m_frameToCome);
        return;
    }
    // Placed by its own size: while the window manager frames the dialog, Qt's reading of its
    // frame can still be the frame's first place at the screen's corner while its position is
    // already the one it asked for. The frame is placed through the window: the widget would turn
    // a frame's place into the window's by the margins it read last, which may be from before the
    // window manager framed it, a title bar too high.
    const QMargins frame = m_dialog.windowHandle()->frameMargins();
    const QPoint framePosition = placeFor(frame) - QPoint(frame.left(), frame.top());
    remember(m_askedFrames, framePosition);
    m_dialog.windowHandle()->setFramePosition(framePosition);
}

void CentredOverWindow::placeInside(const QMargins &frame)
{
    // The window itself is placed, inside its frame: the widget's reading of its frame may still be
    // the one from before the window manager framed it.
    const QPoint position = placeFor(frame);
    remember(m_askedFrames, position - QPoint(frame.left(), frame.top()));
    m_dialog.windowHandle()->setPosition(position);
}

bool CentredOverWindow::asked(const QEvent &event)
{
    if (event.type() == QEvent::Resize)
        return m_askedSizes.contains(static_cast<const QResizeEvent &>(event).size());
    const QMargins margins = m_dialog.windowHandle()->frameMargins();
    const QPoint frame = static_cast<const QMoveEvent &>(event).pos() - QPoint(margins.left(), margins.top());
    // Qt asks for a window's place by its frame or by the window itself, as last set, and its
    // resize asks for the place it holds by the other way; the window manager may take either for
    // the other, a frame's margins apart.
    const QPoint across(margins.left(), margins.top());
    return std::any_of(m_askedFrames.cbegin(), m_askedFrames.cend(), [&](const QPoint &place) {
        return frame == place || frame == place + across || frame == place - across;
    });
}

bool CentredOverWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_dialog && event->type() == QEvent::WinIdChange)
        watchWindow();
    const QWindow *owner = m_owner.windowHandle();
    if (watched == m_dialog.windowHandle() && owner) {
        // Shown again, it is framed anew.
        if (event->type() == QEvent::Hide) {
            m_exposed = false;
            m_putByUser = false;
        }
        // Not framed yet: placed inside the frame the window manager says it will get, so that it
        // shows where it stays and a click made as it shows lands where the user aimed. A window
        // manager that does not say frames it most likely as it framed its window; one that says
        // it late, having said none before, gets it placed as it says, out of sight till then.
        if (event->type() == QEvent::Show) {
            // The user who types as it shows answers it, however late it has the keyboard, and one who
            // types before it shows answers nothing: asked from now, before it waits for the window
            // manager to say its frame.
            if (m_dialog.isModal())
                x11KeepKeysUntilFocused(*m_dialog.windowHandle(), *m_owner.windowHandle());
            // Over a window the user does not see, it opens where they are, as an alert of no
            // window: a window manager puts one that belongs with a window on that window's
            // workspace. Only the window manager is told so, as the window maps: to the toolkit
            // it belongs with its window throughout, which it keeps blocked while it waits.
            QWindow &window = *m_dialog.windowHandle();
            if (window.transientParent())
                m_transientParent = window.transientParent();
            m_apart = !ownerShows();
            window.setTransientParent(m_apart ? nullptr : m_transientParent.data());
            const auto said = x11FrameExtentsBeforeMap(*m_dialog.windowHandle(), frameAnswerPatience,
                                                       [this](const QMargins &frame) {
                                                           // Mapped out of sight meanwhile.
                                                           m_exposed = false;
                                                           m_frameToCome = frame;
                                                           placeInside(frame);
                                                       });
            m_frameToCome = said.value_or(owner->frameMargins());
            placeInside(m_frameToCome);
        }
        // Framed by now, and shown: its own frame is known, so the guess is put right.
        if (event->type() == QEvent::Expose && !m_exposed && m_dialog.isVisible()) {
            m_exposed = true;
            if (const QMargins frame = m_dialog.windowHandle()->frameMargins(); !frame.isNull())
                placeInside(frame);
        }
    }
    // Mapped now: the window manager was told as it mapped that it belongs with no window; to the
    // toolkit it belongs with its window again, blocked while it waits. The toolkit noted which
    // windows it blocks as it showed, belonging with none then, and notes a window's anew when that
    // window's own transient parent is set: its window would close under it, from its close button.
    if (watched == &m_dialog && event->type() == QEvent::ShowToParent && m_window && !m_window->transientParent()) {
        m_window->setTransientParent(m_transientParent);
        if (m_transientParent)
            m_transientParent->setTransientParent(m_transientParent->transientParent());
    }
    // Its window shows again: the dialog shown apart belongs with it again, over it.
    if (watched == owner && event->type() == QEvent::Expose && owner->isExposed() && m_apart && m_window
        && m_dialog.isVisible()) {
        m_apart = false;
        // The questions asked over it where the user was go with it, or they stay behind there.
        if (m_transientParent)
            x11PutWithWindow(*m_window, *m_transientParent, windowsWaitingOver(m_dialog));
        followOwner();
        // The window manager gave the keyboard to the window before it knew the question belongs
        // with it: the question takes it, as it does over a window that showed throughout. Only
        // from its window, now or as it gets it: another application's window may have it.
        if (QGuiApplication::focusWindow() == owner)
            takeKeyboardFromWindow();
    }
    // The window given the keyboard while its question waits (opened again from the tray, brought
    // back): the toolkit would drop what the user types there.
    if (watched == owner && event->type() == QEvent::FocusIn && m_dialog.isVisible())
        takeKeyboardFromWindow();
    // A size the dialog gives itself reaches it before the window system reports it back.
    if (watched == &m_dialog && event->type() == QEvent::Resize && !event->spontaneous())
        remember(m_askedSizes, static_cast<const QResizeEvent *>(event)->size());
    // Placed by the window manager where nothing here asked, once framed: the user dragged it.
    if (watched == m_dialog.windowHandle() && m_exposed && event->spontaneous()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && !asked(*event))
        m_putByUser = true;
    // Laid out only after it showed (late on a busy machine), it grew from its first corner.
    if ((watched == m_dialog.windowHandle() || watched == &m_dialog) && owner && event->type() == QEvent::Resize
        && m_dialog.isVisible())
        followOwner();
    return QObject::eventFilter(watched, event);
}

void CentredOverWindow::takeKeyboardFromWindow()
{
    // Only a question the user must answer: a window that blocks nothing (About) leaves the
    // keyboard to its window. Each dialog over the window asks for the same one.
    QWidget *question = questionToAnswerFirst(m_owner);
    QWindow *handle = question ? question->windowHandle() : nullptr;
    if (handle && handle != QGuiApplication::focusWindow())
        handle->requestActivate();
}

void keepCentredOverItsWindow(QWidget &dialog)
{
    // Over a tray panel or a popover too: a frameless window is its own frame.
    if (QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr)
        new CentredOverWindow(dialog, *owner);
}

void keepCentredOverWindow(QWidget &dialog, QWidget &window)
{
    auto *centred = new CentredOverWindow(dialog, *window.window());
    // Not its parent's: the window may go first.
    QObject::connect(window.window(), &QObject::destroyed, centred, [centred] { delete centred; });
}
