#pragma once

#include "DayViewPanelWindow.h"
#include "platform/X11ChoicesElsewhere.h"
#include "platform/X11WindowManagerRoundTrip.h"
#include "shell/PanelFocusWatch.h"
#include "tray/DayViewPanelGeometry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppModel;
class QDialog;
class QInputEvent;
class QPropertyAnimation;
class QTimer;
class QVariantAnimation;
class ThemeManager;

// The day panel beside the tray icon: a frameless, always-on-top tool window cut to a speech
// bubble whose pointer aims at the icon, placed by `dayViewPanelFrame`. It fades in over 0.16 s
// with a 4 px slide and out over 0.11 s (no slide when motion is reduced; without a compositor it
// appears and goes at once), and hides on Escape (unless a dialog it opened is up), when the
// application deactivates (not while quick entry attached to it awaits its first focus: that is
// its opening settling), when another of the application's windows becomes active (not one the
// panel opened itself, its menus included; before the panel first had the focus, that is the focus
// settling after what opened it, and the panel asks for the focus again) and when no screen can
// hold it. A dialog it opened gives the focus back to it when it closes: in the moment after, the
// window manager handing that focus to another of the application's windows is not the user
// leaving, and the panel asks for it again (also when it goes to another application before the
// panel had it back), unless the user had given the keyboard to another client before the
// application read the key or click that closed the dialog: the panel then hides. That hand-over
// may come after the panel had the focus back: each time the server tells it has, the panel asks
// the window manager a question it answers in turn, and a move to another of the application's
// windows the server tells of after the answer is the user's (a title bar clicked, a taskbar's
// pick, which the application sees no press of) and hides the panel. A press the application does
// not receive (a title bar, another application, the desktop) or a taskbar's pick, made as the dialog
// closes or in the moment after, is the user going elsewhere too, also before the panel had the
// focus back: the panel asks for nothing while the window manager has yet to act on it, and hides
// once it has.
// The user's own click or key ends that moment, a loss of the application's focus after the panel
// had it back hides the panel as at any other time, and a panel still without the keyboard at the
// moment's end hides. Hiding closes the dialogs it opened. The content comes from the factory the
// application sets; it is made on showing and released once the fade-out ends, and a new store
// rebuilds it.
// `AppModel::isDayViewPopoverVisible` follows. Main thread only.
class DayViewPanel : public DayViewPanelWindow
{
    Q_OBJECT

public:
    // The day view in its panel form; an empty widget while none is set.
    using ContentFactory = std::function<QWidget *(AppModel &model)>;

    static constexpr int showDurationMs = 160;
    static constexpr int hideDurationMs = 110;
    static constexpr int slide = 4;
    // A tray click this soon after a hide for lost focus is the click that took the focus away.
    static constexpr qint64 clickAfterFocusLossMs = 300;
    // How long after a dialog of the panel closed a focus change counts as the window manager's
    // hand-over of that dialog's focus.
    static constexpr int dialogHandOverMs = 1000;

    DayViewPanel(AppModel &model, ThemeManager &themes, ContentFactory factory, QWidget *parent = nullptr);
    ~DayViewPanel() override;

    // Shows the panel for the icon at `itemRect` (none: unknown, at the top right of the screen
    // under the pointer). Does nothing when no screen holds it.
    void showFor(const std::optional<QRect> &itemRect);
    void hidePanel();
    bool isShown() const;
    // Takes effect at once: shown content is made again from the new factory.
    void setContentFactory(ContentFactory factory);
    bool justHidForFocusLoss() const;
    // Closes quick entry when it is attached to the panel (set by the application).
    std::function<void()> closeAttachedQuickEntry;
    // Whether quick entry attached to the panel still awaits its first focus (set by the application).
    std::function<bool()> attachedQuickEntryAwaitsFocus;

    const DayViewPanelGeometry &geometryShown() const { return m_geometry; }
    QWidget *content() const { return m_content; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<DayViewPanelGeometry> place() const;
    void applyGeometry(const DayViewPanelGeometry &geometry);
    void buildContent();
    void releaseContent();
    void rebuildContent();
    void animateTo(const QPoint &origin, double opacity, int durationMs);
    void finishTransition();
    bool ownsWindow(const QWindow *window) const;
    bool ownsNativeWindow(quint32 window) const;
    // Windows the panel opened (dialogs, editors) that are showing.
    QList<QWidget *> openDialogs() const;
    void closeOpenDialogs();
    // The window that holds the focus while the panel is up: the panel, or a dialog it opened.
    QWidget *focusTarget();
    void keepKeyboardAsDialogCloses(const QDialog &dialog);
    void dialogClosed();
    // Asks for the focus for `focusTarget` in a way window managers honour even for a window that
    // is not the one the user was last in.
    void askForFocus();
    // The user pressed a key or a button in `window`, which the panel may not own.
    void userActedIn(QWidget *window);
    // A key or a button of the user reached a window the panel opened.
    void followDialogInput(const QInputEvent &event, const QWidget *window);
    void handOverEnded();
    // During the hand-over: the panel had the focus back.
    void followFocusInHandOver(QWindow *window);
    int slideDistance() const;
    void hideForFocusLoss();
    void screensChanged();

    AppModel &m_model;
    ThemeManager &m_themes;
    ContentFactory m_factory;
    QPointer<QWidget> m_content;
    std::optional<QRect> m_itemRect;
    DayViewPanelGeometry m_geometry;
    QPoint m_restingOrigin;
    QVariantAnimation *m_transition = nullptr;
    QPoint m_transitionStart;
    QPoint m_transitionTarget;
    double m_opacityStart = 0;
    double m_opacityTarget = 0;
    QElapsedTimer m_focusLossHide;
    // A dialog of the panel closed moments ago and the user has not acted since.
    bool m_dialogHandOverDue = false;
    // When the application read the user's last key or click in a dialog of the panel, the server
    // had given the keyboard to another client.
    bool m_keyboardElsewhereAtDialogInput = false;
    ulong m_dialogInputTimestamp = 0;
    // The window of the application's that input went to.
    QPointer<const QWidget> m_dialogInputWindow;
    // While the user may still go elsewhere in the hand-over: the server time of the input that
    // closed the dialog (kept past the hand-over's end for a choice made in it and not yet told).
    std::optional<quint32> m_handOverFrom;
    QTimer *m_handOverEnd = nullptr;
    X11WindowManagerRoundTrip m_windowManagerTurn;
    X11ChoicesElsewhere m_choicesElsewhere;
    PanelFocusWatch m_focus;
};
