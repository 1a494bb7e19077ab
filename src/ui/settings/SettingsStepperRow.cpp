/*
 * Sets a label, a value and a stepper in one line, with a text field hidden beside the value. The
 * row starts out read-only; allowTyping swaps the field in for the value and makes m_refusal, and
 * that pointer being set is what marks typing as allowed in the other methods. Steps and typed
 * texts leave as signals, and the owner answers through setValue or setRefusal.
 */
#include "SettingsStepperRow.h"

#include "SettingsStepper.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int itemSpacing = 12;
constexpr int rowSpacing = 4;
// Room for "80:00" in the field's padding.
constexpr int fieldWidth = 72;

} // namespace

SettingsStepperRow::SettingsStepperRow(const QString &label, const QString &identifier, QWidget *parent)
    : QWidget(parent),
      m_label(new ThemedLabel(label, TextStyle::body)),
      m_value(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      // Made before the stepper, so it comes before it in the Tab order once typing is allowed.
      m_field(new QLineEdit),
      m_stepper(new SettingsStepper)
{
    m_value->setObjectName(identifier + QStringLiteral(".value"));
    m_field->hide();
    m_stepper->setObjectName(identifier);
    m_stepper->setAccessibleName(label);
    m_label->setBuddy(m_stepper);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_value);
    layout->addWidget(m_field);
    layout->addWidget(m_stepper);
    // The column already belongs to this widget, so adding the line makes the widgets in it,
    // created without a parent, its children.
    column->addLayout(layout);

    connect(m_stepper, &SettingsStepper::stepped, this, &SettingsStepperRow::stepped);
}

void SettingsStepperRow::allowTyping()
{
    // A second call would connect editingFinished again and report each typed text twice.
    if (m_refusal)
        return;
    ThemedTextFieldStyle::apply(m_field);
    // The field takes over the object name before the value label gives it up, so a search by name
    // finds a single widget.
    m_field->setObjectName(m_value->objectName());
    m_value->setObjectName(QString());
    m_field->setAccessibleName(m_stepper->accessibleName());
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFixedWidth(fieldWidth);
    m_field->setText(m_value->text());
    m_field->show();
    m_value->hide();
    m_label->setBuddy(m_field);
    m_refusal = new ThemedLabel(TextStyle::caption, TextLevel::secondary, this);
    m_refusal->setObjectName(m_field->objectName() + QStringLiteral(".refusal"));
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    layout()->addWidget(m_refusal);
    // Return and leaving both end the typing; an unchanged text is no new value.
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        if (m_field->isModified()) {
            // Cleared before the signal: if the receiver takes the focus away, editingFinished may
            // come again, and the same text must not be reported twice.
            m_field->setModified(false);
            emit typed(m_field->text());
        }
    });
}

void SettingsStepperRow::setRefusal(const QString &text)
{
    if (!m_refusal)
        return;
    m_refusal->setText(text);
    m_refusal->setVisible(!text.isEmpty());
    m_field->setAccessibleDescription(text);
}

QString SettingsStepperRow::refusal() const
{
    // Asks about visibility relative to the row, so a refusal is reported even while the window
    // itself is not on screen.
    return m_refusal && m_refusal->isVisibleTo(this) ? m_refusal->text() : QString();
}

void SettingsStepperRow::setValue(const AdjustableValue &value)
{
    m_value->setText(value.text);
    m_stepper->setValue(value);
    // QLineEdit::setText also clears the modified flag, so a value set here does not come back
    // through typed. A refusal stays until setRefusal gets an empty text.
    m_field->setText(value.text);
}

QString SettingsStepperRow::valueText() const
{
    return m_refusal ? m_field->text() : m_value->text();
}
