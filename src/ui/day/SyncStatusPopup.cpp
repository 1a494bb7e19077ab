/*
 * Lays out the service's name and status, an optional error and two buttons, and fills them all in
 * refresh. Opening the popup refreshes it and starts a timer that calls refresh again until it is
 * hidden. The inputs function is called anew each time, so the popup keeps no state of its own to
 * go stale. The buttons only hide the popup and emit a signal; the work is left to whoever is
 * connected.
 */
#include "SyncStatusPopup.h"

#include "ContentColors.h"
#include "PopoverFrame.h"
#include "core/GoalStatusColors.h"
#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The subtitle is worked out against the present time, so it can go out of date even when the
// inputs stay the same.
constexpr auto subtitleRefresh = std::chrono::seconds(60);

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}
} // namespace

// The widgets made here without a parent get the popup as owner when their layouts are installed.
// The settings button has no title until refresh sets one.
SyncStatusPopup::SyncStatusPopup(std::function<SyncIndicatorInputs()> inputs, QWidget *parent)
    : QWidget(parent, Qt::Popup),
      m_inputs(std::move(inputs)),
      m_symbol(new SymbolView(QString(), 24)),
      m_name(new QLabel),
      m_subtitle(new QLabel),
      m_errorSection(new QWidget),
      m_error(new QLabel),
      m_syncNow(new ThemedButton(localizedText(QStringLiteral("sync.action.now")), ThemedButtonStyle::bordered())),
      m_settings(new ThemedButton(ThemedButtonStyle::bordered()))
{
    setObjectName(QStringLiteral("sync.popover"));
    setFixedWidth(width);
    PopupAccessibility::attach(this);
    m_subtitleTimer.setInterval(subtitleRefresh);
    connect(&m_subtitleTimer, &QTimer::timeout, this, &SyncStatusPopup::refresh);

    m_subtitle->setObjectName(QStringLiteral("sync.popover.status"));
    m_error->setObjectName(QStringLiteral("sync.popover.error"));
    m_error->setWordWrap(true);
    // The error is shown literally, so markup-like characters in it are not interpreted.
    m_error->setTextFormat(Qt::PlainText);
    m_syncNow->setObjectName(QStringLiteral("sync.popover.syncNow"));
    m_syncNow->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    m_settings->setObjectName(QStringLiteral("sync.popover.settings"));
    // Hiding comes first, so the popup is already closed when a receiver reacts, for instance by
    // opening a window.
    connect(m_syncNow, &QAbstractButton::clicked, this, [this] {
        hide();
        emit syncNowRequested();
    });
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        hide();
        emit settingsRequested();
    });

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    header->addWidget(m_symbol);
    header->addLayout(texts, 1);

    auto *errorLayout = new QVBoxLayout(m_errorSection);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(0);
    // This divider belongs to the error section, so hiding the section takes away the line and the
    // padding with it.
    errorLayout->addWidget(divider(m_errorSection));
    auto *errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(14, 14, 14, 14);
    errorRow->setSpacing(8);
    errorRow->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14), 0, Qt::AlignTop);
    errorRow->addWidget(m_error, 1);
    errorLayout->addLayout(errorRow);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(12, 12, 12, 12);
    actions->setSpacing(8);
    actions->addWidget(m_syncNow);
    actions->addStretch(1);
    actions->addWidget(m_settings);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_errorSection);
    layout->addWidget(divider(this));
    layout->addLayout(actions);
}

void SyncStatusPopup::refresh()
{
    // The inputs are read once, so the symbol, the subtitle and the buttons all describe the same
    // moment.
    const SyncIndicatorInputs inputs = m_inputs();
    const SyncIndicatorValues values = syncIndicatorValues(inputs);
    m_symbol->setSymbol(values.popupSymbol);
    m_symbol->setColor(ContentColors::syncSymbol(this, values.popupStyle));
    const QString subtitle = syncPopupSubtitle(inputs, AppClock::now());
    m_name->setText(inputs.serviceName);
    // Fonts and colours are set on every refresh rather than once, so a changed theme shows at the
    // next one.
    m_name->setFont(themeFont(this, TextStyle::headline));
    m_subtitle->setText(subtitle);
    AccessibleTexts::set(this, inputs.serviceName, subtitle);
    m_subtitle->setFont(themeFont(this, TextStyle::subheadline));
    // No error means no value here: the section is hidden and the old text cleared.
    m_errorSection->setVisible(values.errorText.has_value());
    m_error->setText(values.errorText.value_or(QString()));
    m_error->setFont(themeFont(this, TextStyle::caption));
    // Only the text colour is replaced in a copy of the label's palette; its other colours stay.
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, GoalStatusColors::red());
    m_error->setPalette(errorPalette);
    // Two separate conditions: the button may be absent, or present but not clickable.
    m_syncNow->setVisible(values.showsSyncNow);
    m_syncNow->setEnabled(values.syncNowEnabled);
    m_settings->setText(values.settingsButtonTitle);
    // The width is fixed, so this fits the height, which changes as the error section or the
    // button comes and goes.
    adjustSize();
}

void SyncStatusPopup::showEvent(QShowEvent *event)
{
    // Fills the popup however it was shown, so the first minute doesn't pass with old content.
    refresh();
    m_subtitleTimer.start();
    QWidget::showEvent(event);
}

void SyncStatusPopup::hideEvent(QHideEvent *event)
{
    // Without this the inputs would be read every minute for a popup nobody sees.
    m_subtitleTimer.stop();
    QWidget::hideEvent(event);
}

void SyncStatusPopup::paintEvent(QPaintEvent *)
{
    paintPopoverFrame(*this);
}
