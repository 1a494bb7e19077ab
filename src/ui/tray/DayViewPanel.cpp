#include "DayViewPanel.h"

#include "core/AppModel.h"
#include "platform/DesktopCompositor.h"
#include "platform/LocalizedText.h"
#include "platform/X11ActiveWindow.h"
#include "platform/X11Connection.h"
#include "tray/DayViewPanelOutline.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>
#include <utility>

namespace {

void activateNow(QWidget *window)
{
    window->activateWindow();
    // A window manager may refuse an application's own request while another application holds the
    // focus, and the server drops one stamped before the window manager's last change; a pager's
    // request at the current time is honoured.
    X11ActiveWindow::activate(quint32(window->winId()));
}

} // namespace

DayViewPanel::DayViewPanel(AppModel &model, ThemeManager &themes, ContentFactory factory, QWidget *parent)
    : DayViewPanelWindow(parent),
      m_model(model),
      m_themes(themes),
      m_factory(std::move(factory)),
      m_choicesElsewhere([this](quint32 window) { return ownsNativeWindow(window); }),
      m_focus([this](const QWindow *window) { return ownsWindow(window); })
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(localizedText(QStringLiteral("commands.day_view")));
    setAccessibleName(windowTitle());
    bindThemeRoot(this, themes);
    resize(int(DayViewPanelGeometry::maximumWidth), int(DayViewPanelGeometry::maximumHeight));

    m_handOverEnd = new QTimer(this);
    m_handOverEnd->setSingleShot(true);
    m_handOverEnd->setInterval(dialogHandOverMs);
    connect(m_handOverEnd, &QTimer::timeout, this, &DayViewPanel::handOverEnded);
    connect(&m_focus, &PanelFocusWatch::focusWanted, this, [this] {
        if (m_dialogHandOverDue)
            askForFocus();
        else
            focusTarget()->activateWindow();
    });
    connect(&m_focus, &PanelFocusWatch::focusMovedAway, this, [this](bool toWindowJustShown) {
        // The window manager's hand-over of a closed dialog's focus may come after the panel took
        // the focus back: unless the server told of this move after the window manager had answered
        // since, or a window opening took the focus, it is not the user leaving.
        const QWindow *focused = QGuiApplication::focusWindow();
        if (m_dialogHandOverDue && !toWindowJustShown
            && !(focused && m_windowManagerTurn.focusedSinceAnswer(quint32(focused->winId())))) {
            m_focus.awaitFocusAgain();
            askForFocus();
            return;
        }
        hidePanel();
    });
    connect(&m_focus, &PanelFocusWatch::applicationLeft, this, &DayViewPanel::hideForFocusLoss);
    // The window manager gave the keyboard to the window the user chose: the panel goes as it does
    // when the user goes elsewhere at any other time.
    connect(&m_choicesElsewhere, &X11ChoicesElsewhere::chosen, this, [this](quint32 time, quint32 window) {
        if (m_handOverFrom && (window != 0 || X11ChoicesElsewhere::isLater(time, *m_handOverFrom)))
            hideForFocusLoss();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &DayViewPanel::followFocusInHandOver);
    // A window manager may hand a closed dialog's focus to the application the user came from (the
    // watch, awaiting the focus, lets that pass): the panel asks for it back. Once the panel had it
    // again, a loss of the application's focus is the user's, and hides it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_dialogHandOverDue && isShown() && state != Qt::ApplicationActive && m_focus.isAwaitingFocus())
            askForFocus();
    });
    connect(qApp, &QGuiApplication::screenAdded, this, &DayViewPanel::screensChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, &DayViewPanel::screensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, &DayViewPanel::screensChanged);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &DayViewPanel::screensChanged);
    });
    connect(&model, &AppModel::storeGenerationChanged, this, &DayViewPanel::rebuildContent);
}

DayViewPanel::~DayViewPanel()
{
    if (isShown())
        m_model.setIsDayViewPopoverVisible(false);
}

void DayViewPanel::setContentFactory(ContentFactory factory)
{
    m_factory = std::move(factory);
    rebuildContent();
}

void DayViewPanel::rebuildContent()
{
    if (!m_content)
        return;
    releaseContent();
    if (isShown())
        buildContent();
}

bool DayViewPanel::isShown() const
{
    return m_model.isDayViewPopoverVisible();
}

bool DayViewPanel::justHidForFocusLoss() const
{
    return m_focusLossHide.isValid() && m_focusLossHide.elapsed() < clickAfterFocusLossMs;
}

