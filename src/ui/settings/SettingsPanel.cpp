/*
 * Wraps each control in a row widget and paints the frame and the separators behind the rows. An
 * event filter on the control copies its shown or hidden state to the row, which also takes the
 * captions along.
 */
#include "SettingsPanel.h"

#include "settings/SettingsFormLook.h"
#include "ui/theme/ThemeRoot.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Look = SettingsFormLook;

SettingsPanel::SettingsPanel(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(Look::panelHorizontalPadding, Look::panelVerticalPadding, Look::panelHorizontalPadding,
                                 Look::panelVerticalPadding);
    m_layout->setSpacing(0);
}

// The control goes in first, so it is item 0 of the row's layout. A new widget that was never
// shown also reports itself hidden, so the row starts hidden only if someone hid the control
// explicitly.
QWidget *SettingsPanel::addRow(QWidget *control)
{
    auto *row = new QWidget(this);
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, Look::rowVerticalPadding, 0, Look::rowVerticalPadding);
    rowLayout->setSpacing(Look::captionSpacing);
    rowLayout->addWidget(control);
    m_layout->addWidget(row);
    // Hidden by the tab before it was placed: the row starts hidden too.
    if (control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden())
        row->hide();
    control->installEventFilter(this);
    return row;
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // These events reach a control even while its row is hidden. A plain Show event would not, and
    // a hidden row could never come back.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        auto *control = static_cast<QWidget *>(watched);
        // The parent is checked because the control may since have been moved out of its row.
        if (QWidget *row = control->parentWidget(); row && row->parentWidget() == this) {
            row->setVisible(event->type() == QEvent::ShowToParent);
            // The panel itself draws the separators, and which ones are needed depends on the rows
            // shown.
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *SettingsPanel::lastRow() const
{
    const int count = m_layout->count();
    return count > 0 ? m_layout->itemAt(count - 1)->widget() : nullptr;
}

QColor SettingsPanel::focusRingBackdrop() const
{
    // Must stay the same fill that paintEvent uses.
    return Look::panelFill(themeOf(this));
}

void SettingsPanel::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so the half pixel keeps it on whole pixels: at
    // a width of 200 the frame runs from 0.5 to 199.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Look::panelBorder(theme), 1));
    painter.setBrush(Look::panelFill(theme));
    painter.drawRoundedRect(frame, Look::panelCornerRadius, Look::panelCornerRadius);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Look::rowSeparator(theme), 1));
    // A line is drawn at the top of each shown row except the first. With the middle one of three
    // rows hidden, a single line remains, above the third.
    const QWidget *previous = nullptr;
    for (int index = 0; index < m_layout->count(); ++index) {
        const QWidget *row = m_layout->itemAt(index)->widget();
        if (!row || row->isHidden())
            continue;
        if (previous) {
            const int y = row->geometry().top();
            painter.drawLine(Look::panelHorizontalPadding, y, width() - Look::panelHorizontalPadding - 1, y);
        }
        previous = row;
    }
}
