#pragma once

#include "theme/Theme.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Tabs through every control of every state as it stands and measures each focus ring at 1×
// against the pixels it is drawn on (the control's place without and with its ring), for each
// theme of the walk.
namespace FocusRingWalk {

struct NamedTheme {
    QString name;
    Theme theme;
};

// Every appearance with a fixed set of accents that holds the worst ones, or with every accent
// when the environment variable TICKWELL_RING_WALK is "all".
QList<NamedTheme> themes();

// Walks the shown state `window` (the keyboard in it) once per theme, wearing each in turn through
// `wear`. Prints each ring under 3:1 as "<state> <theme>: <control>: <why>"; returns how many.
int walkState(const QString &state, QWidget &window, const QList<NamedTheme> &themes,
              const std::function<void(const Theme &)> &wear);

} // namespace FocusRingWalk
