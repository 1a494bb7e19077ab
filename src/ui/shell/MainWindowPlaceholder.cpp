/*
 * Fills the widget with one centred, wrapping text, chosen once at construction: the in-memory
 * message if usesInMemoryAPI() holds at that moment, the general message otherwise.
 */
#include "MainWindowPlaceholder.h"

#include "platform/LocalizedText.h"
#include "prefs/LaunchSwitches.h"

#include <QLabel>
#include <QVBoxLayout>

MainWindowPlaceholder::MainWindowPlaceholder(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(usesInMemoryAPI() ? localizedText(QStringLiteral("app.placeholder.in_memory"))
                                               : localizedText(QStringLiteral("app.placeholder.message")),
                             this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
}
