/*
 * Edits the time of day of a moment kept in UTC, shown in local time by a text field with a small
 * stepper beside it. Typing goes from the field's timeChanged to select(); a press on the stepper
 * or an accessible step goes through stepBy(), which also refreshes the field. Both ways end in
 * select(), which stores the moment, emits selectionChanged and announces the new value.
 * setSelection() goes round select(), so a value set by code is shown without a signal or an
 * announcement.
 */
#include "SettingsTimePicker.h"

#include "StepperAccessible.h"
#include "ThemeFonts.h"
#include "ThemeRoot.h"
#include "ThemedLabel.h"
#include "TimeFieldAccessible.h"
#include "theme/SemanticColors.h"
#include "theme/SettingsTimeValue.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

constexpr int rowSpacing = 12;
constexpr double fieldFontSize = 13;
constexpr int stepperWidth = 13;
constexpr int stepperHeight = 22;
constexpr double stepperRadius = 4;
constexpr double chevronHalfWidth = 2.5;
constexpr double chevronHeight = 2;

} // namespace

// Two arrows stacked in a small rounded capsule: the upper half adds a minute, the lower half takes
// one away. Accessible as a spin box whose value is the shown time, with increase and decrease.
class SettingsTimeStepper : public QWidget
{
public:
    // Only keeps the reference, as the picker is still under construction when this runs.
    explicit SettingsTimeStepper(SettingsTimePicker &picker) : m_picker(picker)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(stepperWidth, stepperHeight);
        setCursor(Qt::ArrowCursor);
    }

    void step(int direction) { m_picker.stepBy(direction * SettingsTimeValue::stepMinutes); }
    const SettingsTimePicker &picker() const { return m_picker; }
    QString value() const { return SettingsTimeValue::shortText(m_picker.selection(), QLocale()); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // With a height of 22 the border is 11: a press at 10.9 adds a step, one at 11 takes one
        // away.
        step(event->position().y() < height() / 2.0 ? 1 : -1);
    }

    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        const SemanticColors &colors = SemanticColors::of(scheme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.5);
        // Half a pixel in on each side, the one-pixel border falls on whole pixels and is not cut
        // off at the edge.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme.fieldBorder(scheme), 1));
        painter.setBrush(theme.fieldBackground(scheme));
        painter.drawRoundedRect(capsule, stepperRadius, stepperRadius);
        painter.setPen(QPen(colors.secondaryLabel, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        const double x = capsule.center().x();
        for (const int direction : {1, -1}) {
            // The capsule is 21 high with its centre at 11, so the offset is 5.25 + 1 = 6.25. The
            // upper tip lies at 4.75 with its ends at 6.75, and the lower tip at 17.25 with its
            // ends at 15.25.
            const double tip = capsule.center().y() - direction * (capsule.height() / 4 + chevronHeight / 2);
            QPainterPath chevron;
            chevron.moveTo(x - chevronHalfWidth, tip + direction * chevronHeight);
            chevron.lineTo(x, tip);
            chevron.lineTo(x + chevronHalfWidth, tip + direction * chevronHeight);
            painter.drawPath(chevron);
        }
    }

private:
    SettingsTimePicker &m_picker;
};

namespace {

class TimeStepperAccessible : public StepperAccessible
{
public:
    explicit TimeStepperAccessible(SettingsTimeStepper *stepper) : StepperAccessible(stepper) {}

protected:
    // The time as the clock reads it (8.30 beside "8:30 AM"), within the day.
    AdjustableValue value() const override
    {
        const QTime time = stepper()->picker().selection().toLocalTime().time();
        // Minutes since midnight go in: 8:30 is 510, and the upper bound is 1439, which is 23:59.
        return {clockNumber(time.hour() * 60 + time.minute()), 0, clockNumber(24 * 60 - 1), clockStep,
                stepper()->value()};
    }
    void step(int direction) override { stepper()->step(direction); }

private:
    SettingsTimeStepper *stepper() const { return static_cast<SettingsTimeStepper *>(widget()); }
};

QAccessibleInterface *stepperAccessible(const QString &, QObject *object)
{
    // The stepper declares no Q_OBJECT, so its meta-object carries QWidget's class name and only
    // the cast can tell it apart. Null leaves other objects to the other factories.
    if (auto *stepper = dynamic_cast<SettingsTimeStepper *>(object))
        return new TimeStepperAccessible(stepper);
    return nullptr;
}

QTimeEdit *newTimeField()
{
    // Before the field exists, so its first accessible interface is already the right one.
    TimeFieldAccessible::install();
    return new QTimeEdit;
}

} // namespace

