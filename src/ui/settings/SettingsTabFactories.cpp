/*
 * Calls the factory registered for a tab; with no entry, or with an empty std::function, which
 * would throw when called, it builds a page holding just the tab's centred title.
 */
#include "SettingsTabFactories.h"

#include "settings/SettingsTabList.h"
#include "ui/theme/ThemedLabel.h"

#include <QVBoxLayout>

QWidget *SettingsTabFactories::make(SettingsTab tab, AppModel &model) const
{
    if (const auto found = m_factories.constFind(tab); found != m_factories.constEnd() && *found)
        return (*found)(model);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *title = new ThemedLabel(SettingsTabList::title(tab), TextStyle::title3, TextLevel::secondary);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
    page->setAccessibleName(title->text());
    return page;
}
