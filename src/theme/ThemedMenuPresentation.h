#pragma once

// How a menu was opened: with the pointer (no row highlighted until the pointer moves) or from
// the keyboard (the highlight follows the menu's own active row from the start).
enum class ThemedMenuPresentation { pointer, keyboard };
