/*
 * Gathers the ring's colour and progress from the preferences, theme and model into one comparable
 * value.
 */
#include "RingInputs.h"

#include "core/AppModel.h"
#include "theme/Theme.h"

RingInputs RingInputs::current(AppModel &model, const Theme &theme)
{
    const Preferences &prefs = model.prefs();
    RingInputs inputs;
    inputs.colored = prefs.coloredMenuBar();
    if (!inputs.colored)
        inputs.color = model.systemIsDark() ? QColor(Qt::white) : QColor(Qt::black);
    else if (prefs.goalMode() == GoalMode::none)
        inputs.color = theme.accent;
    else
        inputs.color = model.goalStatusColor();
    // Passed on unclamped; MenuBarRing::render limits it when drawing.
    inputs.progress = model.todayGoalProgress();
    return inputs;
}
