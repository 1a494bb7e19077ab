/*
 * Edits a weekly schedule through one switch and one time editor per weekday. A change in either
 * makes a new schedule from m_schedule, and edit shows it through setSchedule and then reports it.
 * The widgets are only a view: m_schedule is what each edit starts from.
 */
#include "WeeklyScheduleEditor.h"

#include "ScheduleWindowEditor.h"
#include "settings/ScheduleWindowEditing.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int daySpacing = 8;
constexpr int editorIndent = 20;

// A day with no entry is off, which is told by nullopt. If a weekday appeared twice, its first
// entry would count.
std::optional<ScheduleWindow> windowOf(const WeeklySchedule &schedule, int weekday)
{
    for (const auto &day : schedule.days) {
        if (day.weekday == weekday)
            return day.window;
    }
    return std::nullopt;
}

} // namespace

WeeklyScheduleEditor::WeeklyScheduleEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(daySpacing);
    for (const auto &row : ScheduleWindowEditing::weekdayRows()) {
        const QString name = QStringLiteral("nudges.weekday.%1").arg(row.weekday);
        Day day{row.weekday, new QCheckBox(row.name), new ScheduleWindowEditor(name)};
        day.toggle->setObjectName(name);
        day.editor->setContentsMargins(editorIndent, 0, 0, 0);
        layout->addWidget(day.toggle);
        layout->addWidget(day.editor);
        connect(day.toggle, &QCheckBox::toggled, this, [this, weekday = row.weekday](bool on) {
            // m_schedule is read at the time of the click, so the change builds on the latest
            // schedule, not on the one shown when the row was made.
            edit(ScheduleWindowEditing::withDayEnabled(m_schedule, weekday, on));
        });
        connect(day.editor, &ScheduleWindowEditor::windowEdited, this,
                [this, weekday = row.weekday](const ScheduleWindow &window) {
                    edit(ScheduleWindowEditing::withDayWindow(m_schedule, weekday, window));
                });
        m_days << day;
    }
    // Brings the switches and editors in line with the default schedule before a caller sets one.
    setSchedule(m_schedule);
}

QCheckBox *WeeklyScheduleEditor::daySwitch(int weekday) const
{
    for (const Day &day : m_days) {
        if (day.weekday == weekday)
            return day.toggle;
    }
    return nullptr;
}

ScheduleWindowEditor *WeeklyScheduleEditor::dayEditor(int weekday) const
{
    for (const Day &day : m_days) {
        if (day.weekday == weekday)
            return day.editor;
    }
    return nullptr;
}

void WeeklyScheduleEditor::setSchedule(const WeeklySchedule &schedule)
{
    m_schedule = schedule;
    for (const Day &day : m_days) {
        const auto window = windowOf(schedule, day.weekday);
        // Without the blocker, setChecked would emit toggled and run edit, so merely showing a
        // schedule would report it as a change. The editor is not blocked: setSchedule stays quiet
        // only as long as setWindow doesn't emit windowEdited.
        const QSignalBlocker blocker(day.toggle);
        day.toggle->setChecked(window.has_value());
        day.editor->setVisible(window.has_value());
        if (window)
            day.editor->setWindow(*window);
    }
}

void WeeklyScheduleEditor::edit(const WeeklySchedule &schedule)
{
    // Stored before the signal goes out, so a listener that calls schedule() gets the new one.
    setSchedule(schedule);
    emit scheduleEdited(schedule);
}
