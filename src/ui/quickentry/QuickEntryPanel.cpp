#include "QuickEntryPanel.h"

#include "KeysTypedAhead.h"
#include "LeftoverKeyGuard.h"
#include "QuickEntryOverlay.h"
#include "QuickEntryTextField.h"
#include "core/AppModel.h"
#include "platform/DesktopCompositor.h"
#include "platform/X11ActiveWindow.h"
#include "shell/ShellWindowing.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {

AppWindow appWindow(QuickCommandWindow window)
{
    switch (window) {
    case QuickCommandWindow::main:
        return AppWindow::main;
    case QuickCommandWindow::projects:
        return AppWindow::projects;
    case QuickCommandWindow::stats:
        return AppWindow::stats;
    case QuickCommandWindow::settings:
        return AppWindow::settings;
    }
    return AppWindow::main;
}

// Input methods are asked for no prediction and no automatic capitals: a line of quick entry is
// project names and times, not prose.
void calmInputMethods(QWidget &root)
{
    const auto hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    for (auto *edit : root.findChildren<QPlainTextEdit *>())
        edit->setInputMethodHints(edit->inputMethodHints() | hints);
    for (auto *edit : root.findChildren<QLineEdit *>())
        edit->setInputMethodHints(edit->inputMethodHints() | hints);
}

} // namespace

QuickEntryPanel::QuickEntryPanel(AppModel &model, ThemeManager &themes, ShellWindowing &windows, Hooks hooks,
                                 QObject *parent)
    : QObject(parent),
      m_model(model),
      m_themes(themes),
      m_windows(windows),
      m_hooks(std::move(hooks)),
      m_focus([this](const QWindow *window) { return ownsWindow(window); },
              [this](const QWindow *window) {
                  return m_window && m_window->parentWidget() && m_window->parentWidget()->windowHandle() == window;
              })
{
    connect(&m_focus, &PanelFocusWatch::focusWanted, this, [this] {
        if (m_window)
            m_window->activateWindow();
    });
    connect(&m_focus, &PanelFocusWatch::focusMovedAway, this, [this] { close(false); });
    connect(&m_focus, &PanelFocusWatch::applicationLeft, this, [this] { close(false); });
}

QuickEntryPanel::~QuickEntryPanel()
{
    delete m_window;
}

