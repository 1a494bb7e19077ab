#include "SettingsStepperRow.h"

#include "SettingsStepper.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>

namespace {

constexpr int itemSpacing = 12;

} // namespace

SettingsStepperRow::SettingsStepperRow(const QString &label, const QString &identifier, QWidget *parent)
    : QWidget(parent),
      m_label(new ThemedLabel(label, TextStyle::body)),
      m_value(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      m_stepper(new SettingsStepper)
{
    m_value->setObjectName(identifier + QStringLiteral(".value"));
    m_stepper->setObjectName(identifier);
    m_stepper->setAccessibleName(label);
    m_label->setBuddy(m_stepper);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_value);
    layout->addWidget(m_stepper);

    connect(m_stepper, &SettingsStepper::stepped, this, &SettingsStepperRow::stepped);
}

void SettingsStepperRow::setValue(const AdjustableValue &value)
{
    m_value->setText(value.text);
    m_stepper->setValue(value);
}

QString SettingsStepperRow::valueText() const
{
    return m_value->text();
}
