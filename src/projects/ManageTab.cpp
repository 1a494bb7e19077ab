/*
 * Chooses the text key and the symbol name for a tab of the projects window; `clients` has its
 * own, any other value takes the projects' ones.
 */
#include "ManageTab.h"

#include "platform/LocalizedText.h"

QString manageTabTitle(ManageTab tab)
{
    return localizedText(tab == ManageTab::clients ? QStringLiteral("clients.title") : QStringLiteral("projects.title"));
}

QString manageTabSymbol(ManageTab tab)
{
    return tab == ManageTab::clients ? QStringLiteral("person.2") : QStringLiteral("suitcase");
}
