/*
 * Builds the theming form once and then keeps it in step with ThemingSettingsModel. Switches,
 * pickers and the slider are tied to rows of the model by the binder, while preset buttons and
 * swatches call the model directly. When the model reports a change, refresh shows or hides the
 * controls gathered in m_customControls, rewrites the text size and repaints the swatches. No
 * section is built again, so the pointers kept by the build methods stay in use for the life of
 * the form.
 */
#include "ThemingSettings.h"

#include "AccentSwatchGrid.h"
#include "CustomAccentPicker.h"
#include "ProfileScopeNote.h"
#include "SettingsBinder.h"
#include "SettingsPicker.h"
#include "SettingsSection.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "settings/ThemingSettingsModel.h"
#include "theme/ButtonFocusColor.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int accentSpacing = 12;
constexpr int dividerMargin = 2;
constexpr int textSizeSpacing = 4;
constexpr int sliderRowSpacing = 8;
constexpr double textSizeSymbolSide = 16;

ThemedPicker *picker(const QString &titleKey, const ThemedPickerOptions &options)
{
    return settingsPicker(localizedText(titleKey), options);
}

} // namespace

ThemingSettings::ThemingSettings(AppModel &model, bool customThemesAvailable, QWidget *parent)
    : SettingsForm(parent),
      m_model(new ThemingSettingsModel(model.prefs(), customThemesAvailable, this)),
      m_binder(new SettingsBinder(this))
{
    setObjectName(QStringLiteral("settings.theming"));
    // The presets section has to be built before the theme section, which puts m_presets into
    // m_customControls. A null entry there would be dereferenced by refresh.
    buildEnableSection();
    buildPresetsSection();
    buildAccentSection(model);
    buildThemeSection(model);
    // Connected after the sections are built, because refresh uses m_textSizeValue and m_swatches
    // without a null check. The call that follows sets the first state.
    connect(m_model, &ThemingSettingsModel::changed, this, &ThemingSettings::refresh);
    refresh();
}

ThemingSettings::~ThemingSettings() = default;

void ThemingSettings::buildEnableSection()
{
    SettingsSection *section = addSection();
    m_enable =
        m_binder->bind(new QCheckBox(localizedText(QStringLiteral("settings.theming.enable"))), m_model->enableRow());
    // Without custom themes the switch stays in the form but can't be used. Its caption is read
    // once here and not touched by refresh.
    m_enable->setEnabled(m_model->customThemesAvailable());
    section->addRow(m_enable);
    section->addCaption(m_model->enableCaption())->setObjectName(QStringLiteral("settings.theming.enableCaption"));
}

void ThemingSettings::buildPresetsSection()
{
    m_presets = addSection();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new ThemedLabel(localizedText(QStringLiteral("settings.appearance.preset")), TextStyle::body,
                                  TextLevel::secondary);
    layout->addWidget(label);
    layout->addStretch(1);
    for (ThemePreset preset : ThemingSettingsModel::presets()) {
        auto *button = new ThemedButton(title(preset), ThemedButtonStyle::bordered());
        button->setObjectName(QStringLiteral("theming.preset.") + rawValue(preset));
        // The preset is captured by value, one per button. With the model as the context object,
        // the connection ends when the model does.
        connect(button, &QAbstractButton::clicked, m_model, [this, preset] { m_model->applyPreset(preset); });
        layout->addWidget(button);
    }
    m_presets->addRow(row);
}

void ThemingSettings::buildAccentSection(AppModel &model)
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.theming.accent")));
    auto *accent = new QWidget;
    auto *layout = new QVBoxLayout(accent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(accentSpacing);
    // The picker gets the preferences themselves and has no row in the binder, unlike the controls
    // of the theme section.
    layout->addWidget(new CustomAccentPicker(model.prefs()));
    auto *divider = new QWidget;
    auto *dividerLayout = new QVBoxLayout(divider);
    // These margins add to the layout's spacing: the line has 12 + 2 = 14 free above and below it.
    dividerLayout->setContentsMargins(0, dividerMargin, 0, dividerMargin);
    dividerLayout->addWidget(new SeparatorLine);
    layout->addWidget(divider);
    layout->addWidget(new ThemedLabel(localizedText(QStringLiteral("settings.theming.presets")), TextStyle::body));
    // The grid is given a question to ask the model instead of a selected value, so there is no
    // second copy of the selection to keep in step.
    m_swatches = new AccentSwatchGrid([this](ThemeAccent swatch) { return m_model->isSwatchSelected(swatch); });
    m_swatches->setObjectName(QStringLiteral("settings.theming.swatches"));
    connect(m_swatches, &AccentSwatchGrid::chosen, m_model, &ThemingSettingsModel::chooseSwatch);
    // Left-aligned, so the grid keeps its own width instead of being stretched across the row.
    layout->addWidget(m_swatches, 0, Qt::AlignLeft);
    section->addRow(accent);
    // This note is not in m_customControls, so the custom theme switch does not place or remove
    // it. The one in the theme section does follow the switch.
    section->addRow(new ProfileScopeNote(model));
}

