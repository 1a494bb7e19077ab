/*
 * Backs the appearance settings by binding named controls to preferences and by working out what
 * the rest of the tab depends on. A control asks for its row by object name and then reads and
 * writes the preference through it. Disabled states and the quotes' texts are computed from the
 * model, the preferences and the quotes service at each call, and the changed signal tells the
 * view to ask again. Opening the quotes file reports a failure through the model.
 */
#include "AppearanceSettingsModel.h"

#include "core/AppModel.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "quotes/QuoteFileService.h"

#include <QDir>

namespace {

// Builds one option per enum case, in the order of allCases. The text key is the prefix plus the
// case's raw value, so a new case needs a text under that key: with the raw value "small", the
// prefix "appearance.row_spacing." leads to "appearance.row_spacing.small".
template <typename E>
ThemedPickerOptions optionsWithPrefix(const QString &prefix)
{
    QList<ThemedPickerOption> options;
    for (E value : allCases<E>())
        options.append({QVariant::fromValue(value), localizedText(prefix + rawValue(value))});
    return ThemedPickerOptions(options);
}

} // namespace

// The model is kept by reference and the quotes service by bare pointer; neither is owned, so both
// must outlive the calls made here.
AppearanceSettingsModel::AppearanceSettingsModel(AppModel &model, QuoteFileService *quotes, QString homePath,
                                                 QObject *parent)
    : QObject(parent), m_model(model), m_quotes(quotes), m_homePath(std::move(homePath))
{
    // Only the preferences that feed a disabled state or the quotes' error line are forwarded. The
    // rows are given their own change signals, so a new computed state that reads another
    // preference needs its own connection here.
    Preferences &prefs = model.prefs();
    connect(&prefs, &Preferences::accentHeaderChanged, this, &AppearanceSettingsModel::changed);
    connect(&prefs, &Preferences::goalModeChanged, this, &AppearanceSettingsModel::changed);
    connect(&prefs, &Preferences::quoteSourceChanged, this, &AppearanceSettingsModel::changed);
    connect(&model, &AppModel::systemReducesMotionChanged, this, &AppearanceSettingsModel::changed);
    if (m_quotes) {
        connect(m_quotes, &QuoteFileService::supplementalErrorChanged, this, &AppearanceSettingsModel::changed);
        connect(m_quotes, &QuoteFileService::supplementalQuotesChanged, this, &AppearanceSettingsModel::changed);
    }
}

AppearanceSettingsModel::AppearanceSettingsModel(AppModel &model, QuoteFileService *quotes, QObject *parent)
    : AppearanceSettingsModel(model, quotes, QDir::homePath(), parent)
{
}

SettingRow AppearanceSettingsModel::row(const QString &objectName) const
{
    Preferences &p = m_model.prefs();
    using P = Preferences;
    // The whole list is built anew at each call. The object name is the lookup key, so it must be
    // unique: the first match wins.
    const QList<SettingRow> rows{
        settingRow(QStringLiteral("pref.accentHeader"), p, &P::accentHeader, &P::setAccentHeader,
                   &P::accentHeaderChanged),
        settingRow(QStringLiteral("pref.accentWeekStrip"), p, &P::accentWeekStrip, &P::setAccentWeekStrip,
                   &P::accentWeekStripChanged),
        settingRow(QStringLiteral("pref.showDayInHeader"), p, &P::showDayInHeader, &P::setShowDayInHeader,
                   &P::showDayInHeaderChanged),
        settingRow(QStringLiteral("pref.listTextSize"), p, &P::listTextSize, &P::setListTextSize,
                   &P::listTextSizeChanged),
        settingRow(QStringLiteral("pref.rowSpacing"), p, &P::rowSpacing, &P::setRowSpacing, &P::rowSpacingChanged),
        settingRow(QStringLiteral("pref.compactRows"), p, &P::compactRows, &P::setCompactRows, &P::compactRowsChanged),
        settingRow(QStringLiteral("pref.showProjectColors"), p, &P::showProjectColors, &P::setShowProjectColors,
                   &P::showProjectColorsChanged),
        settingRow(QStringLiteral("pref.showDeficitDots"), p, &P::showDeficitDots, &P::setShowDeficitDots,
                   &P::showDeficitDotsChanged),
        settingRow(QStringLiteral("pref.showRelogButton"), p, &P::showRelogButton, &P::setShowRelogButton,
                   &P::showRelogButtonChanged),
        settingRow(QStringLiteral("pref.enableBreaks"), p, &P::enableBreaks, &P::setEnableBreaks,
                   &P::enableBreaksChanged),
        settingRow(QStringLiteral("pref.showGapSuggestions"), p, &P::showGapSuggestions, &P::setShowGapSuggestions,
                   &P::showGapSuggestionsChanged),
        settingRow(QStringLiteral("pref.showOverlapWarnings"), p, &P::showOverlapWarnings, &P::setShowOverlapWarnings,
                   &P::showOverlapWarningsChanged),
        settingRow(QStringLiteral("pref.quoteSource"), p, &P::quoteSource, &P::setQuoteSource, &P::quoteSourceChanged),
        settingRow(QStringLiteral("pref.menuBarTimeDisplay"), p, &P::menuBarTimeDisplay, &P::setMenuBarTimeDisplay,
                   &P::menuBarTimeDisplayChanged),
        settingRow(QStringLiteral("pref.coloredMenuBar"), p, &P::coloredMenuBar, &P::setColoredMenuBar,
                   &P::coloredMenuBarChanged),
        settingRow(QStringLiteral("pref.customMenuAppearance"), p, &P::customMenuAppearance,
                   &P::setCustomMenuAppearance, &P::customMenuAppearanceChanged),
        settingRow(QStringLiteral("pref.pulseWhenRunning"), p, &P::pulseWhenRunning, &P::setPulseWhenRunning,
                   &P::pulseWhenRunningChanged),
    };
    for (const SettingRow &row : rows) {
        if (row.objectName == objectName)
            return row;
    }
    // Stops a debug build on a misspelt name; where asserts are compiled out, the caller gets an
    // empty row.
    Q_ASSERT_X(false, "AppearanceSettingsModel::row", "no such row");
    return {};
}

