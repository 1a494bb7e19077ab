/*
 * Shows a clock button that warns of entries outside the visible hours and toggles a popover for
 * editing those hours. Each change of the model runs refresh(), which rewrites the tooltip and the
 * accessible text, passes the count on to an open popover and repaints the badge. The popover is
 * built anew for each opening and deletes itself on closing, which the guarded pointer notices.
 */
#include "WeekViewHoursButton.h"

#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/PopoverOnScreen.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/PopupFocusReturn.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/WeekViewHoursEditor.h"
#include "week/WeekContentModel.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int popoverWidth = 300;

QString title()
{
    return localizedText(QStringLiteral("settings.goal.week_view_hours"));
}

} // namespace

WeekViewHoursButton::WeekViewHoursButton(WeekContentModel &model, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(7), parent), m_model(model)
{
    setObjectName(QStringLiteral("header.weekHours"));
    setSymbol(QStringLiteral("clock"));
    setFixedSize(28, 28);
    setAccessibleName(title());
    connect(this, &QAbstractButton::clicked, this, &WeekViewHoursButton::togglePopover);
    connect(&m_model, &WeekContentModel::changed, this, &WeekViewHoursButton::refresh);
    refresh();
}

void WeekViewHoursButton::refresh()
{
    const int count = m_model.outsideHoursCount();
    const QString warning = count > 0 ? WeekContentModel::outsideHoursText(count) : QString();
    // With a count the tooltip joins title and warning by a colon; at 0 it is the title alone and
    // the accessible warning is empty.
    setToolTip(count > 0 ? title() + QStringLiteral(": ") + warning : title());
    AccessibleTexts::set(this, title(), warning);
    refreshPopover();
    update();
}

void WeekViewHoursButton::paintEvent(QPaintEvent *event)
{
    ThemedButton::paintEvent(event);
    // The badge is drawn over the finished button, so the base class has to paint first.
    if (m_model.outsideHoursCount() < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top right corner: at the fixed width of 28 the badge spans x 17 to 28. The symbol inside
    // is inset by 1 on each side, which leaves it 9 by 9 and a yellow rim around it.
    const QRectF badge(width() - 11, 0, 11, 11);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 204, 0));
    painter.drawEllipse(badge);
    SymbolIconPainter::paint(painter, badge.adjusted(1, 1, -1, -1), QStringLiteral("exclamationmark.circle.fill"),
                             QColor(Qt::black));
}

void WeekViewHoursButton::togglePopover()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("week.hoursPopover"));
    // Closing deletes the frame, which clears m_popover; the next click then builds a new one.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFixedWidth(popoverWidth);
    PopupAccessibility::attach(popover);
    PopupFocusReturn::returnTo(popover, this);
    AccessibleTexts::setName(popover, title());
    // Comes before the contents are made, because their fonts and colours are asked of the popover
    // and not of this button.
    applyThemeRoot(popover, themeOf(this));
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *heading = new QLabel(title(), popover);
    heading->setFont(themeFont(popover, TextStyle::headline));
    layout->addWidget(heading);
    auto *warning = new QLabel(popover);
    // refreshPopover() finds the label by this name, so both places have to change together.
    warning->setObjectName(QStringLiteral("week.timeline.outsideHours"));
    warning->setWordWrap(true);
    warning->setTextFormat(Qt::PlainText);
    warning->setFont(themeFont(popover, TextStyle::subheadline));
    layout->addWidget(warning);
    auto *editor = new WeekViewHoursEditor(m_model.app().prefs(), popover);
    layout->addWidget(editor);
    auto *description = new QLabel(localizedText(QStringLiteral("settings.goal.week_view_hours.description")), popover);
    description->setWordWrap(true);
    description->setFont(themeFont(popover, TextStyle::caption));
    QPalette palette = description->palette();
    palette.setColor(QPalette::WindowText, SemanticColors::of(themeOf(popover).scheme()).secondaryLabel);
    description->setPalette(palette);
    layout->addWidget(description);
    // Has to be set before refreshPopover(), which does nothing without it; that call gives the
    // warning its first text and visibility before the popover is shown.
    m_popover = popover;
    refreshPopover();
    placePopover(*popover, *this);
    popover->show();
    // The keyboard goes with it, to its first choice, as into any popover that asks something.
    editor->startPicker()->control()->setFocus(Qt::PopupFocusReason);
}

void WeekViewHoursButton::refreshPopover()
{
    // refresh() calls this on every model change, mostly with no popover open.
    if (!m_popover)
        return;
    auto *warning = m_popover->findChild<QLabel *>(QStringLiteral("week.timeline.outsideHours"));
    const int count = m_model.outsideHoursCount();
    warning->setText(count > 0 ? WeekContentModel::outsideHoursText(count) : QString());
    warning->setVisible(count > 0);
    m_popover->adjustSize();
    // The warning line comes and goes while it is open: placed again for its new height.
    placePopover(*m_popover, *this);
}
