/*
 * Lays the toolbar controls out in a row and centres the summary by hand, outside that layout.
 * Clicks are only passed on as signals; the bar does not switch modes or add entries itself, but
 * shows whatever setToolbar is given.
 */
#include "ContentBottomBar.h"

#include "AddEntryButton.h"
#include "MainWindowModePicker.h"
#include "SummaryCardView.h"
#include "SyncStatusControl.h"
#include "day/SyncIndicator.h"
#include "platform/LocalizedText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QHBoxLayout>

namespace {
constexpr int padding = 8;
constexpr int spacing = 10;
constexpr int iconSide = 28;
} // namespace

ContentBottomBar::ContentBottomBar(std::function<SyncIndicatorInputs()> syncInputs, QWidget *parent)
    : QWidget(parent),
      m_summary(new SummaryCardView(this)),
      m_add(new AddEntryButton(this)),
      m_nextMode(new ThemedButton(ThemedButtonStyle::plain(8), this)),
      m_picker(new MainWindowModePicker(this)),
      m_sync(new SyncStatusControl(std::move(syncInputs), this)),
      m_more(new ThemedMenuButton(QString(), ThemedButtonStyle::plain(8), this))
{
    setObjectName(QStringLiteral("bottomBar"));
    m_nextMode->setObjectName(QStringLiteral("toolbar.viewMode"));
    m_nextMode->setFixedSize(iconSide, iconSide);
    m_more->setObjectName(QStringLiteral("toolbar.menu"));
    m_more->setSymbol(QStringLiteral("ellipsis"));
    m_more->setToolTip(localizedText(QStringLiteral("menu.more")));
    m_more->setFixedSize(iconSide, iconSide);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    row->addWidget(m_add);
    row->addWidget(m_nextMode);
    row->addWidget(m_picker);
    // Takes up the spare width, which keeps the sync and more controls at the right edge.
    row->addStretch(1);
    row->addWidget(m_sync);
    row->addWidget(m_more);
    // The summary is not in the layout and adds nothing to its height, so the minimum follows the
    // buttons: 28 + 2 * 8 = 44.
    setMinimumHeight(iconSide + 2 * padding);

    connect(m_add, &QAbstractButton::clicked, this, &ContentBottomBar::addEntryRequested);
    connect(m_nextMode, &QAbstractButton::clicked, this, [this] { emit viewModeRequested(std::nullopt); });
    connect(m_picker, &MainWindowModePicker::selectionRequested, this,
            [this](MainWindowViewMode mode) { emit viewModeRequested(mode); });
    // As the first child created, the summary would otherwise lie beneath the controls wherever
    // they overlap.
    m_summary->raise();
}

void ContentBottomBar::setToolbar(const ToolbarValues &values, MainWindowViewMode activeMode)
{
    m_add->setVisible(values.showsAddEntry);
    m_add->setToolTip(values.addEntryTooltip);
    m_nextMode->setVisible(values.viewModeForm == ViewModeControlForm::nextModeButton);
    m_nextMode->setSymbol(values.viewModeSymbol);
    m_nextMode->setToolTip(values.viewModeTooltip);
    m_picker->setVisible(values.viewModeForm == ViewModeControlForm::picker);
    m_picker->setSelection(activeMode);
    // Both forms are updated, including the hidden one, so neither holds an old state when the
    // form changes. The casts give the list a single element type.
    for (QWidget *control : {static_cast<QWidget *>(m_nextMode), static_cast<QWidget *>(m_picker)}) {
        control->setEnabled(values.viewModeEnabled);
        AccessibleTexts::setDescription(control, values.viewModeAccessibilityValue);
    }
    m_sync->setVisible(values.showsSyncStatus);
    // Refreshed only while shown, so a hidden indicator is not brought up to date here.
    if (values.showsSyncStatus)
        m_sync->refresh();
}

void ContentBottomBar::setMoreMenu(std::function<QList<ThemedMenuItem>()> items)
{
    m_more->setItems(std::move(items));
}

void ContentBottomBar::focusViewModeControl(MainWindowViewMode mode)
{
    // isVisible is also false while a parent is hidden, so calling this before the window is shown
    // moves no focus.
    if (m_picker->isVisible())
        m_picker->focusSegment(mode);
    else if (m_nextMode->isVisible())
        m_nextMode->setFocus(Qt::TabFocusReason);
}

void ContentBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSummary();
}

void ContentBottomBar::placeSummary()
{
    const QSize hint = m_summary->sizeHint();
    // Centred on the whole bar, not on the space between the controls: a hint 200 wide in a bar of
    // 600 starts at 200. A hint wider than the bar gets a negative start and sticks out equally on
    // both sides.
    m_summary->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
}