ThemedPickerOptions AppearanceSettingsModel::listTextSizeOptions()
{
    return optionsWithPrefix<ListTextSize>(QStringLiteral("appearance.list_text_size."));
}

ThemedPickerOptions AppearanceSettingsModel::rowSpacingOptions()
{
    return optionsWithPrefix<RowSpacing>(QStringLiteral("appearance.row_spacing."));
}

ThemedPickerOptions AppearanceSettingsModel::quoteSourceOptions()
{
    return optionsWithPrefix<QuoteSource>(QStringLiteral("quotes.source."));
}

ThemedPickerOptions AppearanceSettingsModel::trayTimeOptions()
{
    // Written out case by case, so order and text keys are fixed here, and a new enum case does
    // not show up until it is added.
    return ThemedPickerOptions({
        {QVariant::fromValue(MenuBarTimeDisplay::none), localizedText(QStringLiteral("appearance.menu_bar_time.none"))},
        {QVariant::fromValue(MenuBarTimeDisplay::total),
         localizedText(QStringLiteral("appearance.menu_bar_time.total"))},
        {QVariant::fromValue(MenuBarTimeDisplay::currentActivity),
         localizedText(QStringLiteral("appearance.menu_bar_time.current_activity"))},
    });
}

bool AppearanceSettingsModel::accentWeekStripEnabled() const
{
    // The week strip's accent can be switched only while the header's accent is on.
    return m_model.prefs().accentHeader();
}

bool AppearanceSettingsModel::deficitDotsEnabled() const
{
    // Without a goal there is no deficit that a dot could mark.
    return m_model.prefs().goalMode() != GoalMode::none;
}

bool AppearanceSettingsModel::openQuotesFileEnabled() const
{
    // False both without a quotes service and when the service has no file path.
    return m_quotes && m_quotes->filePath().has_value();
}

bool AppearanceSettingsModel::reducesMotion() const
{
    return m_model.systemReducesMotion();
}

std::optional<QString> AppearanceSettingsModel::quotesErrorLine() const
{
    if (!m_quotes)
        return std::nullopt;
    // Read at each call, so a change of source can make an error appear or vanish; that is why
    // quoteSourceChanged is forwarded in the constructor.
    const bool ignoringBundled = m_model.prefs().quoteSource() == QuoteSource::supplemental;
    const auto error = m_quotes->currentError(ignoringBundled);
    if (!error)
        return std::nullopt;
    return localizedText(QStringLiteral("quotes.error.title")) + QLatin1Char(' ') + *error;
}

std::optional<QString> AppearanceSettingsModel::quotesLocation() const
{
    if (!m_quotes || !m_quotes->filePath())
        return std::nullopt;
    return abbreviatedPath(*m_quotes->filePath(), m_homePath);
}

QString AppearanceSettingsModel::abbreviatedPath(const QString &path, const QString &homePath)
{
    // Only the home folder itself, at the start: "/home/al" must not shorten "/home/alice/…".
    if (homePath.isEmpty())
        return path;
    // The slash ends the match at a folder boundary and is not doubled if already there. Homes
    // "/home/al" and "/home/al/" both give the prefix "/home/al/", and "/home/al/quotes.txt"
    // becomes "~/quotes.txt".
    const QString prefix = homePath.endsWith(QLatin1Char('/')) ? homePath : homePath + QLatin1Char('/');
    if (path.startsWith(prefix))
        return QStringLiteral("~/") + path.mid(prefix.size());
    // The home folder written without a final slash also ends up here and is returned in full.
    return path;
}

void AppearanceSettingsModel::openQuotesFile()
{
    // Returns silently, with no error message, as there is nothing to open or a test run must not
    // start an editor.
    if (!m_quotes || isRunningUnitTests(m_model.launch()))
        return;
    try {
        m_quotes->openSupplementalFile();
    } catch (const AppError &error) {
        // Only an AppError becomes a message, its own text filled into the translated sentence;
        // any other exception passes on to the caller.
        m_model.setErrorMessage(
            localizedText(QStringLiteral("quotes.error.open_detail"), {error.localizedDescription()}));
    }
}
