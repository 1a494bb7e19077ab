/*
 * Shows a window's start and end in two time fields and reports each edit as a whole window. A
 * changed field sends its minutes through ScheduleWindowEditing together with the current window;
 * edit stores the result, writes it back to both fields and then emits windowEdited. Values set by
 * the program take only the setWindow part of that path, with the fields' signals blocked.
 */
#include "ScheduleWindowEditor.h"

#include "platform/LocalizedText.h"
#include "settings/ScheduleWindowEditing.h"
#include "theme/SettingsTimeValue.h"
#include "time/MinutesOfDay.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/TimeFieldAccessible.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

constexpr int itemSpacing = 8;

QTimeEdit *timeField(const QString &objectName, const QString &accessibleName)
{
    TimeFieldAccessible::install();
    auto *field = new QTimeEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    // Written as every other time of the settings window is.
    field->setDisplayFormat(SettingsTimeValue::displayFormat(QLocale()));
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return field;
}

} // namespace

// The fields are created without a parent and belong to this widget once the layout takes them.
// Each visible label repeats its field's accessible name, so the two cannot differ.
ScheduleWindowEditor::ScheduleWindowEditor(const QString &name, QWidget *parent)
    : QWidget(parent),
      m_from(timeField(name + QStringLiteral(".from"), localizedText(QStringLiteral("settings.nudges.from")))),
      m_to(timeField(name + QStringLiteral(".to"), localizedText(QStringLiteral("settings.nudges.to"))))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    layout->addWidget(new ThemedLabel(m_from->accessibleName(), TextStyle::body, TextLevel::secondary));
    layout->addWidget(m_from);
    layout->addWidget(new ThemedLabel(m_to->accessibleName(), TextStyle::body, TextLevel::secondary));
    layout->addWidget(m_to);
    layout->addStretch();

    connect(m_from, &QTimeEdit::timeChanged, this,
            [this] { edit(ScheduleWindowEditing::withStart(m_window, minutesOfDay(m_from->dateTime()))); });
    connect(m_to, &QTimeEdit::timeChanged, this,
            [this] { edit(ScheduleWindowEditing::withEnd(m_window, minutesOfDay(m_to->dateTime()))); });
    // Fills the fields from the default window. The connections already exist, but setWindow
    // blocks the signals, so nothing is emitted.
    setWindow(m_window);
}

void ScheduleWindowEditor::setWindow(const ScheduleWindow &window)
{
    m_window = window;
    // Both fields are checked, because an edit of one end may yield a window whose other end
    // differs too. A field that already shows its time is left alone.
    for (const auto &[field, minutes] : {std::pair{m_from, window.startMinutes}, std::pair{m_to, window.endMinutes}}) {
        const QTime time = ScheduleWindowEditing::timeForMinutes(minutes);
        if (field->time() != time) {
            // Without the blocker, setTime would emit timeChanged and lead back into edit.
            const QSignalBlocker blocker(field);
            field->setTime(time);
        }
    }
}

void ScheduleWindowEditor::edit(const ScheduleWindow &window)
{
    // Stored before the signal, so a listener that calls window() reads the same value it was
    // handed.
    setWindow(window);
    emit windowEdited(window);
}
