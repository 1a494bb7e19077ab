/*
 * Lists the settings tabs as an enum and pairs each one with its text through a RawValues
 * specialisation; a new tab needs an entry in both.
 */
#pragma once

#include "text/RawValueEnum.h"

// The tabs of the settings window, in their order.
enum class SettingsTab { general, goal, nudges, appearance, theming, sync, profiles, data };

template <>
struct RawValues<SettingsTab> {
    // The array takes its size from the pairs listed, so a tab left out here still compiles.
    static constexpr std::array cases{
        std::pair{SettingsTab::general, "general"},   std::pair{SettingsTab::goal, "goal"},
        std::pair{SettingsTab::nudges, "nudges"},     std::pair{SettingsTab::appearance, "appearance"},
        std::pair{SettingsTab::theming, "theming"},   std::pair{SettingsTab::sync, "sync"},
        std::pair{SettingsTab::profiles, "profiles"}, std::pair{SettingsTab::data, "data"},
    };
};
