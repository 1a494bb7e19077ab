/*
 * Adds the reminder's rows to a section owned by someone else and keeps them in step with the
 * preferences and the notification permission. The switch is tied to its preference by the binder,
 * while the time picker and the button go through ReminderControlsModel. Changes to the
 * preferences or the permission end in refresh(), which asks the model which rows to show. The
 * object is no widget itself, so it learns through an event filter on the switch that the rows
 * have come into view.
 */
#include "InactivityReminderControls.h"

#include "SettingsBinder.h"
#include "SettingsSection.h"
#include "core/ReminderAuthorizing.h"
#include "platform/LocalizedText.h"
#include "prefs/InactivityReminderPreferences.h"
#include "settings/SettingRow.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>

namespace {

using Row = ReminderControlsModel::Row;

constexpr int warningSpacing = 6;
constexpr double warningSymbolSide = 13;

} // namespace

InactivityReminderControls::InactivityReminderControls(InactivityReminderPreferences &reminder,
                                                       ReminderAuthorizing *authorizing, SettingsBinder &binder,
                                                       SettingsSection &section, QObject *parent)
    : QObject(parent),
      m_reminder(reminder),
      m_model(reminder, authorizing),
      m_switch(new QCheckBox(localizedText(QStringLiteral("settings.reminder.enabled")))),
      m_time(new SettingsTimePicker(localizedText(QStringLiteral("settings.reminder.time")),
                                    QStringLiteral("pref.inactivityReminderTime"))),
      m_allow(
          new ThemedButton(localizedText(QStringLiteral("settings.reminder.allow")), ThemedButtonStyle::bordered())),
      m_warning(new QWidget)
{
    // The binder gets the getter, the setter and the change signal, so this class needs no handler
    // for the switch. refresh() leaves the switch visible, because it is the way to turn the
    // reminder back on.
    section.addRow(binder.bind(m_switch, settingRow(QStringLiteral("pref.inactivityReminderEnabled"), reminder,
                                                    &InactivityReminderPreferences::enabled,
                                                    &InactivityReminderPreferences::setEnabled,
                                                    &InactivityReminderPreferences::enabledChanged)));
    section.addRow(m_time);
    m_allow->setObjectName(QStringLiteral("settings.reminder.allow"));
    section.addRow(m_allow);

    // No button to a settings page: desktops have no common one for notifications.
    m_warning->setObjectName(QStringLiteral("reminder.permissionWarning"));
    const QString denied = ReminderControlsModel::deniedText();
    // The wrapper carries the warning's text as its accessible name, so the symbol and the label
    // can be announced as one message.
    m_warning->setAccessibleName(denied);
    auto *warning = new QHBoxLayout(m_warning);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(warningSpacing);
    warning->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), warningSymbolSide), 0, Qt::AlignTop);
    auto *label = new ThemedLabel(denied, TextStyle::caption);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    warning->addWidget(label, 1);
    section.addRow(m_warning);

    // The filter has to sit on the switch, as this QObject receives no show events of its own.
    m_switch->installEventFilter(this);
    connect(m_time, &SettingsTimePicker::selectionChanged, this,
            [this](const QDateTime &selection) { m_model.setTime(selection); });
    connect(m_allow, &QAbstractButton::clicked, this, [this] { m_model.allow(); });
    // A profile change matters as much as a change of value, since another profile can bring a
    // different switch state and time.
    connect(&reminder, &InactivityReminderPreferences::enabledChanged, this, &InactivityReminderControls::refresh);
    connect(&reminder, &InactivityReminderPreferences::minutesChanged, this, &InactivityReminderControls::refresh);
    connect(&reminder, &InactivityReminderPreferences::profileIDChanged, this, &InactivityReminderControls::refresh);
    // The authorizer may be null. The controls then work without permission updates, and
    // connecting to a null sender would just log a warning.
    if (authorizing)
        connect(authorizing, &ReminderAuthorizing::authorizationChanged, this, &InactivityReminderControls::refresh);
    refresh();
}

// Watches without consuming: the event goes on to the base implementation, which returns false, so
// the switch still handles its own show event.
bool InactivityReminderControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_switch && event->type() == QEvent::Show)
        m_model.appeared();
    return QObject::eventFilter(watched, event);
}

// Visibility is recomputed for each row from one list, so the button and the warning can't be left
// over from an earlier permission state. The time is set even while the picker is hidden, which
// means it is already right when the row appears.
void InactivityReminderControls::refresh()
{
    const QList<Row> rows = m_model.rows();
    m_time->setVisible(rows.contains(Row::timePicker));
    m_allow->setVisible(rows.contains(Row::allowButton));
    m_warning->setVisible(rows.contains(Row::deniedWarning));
    m_time->setSelection(m_model.time());
}
