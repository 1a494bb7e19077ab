/*
 * Builds a picker without a parent, using the title also as its accessible name.
 */
#include "SettingsPicker.h"

ThemedPicker *settingsPicker(const QString &title, const ThemedPickerOptions &options)
{
    auto *picker = new ThemedPicker(title);
    picker->setOptions(options);
    picker->setFillsWidth(false);
    picker->setAccessibleName(title);
    return picker;
}
