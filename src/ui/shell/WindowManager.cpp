/*
 * Makes, places, shows and remembers the application's windows. Callers go through open, which
 * finds the window in m_windows or builds it there: theme, decorator, content factory and place,
 * in that order. Content comes from the factory registered for the window at the moment it is
 * built, so a later factory or a store swap needs only a rebuild. Frames are saved when a window
 * hides and again by saveFrames for those still visible. A change of the main window's view mode
 * is handled separately, by remembering the old mode's frame and moving to the new one's.
 */
#include "WindowManager.h"

#include "MainWindowPlaceholder.h"
#include "core/AppModel.h"
#include "prefs/AppDefaults.h"
#include "prefs/MainWindowLayout.h"
#include "shell/AppWindowSpec.h"
#include "shell/MainWindowOpening.h"
#include "shell/MainWindowSizing.h"
#include "ui/theme/ScreenFit.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int frameAnimationMilliseconds = 250;

// Can still return null when the platform reports no screen at all, so callers check the result.
QScreen *screenOf(const QWidget &window)
{
    QScreen *screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

WindowManager::WindowManager(AppModel &model, ThemeManager &themes, QObject *parent)
    : QObject(parent), m_model(model), m_themes(themes)
{
    // In in-memory mode the defaults are an ephemeral suite, so nothing of the user's is touched.
    m_mainWindowLayout = std::make_unique<MainWindowLayout>(appDefaults());
    connect(&model, &AppModel::storeGenerationChanged, this, [this] {
        for (HostedWindow *window : std::as_const(m_windows)) {
            if (AppWindowSpec::of(window->window()).rebuildsOnStoreSwap)
                window->rebuildContent();
        }
    });
    connect(&model, &AppModel::mainWindowRequested, this, [this] { open(AppWindow::main); });
    connect(&model, &AppModel::settingsWindowRequested, this, [this] { open(AppWindow::settings); });
}

WindowManager::~WindowManager()
{
    // The hash holds plain pointers, so the windows are deleted here.
    qDeleteAll(m_windows);
}

bool WindowManager::remembersFrames() const
{
    return !usesInMemoryAPI(m_model.launch());
}

void WindowManager::setContentFactory(AppWindow window, ContentFactory factory)
{
    m_factories.insert(window, std::move(factory));
    if (HostedWindow *made = existingWindow(window))
        made->rebuildContent();
}

void WindowManager::setWindowDecorator(WindowDecorator decorator)
{
    // Applied only in makeWindow, so a window made earlier doesn't get a decorator set later.
    m_decorator = std::move(decorator);
}

HostedWindow *WindowManager::existingWindow(AppWindow window) const
{
    return m_windows.value(window, nullptr);
}

void WindowManager::open(AppWindow window)
{
    // Runs before the window is made or shown, so it is told whether the window was visible before
    // this opening.
    if (window == AppWindow::main)
        MainWindowOpening::prepare(m_model, isVisible(AppWindow::main));
    HostedWindow &made = windowFor(window);
    // Clears the minimized bit alone, so a maximized or full-screen window comes back in that
    // state.
    if (made.isMinimized())
        made.setWindowState(made.windowState() & ~Qt::WindowMinimized);
    made.show();
    made.raise();
    made.activateWindow();
    if (window == AppWindow::main) {
        // The window may be deleted before the timer fires; the guarded pointer then turns null
        // and no signal goes out.
        const QPointer<HostedWindow> shown(&made);
        QTimer::singleShot(0, this, [this, shown] {
            if (shown)
                emit mainWindowDidShow(shown);
        });
    }
}

void WindowManager::close(AppWindow window)
{
    if (HostedWindow *made = existingWindow(window))
        made->close();
}

bool WindowManager::isVisible(AppWindow window) const
{
    const HostedWindow *made = existingWindow(window);
    return made && made->isVisible();
}

void WindowManager::toggle(AppWindow window)
{
    const HostedWindow *made = existingWindow(window);
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Each state is read behind a null check, so a window never opened counts as not visible, not
    // active and not minimized.
    if (MainWindowSizing::toggleCloses(active, made, made && made->isVisible(), made && made->isActiveWindow(),
                                       made && made->isMinimized()))
        close(window);
    else
        open(window);
}

void WindowManager::openWhatsNew(const std::optional<QString> &version)
{
    // Stored before any content is built, so a factory that reads releaseNotesVersion() gets the
    // new version. A window already made is rebuilt for it; otherwise open() builds the content
    // with the version in place.
    m_releaseNotesVersion = version;
    if (HostedWindow *made = existingWindow(AppWindow::whatsNew))
        made->rebuildContent();
    open(AppWindow::whatsNew);
}

HostedWindow &WindowManager::windowFor(AppWindow window)
{
    if (HostedWindow *made = existingWindow(window))
        return *made;
    HostedWindow *made = makeWindow(window);
    m_windows.insert(window, made);
    return *made;
}

HostedWindow *WindowManager::makeWindow(AppWindow window)
{
    auto *made = new HostedWindow(window, {});
    // The theme is bound before the content factory is set, because content may read its theme
    // from the host while it is being constructed.
    bindThemeRoot(made, m_themes);
    if (m_decorator)
        m_decorator(*made);
    // Looks the factory up on each call instead of capturing it, so a rebuild uses whichever
    // factory is registered by then.
    made->setContentFactory([this, window](QWidget *host) { return makeContent(window, host); });
    placeNewWindow(*made);
    connect(made, &HostedWindow::hidden, this, [this, made] { saveFrame(*made); });
    return made;
}

QWidget *WindowManager::makeContent(AppWindow window, QWidget *host)
{
    if (const auto factory = m_factories.value(window))
        return factory(m_model, host);
    if (window == AppWindow::main)
        return new MainWindowPlaceholder(host);
    return new QWidget(host);
}

void WindowManager::placeNewWindow(HostedWindow &window)
{
    QScreen *screen = screenOf(window);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QSize size = AppWindowSpec::of(window.window()).initialSize;
    if (window.window() == AppWindow::main) {
        // Without a screen the width is passed as unknown, not as the 0 of an empty rectangle.
        const auto screenWidth = screen ? std::optional<double>(available.width()) : std::nullopt;
        size = QSize(int(MainWindowSizing::initialWidth(m_model.prefs().mainWindowViewMode(),
                                                        MainWindowOpening::visibleDayCount(m_model), screenWidth)),
                     int(MainWindowSizing::initialHeight));
    }
    // The initial size goes in first, so it stands when nothing is saved or restoreGeometry
    // rejects the saved bytes.
    window.resize(size);
    if (remembersFrames()) {
        const auto saved = appDefaults().dataValue(windowFrameKey(window.window()));
        if (saved && window.restoreGeometry(*saved))
            return;
    }
    // Centred on its screen, the window manager's frame included.
    new ScreenFit(window, size, [&window] {
        const QScreen *on = screenOf(window);
        return on ? on->availableGeometry().center() : QPoint();
    });
}

void WindowManager::saveFrame(const HostedWindow &window)
{
    if (remembersFrames())
        appDefaults().setValue(windowFrameKey(window.window()), window.saveGeometry());
}

void WindowManager::saveFrames()
{
    // Hidden windows are skipped, as their frame was written when they hid.
    for (const HostedWindow *window : std::as_const(m_windows)) {
        if (window->isVisible())
            saveFrame(*window);
    }
}

void WindowManager::animateMainWindowFrame(MainWindowViewMode newMode, MainWindowViewMode oldMode)
{
    HostedWindow *main = existingWindow(AppWindow::main);
    if (!main || main->isFullScreen())
        return;
    // Recorded now, while the window still has the old mode's frame; by the time the timer below
    // fires the layout may have changed it.
    m_mainWindowLayout->setFrame(oldMode, QRectF(main->geometry()));
    const std::optional<QRectF> saved = m_mainWindowLayout->frame(newMode);
    const QPointer<HostedWindow> window(main);
    // After the current event, so the new view has laid itself out.
    QTimer::singleShot(0, this, [this, window, newMode, saved] {
        // Checked again, since the window may have gone or entered full screen while the timer was
        // pending.
        if (!window || window->isFullScreen())
            return;
        QScreen *screen = screenOf(*window);
        if (!screen)
            return;
        // The window manager's frame around the window counts against the screen.
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        // The result is a frame for the window's content, so the margins are taken off the
        // available area: 1920 by 1080 with margins of 1 left, right and bottom and 30 on top
        // leaves 1918 by 1049.
        const QRect target = MainWindowSizing::frameAfterModeChange({newMode, QRectF(window->geometry()), saved,
                                                                     QRectF(screen->availableGeometry() - frame),
                                                                     MainWindowOpening::visibleDayCount(m_model)})
                                 .toRect();
        if (target == window->geometry())
            return;
        // Two animations would both write the geometry. Stopping the earlier one leaves the window
        // where it had got to, and the new one goes on from there.
        if (m_frameAnimation)
            m_frameAnimation->stop();
        if (m_themes.reducesMotion()) {
            window->setGeometry(target);
            return;
        }
        // With no start value set, the animation begins at the current geometry. The window is its
        // parent, so it can't outlive the window it moves.
        auto *animation = new QPropertyAnimation(window, "geometry", window);
        animation->setDuration(frameAnimationMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->setEndValue(target);
        m_frameAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
