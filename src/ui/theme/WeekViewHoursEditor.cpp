/*
 * Keeps two hour pickers in step with the stored week view hours. A choice goes through the model
 * into the preferences, whose change signal runs refresh, so the pickers are filled from stored
 * values, not from each other.
 */
#include "WeekViewHoursEditor.h"

#include "ThemedPicker.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "theme/WeekViewHoursEditorModel.h"

#include <QVBoxLayout>

WeekViewHoursEditor::WeekViewHoursEditor(Preferences &prefs, QWidget *parent)
    : QWidget(parent),
      m_prefs(prefs),
      m_start(new ThemedPicker(localizedText(QStringLiteral("week.timeline.start_hour")), this)),
      m_end(new ThemedPicker(localizedText(QStringLiteral("week.timeline.end_hour")), this))
{
    m_start->setObjectName(QStringLiteral("pref.weekViewStartHour"));
    m_end->setObjectName(QStringLiteral("pref.weekViewEndHour"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_start);
    layout->addWidget(m_end);

    // Starts from the hours stored at the time of the choice, so the model combines the new start
    // with the current end.
    connect(m_start, &ThemedPicker::chosen, this, [this](const QVariant &hour) {
        m_prefs.setWeekViewHours(WeekViewHoursEditorModel(m_prefs.weekViewHours()).withStart(hour.toInt()));
    });
    connect(m_end, &ThemedPicker::chosen, this, [this](const QVariant &hour) {
        m_prefs.setWeekViewHours(WeekViewHoursEditorModel(m_prefs.weekViewHours()).withEnd(hour.toInt()));
    });
    connect(&m_prefs, &Preferences::weekViewHoursChanged, this, &WeekViewHoursEditor::refresh);
    refresh();
}

void WeekViewHoursEditor::refresh()
{
    const WeekViewHoursEditorModel model(m_prefs.weekViewHours());
    // Both lists are rebuilt each time, since a change to one hour may alter the choices for the
    // other.
    m_start->setOptions(model.startOptions());
    m_start->setSelection(model.hours().start);
    m_end->setOptions(model.endOptions());
    m_end->setSelection(model.hours().end);
}
