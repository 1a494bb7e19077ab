/*
 * Builds the information step from the rows and the navigation that HarvestSyncScreen supplies as
 * static data, so the view decides neither wording nor order. The constructor turns each row into
 * a widget, adds it to one section and hangs the setup bar below that section's panel. The bar's
 * two clicks are passed on as the view's own signals, which leaves the move between steps to
 * whoever listens.
 */
#include "HarvestSyncOverviewView.h"

#include "SettingsSection.h"
#include "SyncFormRows.h"
#include "SyncSetupNavigationBar.h"
#include "platform/LocalizedText.h"
#include "settings/HarvestSyncScreen.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>

namespace {

constexpr double symbolFrame = 18;
constexpr int navigationTopPadding = 6;

// A symbol in an 18 px column beside a semibold title over its wrapping detail; one element for
// assistive technology.
QWidget *informationRow(const HarvestSyncScreen::OverviewRow &row)
{
    auto *widget = new QWidget;
    widget->setAccessibleName(row.title);
    widget->setAccessibleDescription(row.detail);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *symbol = new SymbolView(row.symbol, 14);
    symbol->setFixedWidth(int(symbolFrame));
    // A secondary tint is set as a text level, like the detail label's, while other tints are
    // resolved to a concrete colour here.
    if (row.tint != SyncTint::secondary)
        symbol->setColor(syncTintColor(widget, row.tint));
    else
        symbol->setLevel(TextLevel::secondary);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto *title = new ThemedLabel(row.title, TextStyle::callout);
    title->setWeight(FontWeight::semibold);
    title->setWordWrap(true);
    auto *detail = new ThemedLabel(row.detail, TextStyle::caption, TextLevel::secondary);
    detail->setWordWrap(true);
    // Plain text keeps Qt from guessing rich text, so a "<" in the wording is shown literally.
    detail->setTextFormat(Qt::PlainText);
    // The stretch of 1 gives the text all the width beside the symbol column, which is the width
    // its labels wrap to.
    layout->addWidget(syncColumn(2, {title, detail}), 1);
    return widget;
}

} // namespace

HarvestSyncOverviewView::HarvestSyncOverviewView(bool showsBack, QWidget *parent)
    : SettingsForm(parent), m_navigation(new SyncSetupNavigationBar)
{
    setObjectName(QStringLiteral("settings.sync.harvestOverview"));
    SettingsSection *section = addSection(localizedText(QStringLiteral("sync.harvest.info.title")));
    for (const HarvestSyncScreen::OverviewRow &row : HarvestSyncScreen::overviewRows())
        section->addRow(informationRow(row));
    m_navigation->setNavigation(HarvestSyncScreen::overviewNavigation(showsBack));
    m_navigation->setContentsMargins(0, navigationTopPadding, 0, 0);
    section->addBelowPanel(m_navigation);
    connect(m_navigation, &SyncSetupNavigationBar::backClicked, this, &HarvestSyncOverviewView::backClicked);
    connect(m_navigation, &SyncSetupNavigationBar::continueClicked, this, &HarvestSyncOverviewView::continueClicked);
}
