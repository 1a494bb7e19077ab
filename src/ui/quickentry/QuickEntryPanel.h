#pragma once

#include "core/QuickEntryPanelControlling.h"
#include "quickentry/QuickEntryHost.h"
#include "shell/PanelFocusWatch.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppModel;
class KeysTypedAhead;
class LeftoverKeyGuard;
class QuickEntryOverlay;
class ShellWindowing;
class ThemeManager;

// The floating window quick entry is typed in: frameless and always on top, on the screen under
// the pointer, centred horizontally with its centre 0.14 of the screen's available height above
// the middle. While the day panel shows, it opens as that panel's child. It closes when the focus
// goes to another window or application once it has had the focus (`PanelFocusWatch` tells the
// user leaving from what opened it settling); closed by the overlay, it gives the focus back to
// the day panel it was attached to, or on X11 to the window that was active before (on Wayland
// the compositor decides). A new opening replaces an open panel and closes any open popup, which
// would keep the keys. Closed by its own line or command, a key typed for it right after presses
// nothing in the window the focus went to (`LeftoverKeyGuard`); opened by the hot key, the keys
// typed after the press go into it, also those that reach another window before it has the focus
// (`KeysTypedAhead`). Nothing opens under the test runner. Main thread only.
class QuickEntryPanel : public QObject, public QuickEntryPanelControlling, public QuickEntryHost
{
    Q_OBJECT

public:
    struct Hooks {
        // The day panel while it shows, to attach to; none otherwise.
        std::function<QWidget *()> attachTarget;
        std::function<void()> quit;
    };

    // The content's wanted height is followed only when it differs by more than this.
    static constexpr double heightTolerance = 0.5;
    // How far above the middle of the available area the panel's centre sits, as a fraction of its height.
    static constexpr double raise = 0.14;
    static constexpr int maximumPopupsClosed = 8;

    QuickEntryPanel(AppModel &model, ThemeManager &themes, ShellWindowing &windows, Hooks hooks,
                    QObject *parent = nullptr);
    ~QuickEntryPanel() override;

    // ---- QuickEntryPanelControlling ----
    bool isOpen() const override { return m_window != nullptr; }
    void show(const QString &text, const std::optional<TaskRestartDraft> &draft) override;
    void close(bool restoreFocus) override;
    void keepKeysTypedAhead(const KeyStreamMark &mark) override;

    // ---- QuickEntryHost ----
    bool isWindowVisible(QuickCommandWindow window) const override;
    void openWindow(QuickCommandWindow window) override;
    void closeWindow(QuickCommandWindow window) override;
    void openHelp() override;
    Outcome switchProfile(const QUuid &profileID) override;
    void quitApp() override;
    void closePanel() override;

    // The open panel's window; none when closed.
    QWidget *window() const { return m_window; }
    // Open and not yet had the focus.
    bool awaitsFocus() const { return isOpen() && m_focus.isAwaitingFocus(); }
    QuickEntryOverlay *overlay() const;
    // Follows the content's height, keeping the top edge where it is.
    void resizeToContentHeight(double height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void closeOpenPopups();
    // Hides the panel; kept keys stay for a showing.
    void dismiss(bool restoreFocus);
    void place();
    bool ownsWindow(const QWindow *window) const;

    AppModel &m_model;
    ThemeManager &m_themes;
    ShellWindowing &m_windows;
    Hooks m_hooks;
    QPointer<QWidget> m_window;
    QPointer<QuickEntryOverlay> m_overlay;
    std::optional<quint32> m_previousWindow;
    PanelFocusWatch m_focus;
    QPointer<LeftoverKeyGuard> m_leftoverKeys;
    QPointer<KeysTypedAhead> m_keysTypedAhead;
};
