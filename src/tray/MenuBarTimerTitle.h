#pragma once

#include "prefs/MenuBarTimeDisplay.h"

#include <QString>
#include <optional>

// The title of the status menu's item that stops the running timer: "Stop <name>", with the elapsed
// time as H:MM unless the menu bar shows the current activity. Negative elapsed time shows as 0:00.
QString menuBarTimerTitle(const std::optional<QString> &displayName, MenuBarTimeDisplay display, double elapsedSeconds);
