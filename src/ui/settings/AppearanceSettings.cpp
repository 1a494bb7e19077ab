/*
 * Builds a settings page from sections whose controls are tied to rows of a model, looked up by
 * string keys. Values pass between control and row through one shared binder, while refresh()
 * looks after what a plain value cannot express: which controls are enabled, which captions show
 * and what they say. The constructor creates the model and the binder, runs the section builders
 * and only then calls refresh(), which uses the widget pointers the builders have stored. Later
 * model changes lead to refresh() again.
 */
#include "AppearanceSettings.h"

#include "SettingsBinder.h"
#include "SettingsPicker.h"
#include "SettingsSection.h"
#include "platform/LocalizedText.h"
#include "settings/AppearanceSettingsModel.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

// Takes the key of a text, not the text itself; the lookup happens here, so a caller that passes
// an already localized title would have it looked up twice.
ThemedPicker *picker(const QString &titleKey, const ThemedPickerOptions &options)
{
    return settingsPicker(localizedText(titleKey), options);
}

} // namespace

// The model and the binder are created in the initialiser list because the builders called in the
// body already use both. They are children of this widget, which deletes them with itself.
AppearanceSettings::AppearanceSettings(AppModel &model, QuoteFileService *quotes, QWidget *parent)
    : SettingsForm(parent),
      m_model(new AppearanceSettingsModel(model, quotes, this)),
      m_binder(new SettingsBinder(this))
{
    setObjectName(QStringLiteral("settings.appearance"));
    buildWindowSection();
    buildEntryListSection();
    buildBreaksSection();
    buildEmptyDaySection();
    buildTraySection();
    // Connected after the builders, so a change cannot reach refresh() while its widget pointers
    // are still null. The direct call that follows sets the starting state without waiting for a
    // change.
    connect(m_model, &AppearanceSettingsModel::changed, this, &AppearanceSettings::refresh);
    refresh();
}

AppearanceSettings::~AppearanceSettings() = default;

// Despite its name, `objectName` serves here as the key of the model row; this method does not set
// it on the check box. The returned pointer lets a caller keep the box for refresh().
QCheckBox *AppearanceSettings::toggle(const QString &titleKey, const QString &objectName)
{
    return m_binder->bind(new QCheckBox(localizedText(titleKey)), m_model->row(objectName));
}

void AppearanceSettings::buildWindowSection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.appearance.window")));
    section->addRow(toggle(QStringLiteral("settings.appearance.coloured_header"), QStringLiteral("pref.accentHeader")));
    // Kept in a member because refresh() enables or disables it by the model's answer; the other
    // two toggles of this section need no such handling.
    m_weekStrip = toggle(QStringLiteral("settings.appearance.coloured_week"), QStringLiteral("pref.accentWeekStrip"));
    section->addRow(m_weekStrip);
    section->addRow(
        toggle(QStringLiteral("settings.appearance.show_current_day"), QStringLiteral("pref.showDayInHeader")));
}

void AppearanceSettings::buildEntryListSection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.appearance.entry_list")));
    section->addRow(
        m_binder->bind(picker(QStringLiteral("settings.text_size"), AppearanceSettingsModel::listTextSizeOptions()),
                       m_model->row(QStringLiteral("pref.listTextSize"))));
    section->addRow(m_binder->bind(
        picker(QStringLiteral("settings.appearance.row_spacing"), AppearanceSettingsModel::rowSpacingOptions()),
        m_model->row(QStringLiteral("pref.rowSpacing"))));
    section->addRow(toggle(QStringLiteral("settings.appearance.compact_rows"), QStringLiteral("pref.compactRows")));
    section->addRow(
        toggle(QStringLiteral("settings.appearance.show_project_colours"), QStringLiteral("pref.showProjectColors")));
    // Also kept for refresh(), which asks the model whether the dots can be switched at present.
    m_deficitDots =
        toggle(QStringLiteral("settings.appearance.show_short_day_dots"), QStringLiteral("pref.showDeficitDots"));
    section->addRow(m_deficitDots);
    section->addRow(
        toggle(QStringLiteral("settings.appearance.show_start_again"), QStringLiteral("pref.showRelogButton")));
}

void AppearanceSettings::buildBreaksSection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.appearance.breaks_and_gaps")));
    section->addRow(toggle(QStringLiteral("settings.appearance.enable_breaks"), QStringLiteral("pref.enableBreaks")));
    section->addRow(
        toggle(QStringLiteral("settings.appearance.suggest_gaps"), QStringLiteral("pref.showGapSuggestions")));
    section->addRow(toggle(QStringLiteral("settings.appearance.show_overlap_warnings"),
                           QStringLiteral("pref.showOverlapWarnings")));
}

