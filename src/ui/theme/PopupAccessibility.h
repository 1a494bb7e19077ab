#pragma once

class QWidget;

// Popups of ours in the accessibility tree. The toolkit lists no popup window under the
// application, so a screen reader walking down from it never meets one, and a popup's parent
// there is the application, which does not know it. An attached popup is, while it shows, a
// dialog listed after the children of the widget that owns it (its parent widget), and that
// widget is its parent. Attach in the popup's constructor, once it has its parent.
namespace PopupAccessibility {

void attach(QWidget *popup);

} // namespace PopupAccessibility