void QuickEntryPanel::show(const QString &text, const std::optional<TaskRestartDraft> &draft)
{
    if (isRunningUnitTests(m_model.launch()))
        return;
    // Keys from here on are typed for the new panel.
    delete m_leftoverKeys;
    closeOpenPopups();
    QWidget *attachTo = m_hooks.attachTarget ? m_hooks.attachTarget() : nullptr;
    // The window to return to stays the one of the first opening while panels replace each other.
    std::optional<quint32> previous = m_previousWindow;
    if (!isOpen() && !attachTo)
        previous = X11ActiveWindow::current();
    dismiss(false);
    m_previousWindow = previous;

    // Attached, the panel is a child window of the day panel, above it and going with it.
    m_window = new QWidget(attachTo, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setObjectName(QStringLiteral("quickEntry.panel"));
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->installEventFilter(this);
    bindThemeRoot(m_window, m_themes, ThemeRootForm::reduced);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_overlay = new QuickEntryOverlay(m_model, *this, text, draft, m_window);
    layout->addWidget(m_overlay);
    m_window->setAccessibleName(m_overlay->accessibleName());
    calmInputMethods(*m_overlay);
    connect(m_overlay, &QuickEntryOverlay::heightChanged, this, [this](int height) { resizeToContentHeight(height); });

    m_window->resize(QuickEntryOverlay::panelWidth, std::max(1, m_overlay->contentHeight()));
    place();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_overlay->focusField();
    m_focus.start(true);
    if (m_keysTypedAhead)
        m_keysTypedAhead->handTo(*m_window, m_overlay->field());
}

void QuickEntryPanel::keepKeysTypedAhead(const KeyStreamMark &mark)
{
    if (isRunningUnitTests(m_model.launch()))
        return;
    // One kept before goes on by itself, with the keys typed before this press.
    m_keysTypedAhead = new KeysTypedAhead(mark, this);
}

void QuickEntryPanel::closeOpenPopups()
{
    // An open popup (a menu, the Summary) holds the keyboard: Qt gives it every key, so the line
    // typed for quick entry would go there. The user asked for quick entry, as a click elsewhere
    // closes a popup. One that refuses to close is left after a few tries.
    for (int tries = 0; tries < maximumPopupsClosed; ++tries) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

QuickEntryOverlay *QuickEntryPanel::overlay() const
{
    return m_overlay;
}

void QuickEntryPanel::place()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const double centreY = available.center().y() - raise * available.height();
    m_window->move(int(std::lround(available.center().x() - m_window->width() / 2.0)),
                   int(std::lround(centreY - m_window->height() / 2.0)));
}

void QuickEntryPanel::resizeToContentHeight(double height)
{
    if (!m_window || height <= 0 || std::abs(m_window->height() - height) <= heightTolerance)
        return;
    const QRect frame = m_window->geometry();
    m_window->setGeometry(frame.x(), frame.y(), frame.width(), int(std::lround(height)));
}

void QuickEntryPanel::close(bool restoreFocus)
{
    // Closed by the hot key or the tray, no panel shows for the keys kept.
    if (m_keysTypedAhead)
        m_keysTypedAhead->release();
    dismiss(restoreFocus);
}

void QuickEntryPanel::dismiss(bool restoreFocus)
{
    // 0 is no window on X11.
    const quint32 previous = restoreFocus ? m_previousWindow.value_or(0) : 0;
    m_previousWindow.reset();
    if (!m_window)
        return;
    QPointer<QWidget> parent = m_window->parentWidget();
    QWidget *window = m_window;
    m_window = nullptr;
    m_overlay = nullptr;
    m_focus.stop();
    // The focus is handed on before the panel goes: a window manager that saw the focused panel go
    // first would give the focus to another window meanwhile (another of ours hides the day panel).
    if (restoreFocus) {
        if (parent && parent->isVisible())
            parent->activateWindow();
        else if (previous != 0)
            X11ActiveWindow::activate(previous);
    }
    window->hide();
    // The overlay may be the caller: it goes once its handler has returned.
    window->deleteLater();
}

bool QuickEntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Without a compositor the translucent corners would show black: the window is cut to the panel.
    if (watched == m_window && event->type() == QEvent::Resize && !DesktopCompositor::isRunning()) {
        QPainterPath panel;
        panel.addRoundedRect(QRectF(m_window->rect()), QuickEntryOverlay::cornerRadius,
                             QuickEntryOverlay::cornerRadius);
        m_window->setMask(QRegion(panel.toFillPolygon().toPolygon()));
    }
    return QObject::eventFilter(watched, event);
}

bool QuickEntryPanel::ownsWindow(const QWindow *window) const
{
    if (!m_window)
        return false;
    for (const QWindow *step = window; step; step = step->transientParent())
        if (step == m_window->windowHandle())
            return true;
    return false;
}

bool QuickEntryPanel::isWindowVisible(QuickCommandWindow window) const
{
    return m_windows.isVisible(appWindow(window));
}

void QuickEntryPanel::openWindow(QuickCommandWindow window)
{
    m_windows.open(appWindow(window));
}

void QuickEntryPanel::closeWindow(QuickCommandWindow window)
{
    m_windows.close(appWindow(window));
}

void QuickEntryPanel::openHelp()
{
    m_windows.open(AppWindow::help);
}

Outcome QuickEntryPanel::switchProfile(const QUuid &profileID)
{
    m_model.switchProfile(profileID);
    return Outcome::done();
}

void QuickEntryPanel::quitApp()
{
    if (m_hooks.quit)
        m_hooks.quit();
}

void QuickEntryPanel::closePanel()
{
    // Closed by its own line, the panel leaves keys typed after a hot key read with the line for
    // the next one.
    dismiss(true);
    delete m_leftoverKeys;
    m_leftoverKeys = new LeftoverKeyGuard(this);
    if (m_keysTypedAhead)
        m_keysTypedAhead->comeFirst();
}
