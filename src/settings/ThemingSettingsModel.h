#pragma once

#include "SettingRow.h"
#include "prefs/ThemeAccent.h"
#include "prefs/ThemePreset.h"
#include "theme/ThemedPickerOptions.h"

#include <QList>
#include <QObject>

class Preferences;

// What the theming tab shows and does. Custom themes are available unless the system is newer than
// the one the application was built for (never on Linux; an argument, so both states are tested);
// the custom controls (presets, mode, font, text size) show while they are available and switched
// on. The accent swatches and glass effects are always there. Every choice is written at once.
class ThemingSettingsModel : public QObject
{
    Q_OBJECT

public:
    // The text-size slider in percent, as its label reads (screen readers read the slider's number):
    // 85 … 135 in steps of 5 is 0.85 … 1.35.
    static constexpr int textSizeMinimum = 85;
    static constexpr int textSizeMaximum = 135;
    static constexpr int textSizeStep = 5;
    static constexpr int swatchColumns = 7;

    ThemingSettingsModel(Preferences &prefs, bool customThemesAvailable, QObject *parent = nullptr);

    bool customThemesAvailable() const { return m_available; }
    bool showsCustomControls() const;
    QString enableCaption() const;

    // The binder's rows: the enable switch (held off while unavailable), glass effects, mode, font and
    // the text-size slider (in percent; a value set between steps goes to the nearest).
    SettingRow enableRow() const;
    SettingRow glassRow() const;
    SettingRow modeRow() const;
    SettingRow fontRow() const;
    SettingRow textSizeRow() const;
    static ThemedPickerOptions modeOptions();
    static ThemedPickerOptions fontOptions();
    // "113%" for 1.125: the scale in percent, halves away from zero.
    static QString textSizeLabel(double scale);
    QString textSizeLabel() const;

    static QList<ThemePreset> presets();
    void applyPreset(ThemePreset preset);

    // A swatch is selected when no custom colour is stored and its accent is the chosen one.
    bool isSwatchSelected(ThemeAccent accent) const;
    // Chooses the accent; the custom colour goes, also when the accent was already chosen.
    void chooseSwatch(ThemeAccent accent);
    static QString swatchName(ThemeAccent accent);

signals:
    // Something the tab shows changed: the custom controls, the swatches' selection or the text size.
    void changed();

private:
    Preferences &m_prefs;
    bool m_available;
};