std::optional<DayViewPanelGeometry> DayViewPanel::place() const
{
    QScreen *screen = m_itemRect ? QGuiApplication::screenAt(m_itemRect->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    std::optional<QRectF> item;
    if (m_itemRect)
        item = QRectF(*m_itemRect);
    const DayViewPanelGeometry geometry = dayViewPanelFrame(item, QRectF(screen->availableGeometry()));
    const double strip = geometry.pointerOffset ? DayViewPanelOutline::pointerHeight : 0;
    if (geometry.frame.width() <= 0 || geometry.frame.height() <= strip)
        return std::nullopt;
    return geometry;
}

void DayViewPanel::applyGeometry(const DayViewPanelGeometry &geometry)
{
    m_geometry = geometry;
    m_restingOrigin = geometry.frame.topLeft().toPoint();
    resize(geometry.frame.size().toSize());
    setPointerX(geometry.pointerOffset);
    if (m_content) {
        // The content's own background keeps within the body's rounded corners.
        m_content->setGeometry(bodyRect());
        const QPainterPath body = DayViewPanelOutline::body(QRectF(QPointF(0, 0), QSizeF(m_content->size())));
        m_content->setMask(QRegion(body.toFillPolygon().toPolygon()));
    }
}

void DayViewPanel::buildContent()
{
    m_content = m_factory ? m_factory(m_model) : new QWidget;
    m_content->setParent(this);
    m_content->setObjectName(QStringLiteral("statusItem.dayViewPopover"));
    m_content->show();
    applyGeometry(m_geometry);
}

void DayViewPanel::releaseContent()
{
    if (!m_content)
        return;
    m_content->hide();
    m_content->deleteLater();
    m_content = nullptr;
}

void DayViewPanel::showFor(const std::optional<QRect> &itemRect)
{
    m_itemRect = itemRect;
    const auto geometry = place();
    if (!geometry)
        return;
    m_focusLossHide.invalidate();
    m_dialogHandOverDue = false;
    m_keyboardElsewhereAtDialogInput = false;
    m_handOverEnd->stop();
    m_handOverFrom.reset();
    m_windowManagerTurn.forget();
    m_choicesElsewhere.start();
    applyGeometry(*geometry);
    m_model.setIsDayViewPopoverVisible(true);
    qApp->installEventFilter(this);
    if (!m_content)
        buildContent();
    if (!isVisible()) {
        setWindowOpacity(0);
        move(m_restingOrigin - QPoint(0, slideDistance()));
    }
    // A panel shown again may still count as active for Qt, until the server's news of its hiding
    // arrives.
    m_focus.start(!isVisible() || !isActiveWindow());
    show();
    raise();
    activateWindow();
    animateTo(m_restingOrigin, 1, showDurationMs);
}

void DayViewPanel::hidePanel()
{
    if (!isShown())
        return;
    // What closes with the panel gives the focus back to nothing.
    m_model.setIsDayViewPopoverVisible(false);
    m_focus.stop();
    m_dialogHandOverDue = false;
    m_keyboardElsewhereAtDialogInput = false;
    m_handOverEnd->stop();
    m_handOverFrom.reset();
    m_windowManagerTurn.forget();
    m_choicesElsewhere.stop();
    qApp->removeEventFilter(this);
    if (closeAttachedQuickEntry)
        closeAttachedQuickEntry();
    closeOpenDialogs();
    animateTo(m_restingOrigin - QPoint(0, slideDistance()), 0, hideDurationMs);
}

void DayViewPanel::hideForFocusLoss()
{
    // Quick entry opening over the panel takes the focus from it: a hot key's grab, or a window
    // manager slow to hand the focus over, makes the application look inactive meanwhile.
    if (!isShown() || (attachedQuickEntryAwaitsFocus && attachedQuickEntryAwaitsFocus()))
        return;
    hidePanel();
    m_focusLossHide.start();
}

int DayViewPanel::slideDistance() const
{
    const bool still = m_themes.reducesMotion() || simulatesReduceMotion(m_model.launch());
    return still || !DesktopCompositor::isRunning() ? 0 : slide;
}

void DayViewPanel::animateTo(const QPoint &origin, double opacity, int durationMs)
{
    // A step of a cancelled transition never moves the window: the animation goes with it.
    delete m_transition;
    m_transition = nullptr;
    m_transitionStart = pos();
    m_transitionTarget = origin;
    m_opacityStart = windowOpacity();
    m_opacityTarget = opacity;
    // Without a compositor a fade does not show: the panel appears and goes at once.
    if (!DesktopCompositor::isRunning()) {
        finishTransition();
        return;
    }
    m_transition = new QVariantAnimation(this);
    m_transition->setDuration(durationMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double p = value.toDouble();
        move(m_transitionStart + (m_transitionTarget - m_transitionStart) * p);
        setWindowOpacity(m_opacityStart + p * (m_opacityTarget - m_opacityStart));
    });
    connect(m_transition, &QVariantAnimation::finished, this, &DayViewPanel::finishTransition);
    m_transition->start();
}

