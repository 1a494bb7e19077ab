#pragma once

#include <QStringList>

class QWidget;

// Walks the accessible tree under a shown widget as a screen reader meets it through the Linux
// bridge, and lists what it would miss, one line per control:
// - a control that takes the focus or offers an action, without a name (plain containers, the
//   Client role, are no controls); a tab list, split view or divider without a name;
// - a control offering the increase and decrease actions without a value interface, the number a
//   screen reader reads before and after a step (a worded value beside it does not do);
// - a worded value that only the QAccessible::Value text carries, which the bridge drops. A value
//   counts as passed on when it comes through a value interface, a text interface, the name or
//   the description, a selected or focused child, or (check boxes, radio buttons) a checked state.
// Hidden parts and the masked values of password fields are skipped.
namespace AccessibilityAudit {

QStringList findings(QWidget *root);

} // namespace AccessibilityAudit
