/*
 * Carries a change of view mode through a chain of steps on one single-shot timer, each step
 * scheduling the next. A request only writes the preference; the content moves once switchViewMode
 * is called with the new mode. With the default timings the morph starts at 90 ms, the cover
 * begins to lift at 450 ms and the transition ends at 600 ms.
 */
#include "ViewModeSwitch.h"

#include "ToolbarValues.h"

namespace {
double weeknessOf(MainWindowViewMode mode)
{
    return mode == MainWindowViewMode::week ? 1 : 0;
}
double monthnessOf(MainWindowViewMode mode)
{
    return mode == MainWindowViewMode::month ? 1 : 0;
}
} // namespace

ViewModeSwitch::ViewModeSwitch(Hooks hooks, Timings timings, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_timings(timings)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ViewModeSwitch::runStep);
}

MainWindowViewMode ViewModeSwitch::activeMode() const
{
    return m_rendered ? *m_rendered : m_hooks.preference();
}

void ViewModeSwitch::adoptPreference()
{
    if (!m_rendered)
        m_rendered = m_hooks.preference();
}

bool ViewModeSwitch::requestViewMode(const std::optional<MainWindowViewMode> &mode,
                                     const std::function<void(MainWindowViewMode)> &write)
{
    const MainWindowViewMode target = mode ? *mode : nextViewMode(activeMode());
    if (m_transitioning || target == activeMode())
        return false;
    // Set before the write, because the write may lead straight into switchViewMode, which takes
    // this flag over and clears it.
    m_restoreFocus = true;
    write(target);
    return true;
}

void ViewModeSwitch::switchViewMode(MainWindowViewMode mode)
{
    if (mode == activeMode() || m_transitioning)
        return;
    m_restoreAfter = m_restoreFocus;
    m_restoreFocus = false;
    m_target = mode;
    if (m_hooks.reducesMotion && m_hooks.reducesMotion()) {
        apply(mode);
        // Even without animation the follow-up waits for the event loop, so it runs after the
        // caller has returned.
        schedule(Step::afterTurn, ms{0});
        return;
    }
    m_transitioning = true;
    emit transitioningChanged(true);
    const MainWindowViewMode old = activeMode();
    m_weekness = weeknessOf(old);
    m_monthness = monthnessOf(old);
    // A zero duration puts the sketch on the old layout before the cover shows it: day is 0 and 0,
    // week 1 and 0, month 0 and 1.
    emit blendAnimationRequested(m_weekness, m_monthness, ms{0});
    m_coverOpacity = 1;
    emit coverAnimationRequested(1, m_timings.coverIn, QEasingCurve::OutCubic);
    schedule(Step::morph, m_timings.beforeMorph);
}

void ViewModeSwitch::apply(MainWindowViewMode mode)
{
    const MainWindowViewMode from = activeMode();
    if (m_hooks.apply)
        m_hooks.apply(from, mode);
    // Set after the hook, so activeMode() still names the old mode while the hook runs, and before
    // the signal, so listeners read the new one.
    m_rendered = mode;
    emit modeApplied(mode);
}

void ViewModeSwitch::schedule(Step step, ms wait)
{
    m_step = step;
    m_timer.start(wait);
}

void ViewModeSwitch::runStep()
{
    switch (m_step) {
    case Step::morph:
        m_weekness = weeknessOf(m_target);
        m_monthness = monthnessOf(m_target);
        emit blendAnimationRequested(m_weekness, m_monthness, m_timings.morph);
        apply(m_target);
        schedule(Step::reveal, m_timings.afterApply);
        return;
    case Step::reveal:
        m_coverOpacity = 0;
        emit coverAnimationRequested(0, m_timings.coverOut, QEasingCurve::InCubic);
        schedule(Step::settle, m_timings.beforeEnd);
        return;
    case Step::settle:
        m_transitioning = false;
        emit transitioningChanged(false);
        schedule(Step::afterTurn, ms{0});
        return;
    case Step::afterTurn:
        finishAfterTurn();
        return;
    }
}

void ViewModeSwitch::finishAfterTurn()
{
    const bool restore = m_restoreAfter;
    m_restoreAfter = false;
    if (restore)
        emit focusRestoreRequested(activeMode());
    // switchViewMode ignores calls during a transition, so the preference is read again here. If
    // month was stored while day turned to week, week finishes first and the switch to month
    // starts now.
    const MainWindowViewMode wanted = m_hooks.preference();
    if (wanted != activeMode())
        switchViewMode(wanted);
}