void DayViewPanel::finishTransition()
{
    if (m_transition)
        m_transition->deleteLater();
    m_transition = nullptr;
    move(m_transitionTarget);
    setWindowOpacity(m_opacityTarget);
    if (isShown())
        return;
    hide();
    releaseContent();
}

bool DayViewPanel::ownsWindow(const QWindow *window) const
{
    // Qt makes a popup opened without a parent (the tray's menu) transient for the window that is
    // active: a popup is the panel's only when the panel opened it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window || widget->windowType() != Qt::Popup)
            continue;
        for (const QWidget *step = widget; step; step = step->parentWidget())
            if (step == this)
                return true;
        return false;
    }
    for (const QWindow *step = window; step; step = step->transientParent())
        if (step == windowHandle())
            return true;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return isAncestorOf(widget) || widget == this;
    return false;
}

bool DayViewPanel::ownsNativeWindow(quint32 window) const
{
    for (const QWindow *shown : QGuiApplication::allWindows())
        if (shown->handle() && quint32(shown->winId()) == window)
            return ownsWindow(shown);
    return false;
}

QList<QWidget *> DayViewPanel::openDialogs() const
{
    QList<QWidget *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible() && widget->windowHandle() && ownsWindow(widget->windowHandle()))
            dialogs << widget;
    return dialogs;
}

QWidget *DayViewPanel::focusTarget()
{
    // A question the editor asked closed: the editor, still open, is where the user is.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->isVisible() && modal->windowHandle() && ownsWindow(modal->windowHandle()))
        return modal;
    return this;
}

void DayViewPanel::followDialogInput(const QInputEvent &event, const QWidget *window)
{
    // An event a widget leaves to its parent comes again.
    if (event.timestamp() == m_dialogInputTimestamp)
        return;
    m_dialogInputTimestamp = event.timestamp();
    m_dialogInputWindow = window;
    // The key or click may close the dialog: the server tells where the keyboard is while the
    // dialog is still up, so no focus the window manager hands on for the closed dialog is taken
    // for the user's. On a busy machine the user's click elsewhere can reach the server before the
    // application reads the key that closes the dialog.
    const auto x11 = X11Connection::current();
    m_keyboardElsewhereAtDialogInput = x11 && x11->inputFocusWithAnotherClient();
}

void DayViewPanel::keepKeyboardAsDialogCloses(const QDialog &dialog)
{
    // The server would hand the keyboard of the closed dialog to the window under the pointer, and
    // a window manager that learns so late gives it to that window again, after the user's
    // Alt+Tab it had yet to act on. The window the dialog was over takes it as of the input that
    // closed the dialog: the server keeps a focus that moved since.
    const auto x11 = X11Connection::current();
    // Closed by the window manager's button: no input of the application's closed it.
    if (!x11 || m_dialogInputTimestamp == 0 || m_dialogInputWindow != &dialog)
        return;
    const QWidget *over = dialog.parentWidget() ? dialog.parentWidget()->window() : this;
    xcb_set_input_focus(x11->connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(over->winId()),
                        xcb_timestamp_t(m_dialogInputTimestamp));
    xcb_flush(x11->connection);
}

void DayViewPanel::dialogClosed()
{
    // The user went elsewhere before the dialog closed: there is no hand-over to wait for, and the
    // panel goes as it does when the user goes elsewhere later.
    if (std::exchange(m_keyboardElsewhereAtDialogInput, false)) {
        hideForFocusLoss();
        return;
    }
    m_dialogHandOverDue = true;
    m_handOverFrom = quint32(m_dialogInputTimestamp);
    m_handOverEnd->start();
    m_windowManagerTurn.forget();
    // The window manager hands the focus of a closed dialog to a window of its choosing (another of
    // the application's, which would hide the panel, another application's, or none): the panel
    // asks for it back, and takes what comes meanwhile as that settling.
    m_focus.awaitFocusAgain();
    askForFocus();
}

