#pragma once

#include "theme/Theme.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Tabs through every control of every state as it stands, then gives the focus to each control
// Tab did not reach, and measures at 1× what the focus changes (the control's place without and
// with the focus) against what it is drawn on; and what the window draws on a surface of the
// accent against it; for each theme of the walk.
namespace FocusRingWalk {

struct NamedTheme {
    QString name;
    Theme theme;
};

// The run's seed: the environment variable TICKWELL_RING_WALK_SEED, else the day's number, so
// that runs on other days walk other pairs of states and accents.
int seed();
// The themes the state numbered `stateIndex` is walked in: every appearance with the accents that
// hold the worst rings and a few more that turn from state to state, starting where `seed` says,
// so that every accent is walked in every appearance over a run's states; every appearance with
// every accent when the environment variable TICKWELL_RING_WALK is "all".
QList<NamedTheme> themes(int stateIndex, int seed);

struct Tally {
    int problems = 0;
    // Of them, those whose key the list of known faults holds.
    int known = 0;
};

// Marks `cover` as something the state leaves over live controls that the user never sees focused
// under it: a picture of a menu (which holds the keyboard while open), a transition frozen half
// way. The walk reads the accent with the covers on and judges the focus with them lifted, as it
// shows once they are gone.
void markAsCover(QWidget &cover);

// Walks the shown state `window` (the keyboard in it) once per theme, wearing each in turn through
// `wear`, and counts the faults: a focus that shows no visible change, a stretch of ring under 3:1
// on what it crosses, and text under 4.5:1 or a symbol under 3:1 on a surface filled with the
// accent. Each fault has the key "<state>|<class of the control>|<kind>"; those in `known` are
// only counted, the others printed as "<state> <theme>: <control>: <why> [<key>]".
Tally walkState(const QString &state, QWidget &window, const QList<NamedTheme> &themes, const QSet<QString> &known,
                const std::function<void(const Theme &)> &wear);

} // namespace FocusRingWalk