void ThemingSettings::buildThemeSection(AppModel &model)
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.theming.theme")));
    auto *mode = m_binder->bind(picker(QStringLiteral("settings.theming.mode"), ThemingSettingsModel::modeOptions()),
                                m_model->modeRow());
    section->addRow(mode);
    section->addRow(
        m_binder->bind(new QCheckBox(localizedText(QStringLiteral("settings.theming.glass"))), m_model->glassRow()));
    section->addCaption(localizedText(QStringLiteral("settings.theming.glass.description")));
    auto *font = m_binder->bind(picker(QStringLiteral("settings.theming.font"), ThemingSettingsModel::fontOptions()),
                                m_model->fontRow());
    section->addRow(font);
    QWidget *textSize = textSizeBlock();
    section->addRow(textSize);
    auto *note = new ProfileScopeNote(model);
    section->addRow(note);
    // What comes and goes with the switch. The glass checkbox and its caption are left out on
    // purpose of the list, so they stay shown while the custom controls are hidden; a new control
    // that belongs to custom themes has to be added here.
    m_customControls = {m_presets, mode, font, textSize, note};
}

QWidget *ThemingSettings::textSizeBlock()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(textSizeSpacing);
    auto *header = new QHBoxLayout;
    const QString title = localizedText(QStringLiteral("settings.text_size"));
    header->addWidget(new ThemedLabel(title, TextStyle::body));
    header->addStretch(1);
    auto *value = new ThemedLabel(TextStyle::callout, TextLevel::secondary);
    value->setObjectName(QStringLiteral("settings.theming.textSizeValue"));
    header->addWidget(value);
    // The label starts empty; refresh fills it with the model's text.
    m_textSizeValue = value;
    layout->addLayout(header);

    auto *sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(sliderRowSpacing);
    auto *smaller = new SymbolView(QStringLiteral("textformat.size.smaller"), textSizeSymbolSide, TextLevel::secondary);
    smaller->setToolTip(localizedText(QStringLiteral("settings.text_size.smaller")));
    sliderRow->addWidget(smaller);
    auto *slider = new QSlider(Qt::Horizontal);
    // The range is set before the bind. A slider clamps its value to its range, so narrowing the
    // range of a slider already bound could send a clamped value on as if the user had chosen it.
    slider->setRange(ThemingSettingsModel::textSizeMinimum, ThemingSettingsModel::textSizeMaximum);
    slider->setSingleStep(ThemingSettingsModel::textSizeStep);
    // The page step equals the single step, so Page Up and Page Down move the size no further than
    // an arrow key does.
    slider->setPageStep(ThemingSettingsModel::textSizeStep);
    slider->setAccessibleName(title);
    m_binder->bind(slider, m_model->textSizeRow());
    // The slider takes the width left over by the two symbols.
    sliderRow->addWidget(slider, 1);
    auto *larger = new SymbolView(QStringLiteral("textformat.size.larger"), textSizeSymbolSide, TextLevel::secondary);
    larger->setToolTip(localizedText(QStringLiteral("settings.text_size.larger")));
    sliderRow->addWidget(larger);
    layout->addLayout(sliderRow);
    return block;
}

void ThemingSettings::refresh()
{
    const bool custom = m_model->showsCustomControls();
    for (QWidget *control : std::as_const(m_customControls)) {
        // The scope note shows only while its own rule holds as well.
        if (auto *note = qobject_cast<ProfileScopeNote *>(control))
            note->setPlaced(custom);
        else
            control->setVisible(custom);
    }
    m_textSizeValue->setText(m_model->textSizeLabel());
    // A repaint is enough, since the grid can ask the model again which swatch is selected.
    m_swatches->update();
}