void AppearanceSettings::buildEmptyDaySection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.appearance.empty_day")));
    section->addRow(
        m_binder->bind(picker(QStringLiteral("quotes.source"), AppearanceSettingsModel::quoteSourceOptions()),
                       m_model->row(QStringLiteral("pref.quoteSource"))));
    // Starts empty; refresh() fills it and shows it only while the model reports an error.
    m_quotesError = section->addCaption(QString());
    m_quotesError->setObjectName(QStringLiteral("pref.quotes.error"));

    // The location and the button share one row, so they are wrapped in a plain widget. Its
    // margins are zero so that the wrapper adds no indent of its own.
    auto *fileRow = new QWidget;
    auto *layout = new QHBoxLayout(fileRow);
    layout->setContentsMargins(0, 0, 0, 0);
    m_quotesLocation = settingsCaption(QString());
    m_quotesLocation->setObjectName(QStringLiteral("pref.quotes.location"));
    m_quotesLocation->setWordWrap(false);
    m_quotesLocation->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With wrapping off, a long location would otherwise demand its full width and stretch the
    // page. The ignored horizontal policy drops that demand, and the stretch factor below gives
    // the label whatever the button leaves. Text that is cut off can still be read in the tooltip
    // set by refresh().
    m_quotesLocation->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_quotesLocation, 1);
    auto *open = new ThemedButton(localizedText(QStringLiteral("quotes.open_file")), ThemedButtonStyle::bordered());
    open->setObjectName(QStringLiteral("pref.quotes.open"));
    // Opening the file is an action and not a stored value, so the button calls the model directly
    // and bypasses the binder.
    connect(open, &QAbstractButton::clicked, m_model, &AppearanceSettingsModel::openQuotesFile);
    // At the trailing edge also while no location stands before it.
    layout->addWidget(open, 0, Qt::AlignRight);
    m_openQuotes = open;
    section->addRow(fileRow);
    section->addFooter(localizedText(QStringLiteral("settings.appearance.empty_day.description")));
}

void AppearanceSettings::buildTraySection()
{
    SettingsSection *section = addSection(localizedText(QStringLiteral("settings.appearance.menu_bar")));
    section->addRow(m_binder->bind(
        picker(QStringLiteral("settings.appearance.show_time"), AppearanceSettingsModel::trayTimeOptions()),
        m_model->row(QStringLiteral("pref.menuBarTimeDisplay"))));
    section->addRow(m_binder->bind(
        new SettingToggle(localizedText(QStringLiteral("settings.appearance.coloured_menu_item")),
                          localizedText(QStringLiteral("settings.appearance.coloured_menu_item.description")), {}),
        m_model->row(QStringLiteral("pref.coloredMenuBar"))));
    section->addRow(m_binder->bind(
        new SettingToggle(localizedText(QStringLiteral("settings.appearance.custom_menu")),
                          localizedText(QStringLiteral("settings.appearance.custom_menu.description")), {}),
        m_model->row(QStringLiteral("pref.customMenuAppearance"))));
    // Kept because reduced motion overrides this toggle in refresh().
    m_pulse = toggle(QStringLiteral("settings.appearance.pulse_dot"), QStringLiteral("pref.pulseWhenRunning"));
    section->addRow(m_pulse);
    // The wording never changes after this; refresh() only switches the caption's visibility.
    m_pulseNote = section->addCaption(localizedText(QStringLiteral("settings.appearance.reduced_motion")));
    m_pulseNote->setObjectName(QStringLiteral("pref.pulseWhenRunning.note"));
}

// Sets every dependent state anew from the model instead of tracking what changed, so it can run
// at any time after the builders and as often as needed.
void AppearanceSettings::refresh()
{
    m_weekStrip->setEnabled(m_model->accentWeekStripEnabled());
    m_deficitDots->setEnabled(m_model->deficitDotsEnabled());
    m_openQuotes->setEnabled(m_model->openQuotesFileEnabled());

    // An empty optional means there is no error: the caption is then both cleared and hidden, so
    // that no old message stays behind and no blank line takes up room. The location below follows
    // the same pattern.
    const auto error = m_model->quotesErrorLine();
    m_quotesError->setText(error.value_or(QString()));
    m_quotesError->setVisible(error.has_value());
    const auto location = m_model->quotesLocation();
    m_quotesLocation->setText(location.value_or(QString()));
    m_quotesLocation->setToolTip(location.value_or(QString()));
    m_quotesLocation->setVisible(location.has_value());

    const bool reduces = m_model->reducesMotion();
    // An optional holding false differs from an empty one: the first fixes the toggle to off while
    // motion is reduced, the second takes the fixed value away again.
    m_binder->setFixedValue(m_pulse, reduces ? std::optional<QVariant>(false) : std::nullopt);
    // The toggle is locked and the explaining note shown under the same condition, so a disabled
    // toggle never stands there without its reason.
    m_pulse->setEnabled(!reduces);
    m_pulseNote->setVisible(reduces);
}
