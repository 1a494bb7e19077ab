/*
 * Turns clicks, Up and Down keys and accessibility actions into a single stepped signal, without
 * changing the value itself. Whoever listens works out the new value and hands it back through
 * setValue, and marks the ends of the range through setStepEnabled. The enabled state of the
 * arrows is therefore the only range limit kept here, and all three input routes respect it.
 */
#include "HoursStepper.h"

#include "theme/SemanticColors.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/StepperAccessible.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int arrowWidth = 22;
constexpr int arrowHeight = 14;
constexpr double radius = 5;

class HoursStepperAccessible : public StepperAccessible
{
public:
    explicit HoursStepperAccessible(HoursStepper *stepper) : StepperAccessible(stepper) {}

protected:
    AdjustableValue value() const override { return owner()->value(); }
    // Through the arrow, which is disabled at the end of the range.
    void step(int direction) override { owner()->arrow(direction > 0)->click(); }

private:
    HoursStepper *owner() const { return static_cast<HoursStepper *>(object()); }
};

// Qt may ask this factory about objects of other classes too; returning null for those leaves them
// to the remaining factories.
QAccessibleInterface *hoursStepperAccessible(const QString &, QObject *object)
{
    auto *stepper = qobject_cast<HoursStepper *>(object);
    return stepper ? new HoursStepperAccessible(stepper) : nullptr;
}

ThemedButton *arrowButton(const QString &symbol)
{
    auto *button = new ThemedButton(ThemedButtonStyle::plain(radius));
    button->setSymbol(symbol);
    // Keeps the focus on the stepper itself, whose keyPressEvent does the stepping, so the arrows
    // add no Tab stops of their own.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(arrowWidth, arrowHeight);
    return button;
}

} // namespace

HoursStepper::HoursStepper(QWidget *parent)
    : QWidget(parent),
      m_up(arrowButton(QStringLiteral("chevron.up"))),
      m_down(arrowButton(QStringLiteral("chevron.down")))
{
    // The static's initialiser runs once per process, when the first stepper is built, so later
    // steppers do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hoursStepperAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QAbstractButton::clicked, this, [this] { emit stepped(true); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { emit stepped(false); });
}

void HoursStepper::setValue(const AdjustableValue &value)
{
    // An unchanged value returns early, so a row that refreshes often does not cause repeated
    // announcements.
    if (value == m_value)
        return;
    // The old text is saved before the assignment because the announcement takes both, and the new
    // value is in place by the time assistive technologies are told.
    const QString before = m_value.text;
    m_value = value;
    StepperAccessible::announce(this, before, value.text);
}

void HoursStepper::setStepEnabled(bool up, bool enabled)
{
    arrow(up)->setEnabled(enabled);
}

void HoursStepper::keyPressEvent(QKeyEvent *event)
{
    // The key is consumed even when its arrow is disabled: at the top of the range Up emits
    // nothing and does not travel on to the parent widget. Other keys go to the base class.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        QAbstractButton *button = arrow(event->key() == Qt::Key_Up);
        if (button->isEnabled())
            emit stepped(event->key() == Qt::Key_Up);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HoursStepper::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring drawn in paintEvent depends on the focus, so gaining and losing it both ask for a
    // repaint.
    update();
}

void HoursStepper::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void HoursStepper::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the 1-wide pen inside the widget. At 22 by 28 the frame
    // runs from 0.5 to 21.5 across, and the stroke covers 0 to 22 without being cut off.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.fieldBorder(scheme), 1));
    painter.setBrush(theme.fieldBackground(scheme));
    painter.drawRoundedRect(frame, radius, radius);
    if (FocusRing::isShown(*this))
        FocusRing::paintInField(painter, *this, radius);
}