void DayViewPanel::askForFocus()
{
    // The window manager has yet to give the keyboard to the window the user chose: a request now
    // would come after the user's and undo it.
    if (m_choicesElsewhere.hasPendingChoice())
        return;
    // A request for the window that has the keyboard would come after any choice the user makes
    // meanwhile, and undo it.
    const auto x11 = X11Connection::current();
    if (x11 && x11->inputFocus() == xcb_window_t(focusTarget()->winId()))
        return;
    activateNow(focusTarget());
}

void DayViewPanel::userActedIn(QWidget *window)
{
    m_dialogHandOverDue = false;
    m_handOverFrom.reset();
    // A window the window manager does not manage (the tray's icon) is no window to go to: the
    // click does there what it does outside the hand-over.
    if (window == this || window->windowFlags().testFlag(Qt::BypassWindowManagerHint)
        || (window->windowHandle() && ownsWindow(window->windowHandle())))
        return;
    // The user went to another window of the application, which the panel may just have taken the
    // focus back from.
    hidePanel();
    activateNow(window);
}

void DayViewPanel::handOverEnded()
{
    m_dialogHandOverDue = false;
    if (!m_choicesElsewhere.hasPendingChoice())
        m_handOverFrom.reset();
    if (!isShown())
        return;
    const QWindow *focused = QGuiApplication::focusWindow();
    if (focused && ownsWindow(focused) && QGuiApplication::applicationState() == Qt::ApplicationActive)
        return;
    // The keyboard stayed elsewhere: a panel left up without it would not see the click meant to
    // close it.
    hidePanel();
}

void DayViewPanel::followFocusInHandOver(QWindow *window)
{
    // The panel has the focus back: what the window manager still does about the closed dialog
    // comes before its answer to a question asked once the server, too, tells so.
    if (m_dialogHandOverDue && window && ownsWindow(window))
        m_windowManagerTurn.askOnceFocused(quint32(window->winId()));
}

void DayViewPanel::closeOpenDialogs()
{
    // A dialog left open would stay on the screen without the panel it belongs to; closing it
    // answers it as Escape would.
    for (QWidget *widget : openDialogs()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
        else
            widget->close();
    }
}

void DayViewPanel::screensChanged()
{
    if (!isShown())
        return;
    const auto geometry = place();
    if (!geometry) {
        hidePanel();
        return;
    }
    delete m_transition;
    m_transition = nullptr;
    applyGeometry(*geometry);
    move(m_restingOrigin);
    setWindowOpacity(1);
}

bool DayViewPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click comes as a double click.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->isWidgetType())
        m_choicesElsewhere.pressReceived(quint32(static_cast<QInputEvent *>(event)->timestamp()));
    if (m_dialogHandOverDue && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        && watched->isWidgetType())
        userActedIn(static_cast<QWidget *>(watched)->window());
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
         || event->type() == QEvent::MouseButtonRelease)
        && isShown() && watched->isWidgetType()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window != this && window->windowHandle() && ownsWindow(window->windowHandle()))
            followDialogInput(*static_cast<QInputEvent *>(event), window);
    }
    if (event->type() == QEvent::Close && isShown() && qobject_cast<QDialog *>(watched)) {
        auto *dialog = static_cast<QDialog *>(watched);
        if (dialog->isWindow() && dialog->isVisible() && dialog->isActiveWindow() && dialog->windowHandle()
            && ownsWindow(dialog->windowHandle()))
            keepKeyboardAsDialogCloses(*dialog);
    }
    if (event->type() == QEvent::Hide && isShown() && qobject_cast<QDialog *>(watched)) {
        auto *dialog = static_cast<QDialog *>(watched);
        if (dialog->isWindow() && dialog->windowHandle() && ownsWindow(dialog->windowHandle())) {
            // A press on its frame (the title bar's close button) may be read only now.
            const qreal ratio = dialog->devicePixelRatio();
            const QRect frame = dialog->frameGeometry();
            m_choicesElsewhere.windowClosed(QRect((QPointF(frame.topLeft()) * ratio).toPoint(),
                                                  (QSizeF(frame.size()) * ratio).toSize()));
            dialogClosed();
        }
    }
    // Escape in the panel hides it before the content sees it, unless a dialog of the panel is up.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isShown()
        && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if ((widget == this || isAncestorOf(widget)) && openDialogs().isEmpty()) {
            hidePanel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
