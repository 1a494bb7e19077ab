/*
 * Builds a section as a column: an optional header, the panel with its rows, then any footers.
 * Captions and extra widgets go into the row added last, so each must follow its own addRow call.
 */
#include "SettingsSection.h"

#include "SettingsPanel.h"
#include "SettingsSectionHeader.h"
#include "settings/SettingsFormLook.h"

#include <QCheckBox>
#include <QStyle>
#include <QVBoxLayout>

namespace Look = SettingsFormLook;

ThemedLabel *settingsCaption(const QString &text, QWidget *parent)
{
    auto *label = new ThemedLabel(text, TextStyle::caption, TextLevel::secondary, parent);
    label->setWordWrap(true);
    // Characters that look like markup are shown as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

SettingsSection::SettingsSection(const QString &title, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_panel(new SettingsPanel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(Look::headerSpacing);
    // Without a title no header is created, so no empty space is left above the panel.
    if (!title.isEmpty())
        m_layout->addWidget(new SettingsSectionHeader(title, this));
    m_layout->addWidget(m_panel);
}

QWidget *SettingsSection::addRow(QWidget *control)
{
    return m_panel->addRow(control);
}

void SettingsSection::addToRow(QWidget *widget)
{
    QWidget *row = m_panel->lastRow();
    // Needs a row to exist already; the assertion catches a call made before the first addRow.
    Q_ASSERT(row);
    row->layout()->addWidget(widget);
}

ThemedLabel *SettingsSection::addCaption(const QString &text)
{
    ThemedLabel *caption = settingsCaption(text);
    // Under a check box the caption starts where its label does, as a switch's description does.
    QWidget *row = m_panel->lastRow();
    Q_ASSERT(row);
    // Item 0 is the control, as addRow places it first. An indicator 16 wide with a spacing of 6
    // indents the caption by 22; under other controls it stays at the left edge.
    if (auto *toggle = qobject_cast<QCheckBox *>(row->layout()->itemAt(0)->widget())) {
        const int indent = toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, toggle)
                           + toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, toggle);
        caption->setContentsMargins(indent, 0, 0, 0);
    }
    addToRow(caption);
    return caption;
}

ThemedLabel *SettingsSection::addFooter(const QString &text)
{
    ThemedLabel *footer = settingsCaption(text);
    addBelowPanel(footer);
    return footer;
}

void SettingsSection::addBelowPanel(QWidget *widget)
{
    // Replaces the widget's own margins, so that its content lines up with the rows inside the
    // panel.
    widget->setContentsMargins(Look::panelHorizontalPadding, 0, Look::panelHorizontalPadding, 0);
    m_layout->addWidget(widget);
}
