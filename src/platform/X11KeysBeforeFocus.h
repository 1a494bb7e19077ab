#pragma once

class QWindow;

// Keeps the keys typed at `blocked` from when `question`, a modal window that blocks it, is asked
// (by the server's time; never one given back to `blocked` by an earlier question) until the
// question has the keyboard: the window system still gives them to `blocked` (a window
// manager kept busy maps and focuses the question late; without one, the toolkit focuses it only
// once it has read that it maps), where they would reach no widget. Once the question has the
// keyboard those typed at most a second before are given to it, in the order typed; they are
// dropped if it hides before. Those typed while it was out of sight reach neither it nor
// `blocked`: the user did not see it asked. Called as the question shows; does nothing outside X11.
void x11KeepKeysUntilFocused(QWindow &question, QWindow &blocked);
