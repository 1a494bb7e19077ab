/*
 * Stacks a check box over a wrapped caption and passes the box's toggled signal on as its own. The
 * check box holds the only copy of the state, which isOn() and setOn() read and write directly.
 */
#include "SettingToggle.h"

#include "ThemedLabel.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int captionGap = 2;

} // namespace

SettingToggle::SettingToggle(const QString &title, const QString &description, const QString &id, QWidget *parent)
    : QWidget(parent),
      m_checkBox(new QCheckBox(title)),
      m_caption(new ThemedLabel(description, TextStyle::caption, TextLevel::secondary))
{
    m_checkBox->setObjectName(id);
    m_checkBox->setAccessibleDescription(description);
    m_caption->setWordWrap(true);
    // A description with markup characters in it is shown as written.
    m_caption->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(captionGap);
    // Both children were made without a parent; adding them to the layout makes them this
    // widget's.
    layout->addWidget(m_checkBox);
    layout->addWidget(m_caption);
    // The caption lines up with the check box's title.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_checkBox)
                       + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_checkBox);
    m_caption->setContentsMargins(indent, 0, 0, 0);

    connect(m_checkBox, &QCheckBox::toggled, this, &SettingToggle::toggled);
}

bool SettingToggle::isOn() const
{
    return m_checkBox->isChecked();
}

void SettingToggle::setOn(bool on)
{
    // Keeps a value set by code from being passed on as toggled.
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(on);
}
