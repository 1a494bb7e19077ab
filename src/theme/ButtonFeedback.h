#pragma once

#include <chrono>

// The hover, press and disabled feedback every themed button shares: the primary colour over
// the control and the whole control dimmed when disabled.
namespace ButtonFeedback {

constexpr double hoverOpacity = 0.04;
constexpr double pressOpacity = 0.08;
constexpr double disabledOpacity = 0.5;
// Ease-out durations of the highlight; none while the desktop asks for reduced motion.
constexpr std::chrono::milliseconds hoverDuration{120};
constexpr std::chrono::milliseconds pressDuration{80};

// Opacity of the primary-colour highlight: none when disabled, then pressed, then hovering.
double highlightOpacity(bool enabled, bool pressed, bool hovering);
// Opacity of the whole control.
double contentOpacity(bool enabled);

} // namespace ButtonFeedback
