#pragma once

class QWidget;

// As a popup hides, the keyboard goes back to the control that opened it, and a screen reader
// hears that control as the focus. Left alone, the toolkit gives the focus to whatever the window
// had focused last, or to nothing at all, and a screen reader then says the window. A click that
// closes the popup on another control still takes the focus there, as it comes after.
namespace PopupFocusReturn {

void returnTo(QWidget *popup, QWidget *opener);

} // namespace PopupFocusReturn
