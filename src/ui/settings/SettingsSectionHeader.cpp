/*
 * Dresses a section title as a bold, wrapping title3 label and gives assistive technology the
 * title as passed in.
 */
#include "SettingsSectionHeader.h"

#include "settings/SettingsFormLook.h"

SettingsSectionHeader::SettingsSectionHeader(const QString &title, QWidget *parent)
    : ThemedLabel(title, TextStyle::title3, TextLevel::primary, parent)
{
    setWeight(FontWeight::bold);
    setContentsMargins(0, SettingsFormLook::headerTopInset, 0, 0);
    setAccessibleName(title);
    setWordWrap(true);
}
