/*
 * Builds a popup with a title, a line and a two-by-two grid of captioned hours. The constructor
 * and setDetails are tied together by index: both list today, yesterday, week and month in that
 * order. The owner fills in the numbers with setDetails and then calls showBelow, which sizes,
 * places and shows the popup.
 */
#include "SummaryDetailsPopup.h"

#include "PopoverFrame.h"
#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/PopoverOnScreen.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

SummaryDetailsPopup::SummaryDetailsPopup(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("summary.popover"));
    setFixedWidth(width);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(localizedText(QStringLiteral("summary.title")));
    PopupAccessibility::attach(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new ThemedLabel(localizedText(QStringLiteral("summary.title")), TextStyle::headline);
    title->setContentsMargins(16, 14, 16, 10);
    layout->addWidget(title);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    layout->addWidget(line);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    // The order must match the seconds in setDetails. Each key names both the caption's text and
    // the value label's object name.
    const char *keys[] = {"summary.hours_today", "summary.hours_yesterday", "summary.hours_week",
                          "summary.hours_month"};
    for (int i = 0; i < 4; ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        m_captions[i] =
            new ThemedLabel(localizedText(QString::fromLatin1(keys[i])), TextStyle::subheadline, TextLevel::secondary);
        cell->addWidget(m_captions[i]);
        auto *value = new ThemedLabel(TextStyle::title);
        value->setWeight(FontWeight::bold);
        value->setObjectName(QString::fromLatin1(keys[i]));
        cell->addWidget(value);
        m_values[i] = value;
        // Cells fill row by row: index 1 goes to row 0, column 1, and index 2 to row 1, column 0.
        grid->addLayout(cell, i / 2, i % 2);
    }
    // The cell labels were made without a parent; nesting the grid in the popup's layout makes the
    // popup their owner.
    layout->addLayout(grid);
}

void SummaryDetailsPopup::setDetails(const SummaryDetails &details)
{
    const double seconds[] = {details.today, details.yesterday, details.thisWeek, details.thisMonth};
    QStringList spoken;
    for (int i = 0; i < 4; ++i) {
        // Seconds become hours, and a negative total counts as zero: 5400 gives 1.5, -60 gives 0.
        m_values[i]->setText(formatHours(std::max(0.0, seconds[i]) / 3600));
        // Reading the labels back keeps the spoken text the same as the shown one.
        spoken << m_captions[i]->text() + QLatin1Char(' ') + m_values[i]->text();
    }
    AccessibleTexts::setDescription(this, spoken.join(QStringLiteral(", ")));
    adjustSize();
}

void SummaryDetailsPopup::showBelow(const QRect &anchor)
{
    // Size and place are settled before show, so the popup does not appear in one spot and then
    // jump.
    adjustSize();
    placePopover(*this, anchor);
    show();
    setFocus(Qt::PopupFocusReason);
}

void SummaryDetailsPopup::paintEvent(QPaintEvent *)
{
    paintPopoverFrame(*this);
}
