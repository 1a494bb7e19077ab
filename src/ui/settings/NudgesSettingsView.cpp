/*
 * Lays out the nudge preferences as a form whose controls write to Preferences and whose visible
 * parts follow it. The switch and the two pickers are tied to their preferences through the
 * binder, while the two schedule editors are wired by hand: an edit goes to a setter, and the
 * preference's change signal leads to refresh(), which gives the editor the stored value again.
 * What is shown is decided by the model; refresh() only applies it, once at the end of
 * construction and then on each signal connected to it.
 */
#include "NudgesSettingsView.h"

#include "ScheduleWindowEditor.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"
#include "SettingsSection.h"
#include "WeeklyScheduleEditor.h"
#include "core/GoalStatusColors.h"
#include "core/NudgeAuthorizing.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "settings/SettingRow.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int warningSpacing = 8;
constexpr int warningMargin = 4;
constexpr double warningSymbolSide = 13;

QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

} // namespace

NudgesSettingsView::NudgesSettingsView(Preferences &prefs, NudgeAuthorizing *authorizing, QWidget *parent)
    : QWidget(parent),
      m_prefs(prefs),
      m_model(prefs, authorizing),
      m_binder(new SettingsBinder(this)),
      m_warning(new QWidget),
      m_hoursEditor(new ScheduleWindowEditor(QStringLiteral("nudges.hours"))),
      m_weeklyEditor(new WeeklyScheduleEditor)
{
    setObjectName(QStringLiteral("settings.nudges"));
    auto *form = new SettingsForm;

    SettingsSection *main = form->addSection(text("settings.tab.nudges"));
    // Getter, setter and change signal go to the binder together, so the switch's value needs no
    // connection here. nudgesEnabledChanged is connected again further down, but only for what is
    // shown or hidden.
    main->addRow(m_binder->bind(new QCheckBox(text("settings.nudges.enabled")),
                                settingRow(QStringLiteral("pref.nudgesEnabled"), prefs, &Preferences::nudgesEnabled,
                                           &Preferences::setNudgesEnabled, &Preferences::nudgesEnabledChanged)));
    m_warning->setObjectName(QStringLiteral("nudges.permissionWarning"));
    const QString denied = NudgesSettingsModel::permissionDeniedText();
    // The row as a whole carries the sentence for assistive technology, since the widget itself
    // has no text.
    m_warning->setAccessibleName(denied);
    auto *warning = new QHBoxLayout(m_warning);
    warning->setContentsMargins(0, warningMargin, 0, warningMargin);
    warning->setSpacing(warningSpacing);
    auto *symbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), warningSymbolSide);
    symbol->setColor(GoalStatusColors::orange());
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    warning->addWidget(symbol, 0, Qt::AlignTop);
    auto *label = new ThemedLabel(denied, TextStyle::caption);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    warning->addWidget(label, 1);
    main->addToRow(m_warning);
    main->addFooter(NudgesSettingsModel::descriptionText());

    m_timing = form->addSection(text("settings.nudges.timing"));
    auto *cadence = new ThemedPicker(text("settings.nudges.cadence"));
    cadence->setOptions(NudgesSettingsModel::cadenceOptions());
    m_timing->addRow(
        m_binder->bind(cadence, settingRow(QStringLiteral("pref.nudgeCadence"), prefs, &Preferences::nudgeCadence,
                                           &Preferences::setNudgeCadence, &Preferences::nudgeCadenceChanged)));
    auto *mode = new ThemedPicker(text("settings.nudges.schedule"));
    mode->setOptions(NudgesSettingsModel::scheduleModeOptions());
    m_timing->addRow(m_binder->bind(
        mode, settingRow(QStringLiteral("pref.nudgeScheduleMode"), prefs, &Preferences::nudgeScheduleMode,
                         &Preferences::setNudgeScheduleMode, &Preferences::nudgeScheduleModeChanged)));

    m_weekly = form->addSection(text("settings.nudges.weekly_schedule"));
    m_weekly->addRow(m_weeklyEditor);
    m_hours = form->addSection(text("settings.nudges.hours"));
    m_hours->addRow(m_hoursEditor);
    m_hours->addFooter(text("settings.nudges.goal_workdays.description"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Each editor hands over its complete value, so one edit replaces the whole stored window or
    // schedule.
    connect(m_hoursEditor, &ScheduleWindowEditor::windowEdited, this,
            [this](const ScheduleWindow &window) { m_prefs.setNudgeGlobalWindow(window); });
    connect(m_weeklyEditor, &WeeklyScheduleEditor::scheduleEdited, this,
            [this](const WeeklySchedule &schedule) { m_prefs.setNudgeCustomSchedule(schedule); });
    // The braced list compiles only while its signals share one member pointer type; a signal with
    // other parameters needs a connect of its own. The cadence is absent because refresh() sets no
    // control from it.
    for (const auto signal : {&Preferences::nudgesEnabledChanged, &Preferences::nudgeScheduleModeChanged,
                              &Preferences::nudgeGlobalWindowChanged, &Preferences::nudgeCustomScheduleChanged})
        connect(&m_prefs, signal, this, &NudgesSettingsView::refresh);
    // Without an authorizer there is no status to follow, and the warning is looked at again only
    // when one of the preferences above changes.
    if (authorizing)
        connect(authorizing, &NudgeAuthorizing::authorizationStatusChanged, this, &NudgesSettingsView::refresh);
    // Has to come last: the three section pointers are null until the form above is built, and
    // refresh() uses them unchecked.
    refresh();
}

// hours() gives a single value, so at most one of the two schedule sections is visible, and a
// value other than these two hides both. The editors are filled even while hidden, so they already
// hold the stored value when their section appears. An edit can lead back here while the editor is
// still emitting its signal.
void NudgesSettingsView::refresh()
{
    m_warning->setVisible(m_model.showsPermissionWarning());
    m_timing->setVisible(m_model.showsTiming());
    const auto hours = m_model.hours();
    m_hours->setVisible(hours == NudgesSettingsModel::Hours::goalWorkdays);
    m_weekly->setVisible(hours == NudgesSettingsModel::Hours::weeklySchedule);
    m_hoursEditor->setWindow(m_prefs.nudgeGlobalWindow());
    m_weeklyEditor->setSchedule(m_prefs.nudgeCustomSchedule());
}

void NudgesSettingsView::showEvent(QShowEvent *event)
{
    // Runs at every show, not just the first, so the model hears each time the tab comes back into
    // view.
    m_model.appeared();
    QWidget::showEvent(event);
}
