#pragma once

#include "ui/theme/ThemedLabel.h"

// The title of every settings section: the theme's font at 15 px, bold, in the primary colour,
// as written (no change of case), 6 px below whatever stands above it.
class SettingsSectionHeader : public ThemedLabel
{
    Q_OBJECT

public:
    explicit SettingsSectionHeader(const QString &title, QWidget *parent = nullptr);
};
