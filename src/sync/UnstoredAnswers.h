#pragma once

#include <QString>
#include <optional>

struct SyncConfig;

// The notice of the own-server answers given in the profile of `config` that were never stored: one
// a quit cut short while it waited its turn, and those a switch to another profile cut short. None
// when there are none. Taken once: the profile's marks of them are cleared.
std::optional<QString> takeUnstoredAnswers(const SyncConfig &config);
