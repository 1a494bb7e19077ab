#pragma once

#include "InstanceMessage.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// Which X display the running instance shows its windows on, asked over the instance channel by a
// start before it hands itself over: the instance cannot open a window on another display, so a
// start there says where Tickwell runs instead of handing over a request nobody there would see.
namespace InstanceDisplayQuestion {

inline constexpr auto question = "display";
// A busy instance answers within this; longer, and the start hands itself over as before.
inline constexpr std::chrono::milliseconds answerWindow{1000};

InstanceMessage message();
// The running instance's answer, `ownDisplay`, when `message` asks this; none for anything else.
std::optional<QByteArray> answerFor(const InstanceMessage &message, const QString &ownDisplay);
// The display the instance listening in `folder` names; none when nothing answers in time, or the
// instance has no display or is not yet ready to tell it.
std::optional<QString> askRunningInstance(const QString &folder, const QString &name);

} // namespace InstanceDisplayQuestion
