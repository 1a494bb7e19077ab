#pragma once

#include "AccessibleEventRecorder.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QWidget;

// The names and descriptions a screen reader would read now on every widget under some roots;
// against it, the name and description changes a recorder caught since that told nothing new: on
// a node that did not show, or of a text as it already was.
class AccessibleTextsSnapshot
{
public:
    explicit AccessibleTextsSnapshot(const QList<QWidget *> &roots);

    // One line per such change, naming the node's class and name.
    QStringList needlessChanges(const AccessibleEventRecorder &recorder) const;

private:
    struct Texts {
        QString name;
        QString description;
    };
    QHash<const QObject *, Texts> m_texts;
};
