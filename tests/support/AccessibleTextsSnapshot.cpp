/*
 * Reads the name and description of the widgets under the roots as a baseline, then checks
 * recorded change events against it and words a line for each that told nothing new.
 */
#include "AccessibleTextsSnapshot.h"

#include <QWidget>

AccessibleTextsSnapshot::AccessibleTextsSnapshot(const QList<QWidget *> &roots)
{
    for (QWidget *root : roots) {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        // findChildren leaves out the root itself.
        widgets.append(root);
        for (QWidget *widget : std::as_const(widgets)) {
            if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget))
                m_texts.insert(widget, {node->text(QAccessible::Name), node->text(QAccessible::Description)});
        }
    }
}

QStringList AccessibleTextsSnapshot::needlessChanges(const AccessibleEventRecorder &recorder) const
{
    QStringList needless;
    for (const auto &event : recorder.events()) {
        const bool name = event.type == QAccessible::NameChanged;
        if (!name && event.type != QAccessible::DescriptionChanged)
            continue;
        const QString what =
            QStringLiteral("%1 of %2 '%3'")
                .arg(name ? "name" : "description",
                     event.object ? event.object->metaObject()->className() : "a node gone since", event.name);
        // A node that is gone or was not in the snapshot gives empty texts here, so its event
        // counts as unchanged only if the new text is empty too.
        const Texts was = m_texts.value(event.object.data());
        // Tested first, so a hidden node's event gives one line even when its text is also
        // unchanged.
        if (!event.showing)
            needless << what + QStringLiteral(" while hidden");
        else if (name ? event.name == was.name : event.description == was.description)
            needless << what + QStringLiteral(" unchanged");
    }
    return needless;
}
