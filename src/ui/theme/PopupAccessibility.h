#pragma once

class QWidget;

// Popups of ours in the accessibility tree. The toolkit lists no popup window under the
// application, so a screen reader walking down from it never meets one, and a popup's parent
// there is the application, which does not know it. An attached popup is, while it shows, a
// dialog beside the widget that opened it (its parent widget): listed right after it among the
// children of its nearest container (the opener itself when it is one), which is its parent. A
// control that opens a popup keeps its own role and actions. Attach in the popup's constructor,
// once it has its parent.
namespace PopupAccessibility {

void attach(QWidget *popup);

} // namespace PopupAccessibility
