/*
 * Draws two chevrons in a capsule and turns clicks, the Up and Down keys and accessibility actions
 * into one signal, stepped, carrying +1 or -1 and the held modifiers. No input changes the value
 * here: the receiver works out the new one and hands it back through setValue, which keeps it for
 * the accessible interface and announces its text. Painting does not read the value, so setValue
 * asks for no repaint.
 */
#include "SettingsStepper.h"

#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/StepperAccessible.h"
#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int stepperWidth = 15;
constexpr int stepperHeight = 24;
constexpr double radius = 5;
constexpr double chevronHalfWidth = 3;
constexpr double chevronHeight = 2.5;

class SettingsStepperAccessible : public StepperAccessible
{
public:
    explicit SettingsStepperAccessible(SettingsStepper *stepper) : StepperAccessible(stepper) {}

protected:
    AdjustableValue value() const override { return stepper()->value(); }
    // An accessibility action brings no input event with it, so the modifiers are asked from the
    // platform at this moment.
    void step(int direction) override { emit stepper()->stepped(direction, QGuiApplication::queryKeyboardModifiers()); }

private:
    SettingsStepper *stepper() const { return static_cast<SettingsStepper *>(widget()); }
};

// Qt offers every object that needs an interface to each factory, so anything but a stepper has to
// give null here, which leaves it to the others.
QAccessibleInterface *stepperAccessible(const QString &, QObject *object)
{
    if (auto *stepper = qobject_cast<SettingsStepper *>(object))
        return new SettingsStepperAccessible(stepper);
    return nullptr;
}

} // namespace

SettingsStepper::SettingsStepper(QWidget *parent) : QWidget(parent)
{
    // The initialiser of a static local runs once, so the factory is installed with the first
    // stepper and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stepperAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void SettingsStepper::setValue(const AdjustableValue &value)
{
    // An equal value ends here, so setting the same one again announces nothing.
    if (value == m_value)
        return;
    const QString before = m_value.text;
    m_value = value;
    StepperAccessible::announce(this, before, value.text);
}

QSize SettingsStepper::sizeHint() const
{
    return {stepperWidth, stepperHeight};
}

void SettingsStepper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The exact middle counts as the lower half: at a height of 24, y = 11.9 steps up and y = 12
    // steps down. A modifier counts when either the event or the platform reports it.
    emit stepped(event->position().y() < height() / 2.0 ? 1 : -1,
                 event->modifiers() | QGuiApplication::queryKeyboardModifiers());
}

void SettingsStepper::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() | QGuiApplication::queryKeyboardModifiers();
    if (event->key() == Qt::Key_Up)
        emit stepped(1, modifiers);
    else if (event->key() == Qt::Key_Down)
        emit stepped(-1, modifiers);
    else
        QWidget::keyPressEvent(event);
}

void SettingsStepper::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SettingsStepper::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SettingsStepper::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const SemanticColors &colors = SemanticColors::of(scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.fieldBorder(scheme), 1));
    painter.setBrush(theme.fieldBackground(scheme));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(QPen(colors.secondaryLabel, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double x = capsule.center().x();
    for (const int direction : {1, -1}) {
        // Centres each chevron in its half. At 15 by 24 the capsule is 23 high around y = 12, so
        // the offset is 5.75 + 1.25 = 7: the upper tip lies at 5 with its feet at 7.5, the lower
        // tip at 19 with its feet at 16.5.
        const double tip = capsule.center().y() - direction * (capsule.height() / 4 + chevronHeight / 2);
        QPainterPath chevron;
        chevron.moveTo(x - chevronHalfWidth, tip + direction * chevronHeight);
        chevron.lineTo(x, tip);
        chevron.lineTo(x + chevronHalfWidth, tip + direction * chevronHeight);
        painter.drawPath(chevron);
    }
    if (FocusRing::isShown(*this))
        FocusRing::paintInField(painter, *this, radius);
}
