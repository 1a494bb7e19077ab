#pragma once

#include "HostedWindow.h"
#include "prefs/MainWindowViewMode.h"
#include "shell/ShellWindowing.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppModel;
class MainWindowLayout;
class QPropertyAnimation;
class ThemeManager;

// Owns the application windows but the two floating panels: each is made on first use and kept,
// wears the live theme, and remembers its frame under "windowFrame.<identifier>" in the
// application's defaults (not in in-memory mode; on Wayland the compositor places windows, so only
// the size comes back). The view issues register the content of their window; until then a window
// shows an empty page and the main window the start-up placeholder. Main thread only.
class WindowManager : public QObject, public ShellWindowing
{
    Q_OBJECT

public:
    // Builds a window's content as a child of `host`, the window, which is its theme root: from its
    // constructor on, `themeOf(content)` gives the theme.
    using ContentFactory = std::function<QWidget *(AppModel &model, QWidget *host)>;
    // Lets the application add its menu bar and commands to each window as it is made.
    using WindowDecorator = std::function<void(HostedWindow &window)>;

    WindowManager(AppModel &model, ThemeManager &themes, QObject *parent = nullptr);
    ~WindowManager() override;

    // Takes effect for a window not made yet at once, for a made one with its next rebuild.
    void setContentFactory(AppWindow window, ContentFactory factory);
    void setWindowDecorator(WindowDecorator decorator);

    void open(AppWindow window) override;
    void close(AppWindow window) override;
    bool isVisible(AppWindow window) const override;
    void toggle(AppWindow window) override;
    void openWhatsNew(const std::optional<QString> &version) override;
    std::optional<QString> releaseNotesVersion() const { return m_releaseNotesVersion; }

    // Moves the main window to the frame of the new view, remembering the old one's.
    void animateMainWindowFrame(MainWindowViewMode newMode, MainWindowViewMode oldMode);
    // The main window's frames per mode and the week view's column widths.
    MainWindowLayout &mainWindowLayout() const { return *m_mainWindowLayout; }

    // The window, made or not; none when never opened.
    HostedWindow *existingWindow(AppWindow window) const;
    // Writes every made window's frame (at quit).
    void saveFrames();

signals:
    // After each opening of the main window, once the current event is handled.
    void mainWindowDidShow(QWidget *window);

private:
    HostedWindow &windowFor(AppWindow window);
    HostedWindow *makeWindow(AppWindow window);
    QWidget *makeContent(AppWindow window, QWidget *host);
    void placeNewWindow(HostedWindow &window);
    void saveFrame(const HostedWindow &window);
    bool remembersFrames() const;

    AppModel &m_model;
    ThemeManager &m_themes;
    QHash<AppWindow, HostedWindow *> m_windows;
    QHash<AppWindow, ContentFactory> m_factories;
    WindowDecorator m_decorator;
    std::optional<QString> m_releaseNotesVersion;
    std::unique_ptr<MainWindowLayout> m_mainWindowLayout;
    QPointer<QPropertyAnimation> m_frameAnimation;
};
