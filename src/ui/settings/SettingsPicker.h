#pragma once

#include "ui/theme/ThemedPicker.h"

// A settings row's pop-up picker: sized to its choices, named for assistive technology by its title.
ThemedPicker *settingsPicker(const QString &title, const ThemedPickerOptions &options);