SettingsTimePicker::SettingsTimePicker(const QString &title, const QString &identifier, QWidget *parent)
    : QWidget(parent),
      m_title(new ThemedLabel(title, TextStyle::body)),
      m_field(newTimeField()),
      m_stepper(new SettingsTimeStepper(*this))
{
    // Runs once per process, however many pickers are made, and before the stepper is named below,
    // since naming a widget can already create its interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stepperAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    m_field->setObjectName(identifier);
    m_field->setAccessibleName(title);
    m_field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_field->setFrame(false);
    m_field->setDisplayFormat(SettingsTimeValue::displayFormat(QLocale()));
    m_field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_stepper->setObjectName(identifier + QStringLiteral(".stepper"));
    m_stepper->setAccessibleName(title);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addWidget(m_field);
    layout->addWidget(m_stepper);

    connect(m_field, &QTimeEdit::timeChanged, this, [this](QTime time) {
        // An empty result leaves the selection as it was. The field is not refreshed here, so the
        // text is not rewritten while the user types.
        if (const auto typed = SettingsTimeValue::withTime(m_selection, time))
            select(*typed);
    });
    applyTheme();
}

void SettingsTimePicker::setSelection(const QDateTime &selection)
{
    m_selection = selection.toUTC();
    showSelection();
}

void SettingsTimePicker::stepBy(int minutes)
{
    if (const auto stepped = SettingsTimeValue::stepped(m_selection, minutes)) {
        select(*stepped);
        // Reads m_selection again, so if a listener set another time during the signal, that one
        // is shown.
        showSelection();
    }
}

void SettingsTimePicker::select(const QDateTime &selection)
{
    // Compares moments, so the same time entered again emits and announces nothing.
    if (selection == m_selection)
        return;
    // Read before the assignment, because the stepper takes its text from m_selection.
    const QString before = m_stepper->value();
    m_selection = selection;
    emit selectionChanged(m_selection);
    StepperAccessible::announce(m_stepper, before, m_stepper->value());
}

void SettingsTimePicker::showSelection()
{
    const QTime local = m_selection.toLocalTime().time();
    const QTime shown = m_field->time();
    // Seconds do not count: a selection of 8:30:45 leaves a field at 8:30 untouched.
    if (shown.hour() == local.hour() && shown.minute() == local.minute())
        return;
    // Without this the field would report the new time as if typed, and it would go through
    // select() a second time.
    const QSignalBlocker blocker(m_field);
    m_field->setTime(QTime(local.hour(), local.minute()));
}

bool SettingsTimePicker::event(QEvent *event)
{
    // The field holds copies of the theme's font and colours, which have to be set again when the
    // theme changes.
    if (event->type() == themeChangeEvent())
        applyTheme();
    return QWidget::event(event);
}

void SettingsTimePicker::applyTheme()
{
    const Theme theme = themeOf(this);
    m_field->setFont(ThemeFonts::toQFont(theme.controlFont(true, true, true, fieldFontSize, FontWeight::regular)));
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    QPalette palette;
    // The same colour in both groups keeps the text from changing when the window loses
    // activation.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, colors.secondaryLabel);
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.tertiaryLabel);
    // Drawn without a background of its own.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
}
