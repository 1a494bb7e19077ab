#include "AccessibilityAudit.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWidget>

namespace {

QString roleName(QAccessible::Role role)
{
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

// "ThemedPickerFace#settings.mode (ComboBox 'Dark')"
QString describe(QAccessibleInterface &node)
{
    QString text;
    if (QObject *object = node.object()) {
        text = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            text += QLatin1Char('#') + object->objectName();
    }
    return QStringLiteral("%1 (%2 '%3')").arg(text, roleName(node.role()), node.text(QAccessible::Name));
}

bool offersAction(QAccessibleInterface &node)
{
    QAccessibleActionInterface *actions = node.actionInterface();
    return actions && !actions->actionNames().isEmpty();
}

// A tab list, a split view or its divider: a screen reader says their name as the focus enters them.
bool groupsOrDivides(QAccessible::Role role)
{
    return role == QAccessible::PageTabList || role == QAccessible::Splitter || role == QAccessible::Grip;
}

bool offersSteps(QAccessibleInterface &node)
{
    QAccessibleActionInterface *actions = node.actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::increaseAction())
           || names.contains(QAccessibleActionInterface::decreaseAction());
}

// Where the bridge reads a text of the node itself: its name, description or text interface.
bool saysItself(QAccessibleInterface &node, const QString &value)
{
    if (node.text(QAccessible::Name).contains(value) || node.text(QAccessible::Description).contains(value))
        return true;
    QAccessibleTextInterface *text = node.textInterface();
    return text && text->text(0, text->characterCount()).contains(value);
}

bool passesValueOn(QAccessibleInterface &node, const QString &value)
{
    if (node.valueInterface() || saysItself(node, value))
        return true;
    for (int i = 0; i < node.childCount(); ++i) {
        QAccessibleInterface *child = node.child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::State state = child->state();
        if ((state.selected || state.focused) && saysItself(*child, value))
            return true;
    }
    return false;
}

void audit(QAccessibleInterface &node, const QString &path, QStringList &out)
{
    const QAccessible::State state = node.state();
    if (state.invisible)
        return;
    const QString here = path.isEmpty() ? describe(node) : path + QStringLiteral(" > ") + describe(node);
    // Only named ancestors go into the path of the nodes below: enough to find a control.
    const bool named = node.object() && !node.object()->objectName().isEmpty();
    const QString below = named || path.isEmpty() ? here : path;
    const QAccessible::Role role = node.role();
    // A plain container (a scroll area, a view's frame) is no control while the focus passes it by;
    // one that takes the focus is a stop where a screen reader has nothing to say without a name.
    const bool container = role == QAccessible::Client && !state.focusable;
    if (!container && (state.focusable || offersAction(node)) && node.text(QAccessible::Name).trimmed().isEmpty())
        out << here + QStringLiteral(": takes the focus or offers an action but has no name");
    else if (groupsOrDivides(role) && node.text(QAccessible::Name).trimmed().isEmpty())
        out << here + QStringLiteral(": groups or divides controls but has no name");

    const QString value = node.text(QAccessible::Value).trimmed();
    // What a step changes must be there to be read before and after it, as the number readers ask
    // the value interface for.
    if (offersSteps(node) && !node.valueInterface())
        out << here + QStringLiteral(": offers increase and decrease but has no value interface");
    if (role == QAccessible::CheckBox || role == QAccessible::RadioButton) {
        if (!state.checkable)
            out << here + QStringLiteral(": has no checked state");
    } else if (state.passwordEdit) {
        // A secret screen readers are not to speak: its masked value goes nowhere on purpose.
    } else if (!value.isEmpty() && !passesValueOn(node, value)) {
        out << here + QStringLiteral(": its value '%1' reaches screen readers only as the Value text").arg(value);
    }

    for (int i = 0; i < node.childCount(); ++i) {
        if (QAccessibleInterface *child = node.child(i))
            audit(*child, below, out);
    }
}

} // namespace

QStringList AccessibilityAudit::findings(QWidget *root)
{
    QStringList out;
    if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(root))
        audit(*node, QString(), out);
    return out;
}
