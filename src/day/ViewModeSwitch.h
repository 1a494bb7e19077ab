#pragma once

#include "prefs/MainWindowViewMode.h"

#include <QEasingCurve>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// The transition's fades, waits and morph; all zero in tests.
struct ViewModeTimings {
    using ms = std::chrono::milliseconds;
    ms coverIn{80};
    ms beforeMorph{90};
    ms morph{340};
    ms afterApply{360};
    ms coverOut{140};
    ms beforeEnd{150};
    static ViewModeTimings zero() { return {ms{0}, ms{0}, ms{0}, ms{0}, ms{0}, ms{0}}; }
};

// Moves the main window's content from the rendered view mode to a new one: at once under reduce
// motion, otherwise behind a cover that fades in, morphs its sketch from the old layout to the new
// one while the mode is applied, and fades out. The waits are timers owned by this object, so a
// view that dies mid-transition takes them along; a live switch always ends not transitioning. A
// mode asked for while one runs is caught up when it ends. Main thread only.
class ViewModeSwitch : public QObject
{
    Q_OBJECT

public:
    using ms = std::chrono::milliseconds;
    using Timings = ViewModeTimings;
    // What the content does on a switch. `apply` moves from the mode left to the new one (window
    // frame, month reset, hidden weekday); `preference` reads the stored mode; `reducesMotion`
    // reads the system setting.
    struct Hooks {
        std::function<void(MainWindowViewMode from, MainWindowViewMode to)> apply;
        std::function<MainWindowViewMode()> preference;
        std::function<bool()> reducesMotion;
    };

    ViewModeSwitch(Hooks hooks, Timings timings = ViewModeTimings(), QObject *parent = nullptr);

    // The mode rendered; none until the content is first shown.
    std::optional<MainWindowViewMode> renderedMode() const { return m_rendered; }
    // The rendered mode, or the preference's before the first show.
    MainWindowViewMode activeMode() const;
    // The first show renders the preference's mode (no frame animation).
    void adoptPreference();
    bool isTransitioning() const { return m_transitioning; }
    double coverOpacity() const { return m_coverOpacity; }
    double weekness() const { return m_weekness; }
    double monthness() const { return m_monthness; }
    bool restoresFocus() const { return m_restoreFocus; }

    // The target or else the next mode in the cycle, written to the preference (with focus to be
    // restored) unless a switch runs or it is already active. False when ignored.
    bool requestViewMode(const std::optional<MainWindowViewMode> &mode,
                         const std::function<void(MainWindowViewMode)> &write);
    void switchViewMode(MainWindowViewMode mode);

signals:
    // The cover's opacity and the sketch's blend move to these values over `duration`.
    void coverAnimationRequested(double opacity, std::chrono::milliseconds duration, QEasingCurve::Type easing);
    void blendAnimationRequested(double weekness, double monthness, std::chrono::milliseconds duration);
    void transitioningChanged(bool transitioning);
    void modeApplied(MainWindowViewMode mode);
    // After a requested switch, keyboard focus goes back to the view-mode control on this mode.
    void focusRestoreRequested(MainWindowViewMode mode);

private:
    enum class Step { morph, reveal, settle, afterTurn };
    void apply(MainWindowViewMode mode);
    void schedule(Step step, ms wait);
    void runStep();
    void finishAfterTurn();

    Hooks m_hooks;
    Timings m_timings;
    QTimer m_timer;
    Step m_step = Step::morph;
    std::optional<MainWindowViewMode> m_rendered;
    MainWindowViewMode m_target = MainWindowViewMode::day;
    bool m_transitioning = false;
    bool m_restoreFocus = false;
    // Focus restore carried by the running switch.
    bool m_restoreAfter = false;
    double m_coverOpacity = 0;
    double m_weekness = 0;
    double m_monthness = 0;
};
