#pragma once

#include "SettingsForm.h"

class AccentSwatchGrid;
class AppModel;
class QCheckBox;
class QLabel;
class QSlider;
class SettingsBinder;
class SettingsSection;
class ThemingSettingsModel;

// The theming tab: custom themes on or off, the presets, the accent (custom colour and the 21
// swatches), the mode, glass effects, the font and the text size (ThemingSettingsModel holds the
// logic). The custom controls come and go with the switch without the form being built again.
class ThemingSettings : public SettingsForm
{
    Q_OBJECT

public:
    ThemingSettings(AppModel &model, bool customThemesAvailable, QWidget *parent = nullptr);
    ~ThemingSettings() override;

    ThemingSettingsModel &model() const { return *m_model; }
    AccentSwatchGrid *swatches() const { return m_swatches; }

private:
    void buildEnableSection();
    void buildPresetsSection();
    void buildAccentSection(AppModel &model);
    void buildThemeSection(AppModel &model);
    QWidget *textSizeBlock();
    void refresh();

    ThemingSettingsModel *m_model;
    SettingsBinder *m_binder;
    QCheckBox *m_enable = nullptr;
    SettingsSection *m_presets = nullptr;
    AccentSwatchGrid *m_swatches = nullptr;
    // Shown with the custom controls only.
    QList<QWidget *> m_customControls;
    QLabel *m_textSizeValue = nullptr;
};
