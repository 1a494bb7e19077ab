#include "MenuContentView.h"

#include "ContentBottomBar.h"
#include "ContentHeaderBar.h"
#include "DayListView.h"
#include "ModeTransitionCover.h"
#include "StandInStoreBar.h"
#include "SummaryCardView.h"
#include "SummaryDetailsPopup.h"
#include "SyncStatusControl.h"
#include "core/AppModel.h"
#include "core/BackupServing.h"
#include "core/StoreCaches.h"
#include "core/WindowManaging.h"
#include "day/ContentDialogs.h"
#include "day/DayListModel.h"
#include "model/StoreCoordinator.h"
#include "platform/LocalizedText.h"
#include "quotes/QuoteFileService.h"
#include "settings/ManualBackupFlow.h"
#include "settings/ProfileScope.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "text/ColorHelpers.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/editor/QuestionKeyGuard.h"
#include "ui/theme/AlertText.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/EmptyDayQuoteView.h"
#include "ui/theme/FutureDayBackground.h"
#include "ui/theme/PopupFocusReturn.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedContextMenu.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedLabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

// The orange-tinted strip that says the changes wait for the network.
class OfflineBanner : public QWidget
{
public:
    explicit OfflineBanner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sync.offline.banner"));
        setAccessibleName(localizedText(QStringLiteral("sync.offline.banner")));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(6);
        auto *label = new ThemedLabel(localizedText(QStringLiteral("sync.offline.banner")), TextStyle::caption,
                                      TextLevel::secondary, this);
        // Wrapping lets a long translation grow the strip downwards instead of forcing the window
        // wider.
        label->setWordWrap(true);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(QColor(255, 149, 0), 0.1));
    }
};

} // namespace

// Several initialisers read other members: `m_model` needs `m_services`, `m_dayPage` needs
// `m_modes` and `m_details` needs `m_header`. Members are initialised in the order of their
// declaration, so the class must keep declaring them in this order.
MenuContentView::MenuContentView(AppModel &app, ContentPresentation presentation, ContentViewServices services,
                                 QWidget *parent)
    : QWidget(parent),
      m_app(app),
      m_presentation(presentation),
      m_services(std::move(services)),
      m_model(std::make_unique<MenuContentModel>(app, presentation, m_services.environment)),
      m_header(new ContentHeaderBar(presentation, this)),
      m_standInBar(new StandInStoreBar(this)),
      m_standInDivider(divider(this)),
      m_modes(new QStackedWidget(this)),
      m_dayPage(new QWidget(m_modes)),
      m_banner(new OfflineBanner(this)),
      m_bannerDivider(divider(this)),
      m_bottom(new ContentBottomBar([this] { return m_model->syncInputs(); }, this)),
      m_cover(new ModeTransitionCover(this)),
      m_details(new SummaryDetailsPopup(m_header->infoButton()))
{
    setObjectName(presentation == ContentPresentation::mainWindow ? QStringLiteral("main.content")
                                                                  : QStringLiteral("dayPanel.content"));
    // Runs before the connections below, which use `m_dayList`.
    buildDayPage(m_dayPage);
    m_modes->addWidget(m_dayPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_standInBar);
    layout->addWidget(m_standInDivider);
    // The one part with a stretch: it takes all the height the bars leave.
    layout->addWidget(m_modes, 1);
    layout->addWidget(divider(this));
    layout->addWidget(m_banner);
    layout->addWidget(m_bannerDivider);
    layout->addWidget(m_bottom);

    MenuContentModel &model = *m_model;
    // Month mode steps by one month; day and week mode both step by seven days, so from the 10th
    // the previous step goes to the 3rd.
    connect(m_header, &ContentHeaderBar::previousRequested, this,
            [this] { m_model->isMonthMode() ? m_app.shiftDisplayedMonth(-1) : m_app.shiftSelectedDay(-7); });
    connect(m_header, &ContentHeaderBar::nextRequested, this,
            [this] { m_model->isMonthMode() ? m_app.shiftDisplayedMonth(1) : m_app.shiftSelectedDay(7); });
    connect(m_header, &ContentHeaderBar::summaryRequested, this, &MenuContentView::toggleSummaryDetails);
    PopupFocusReturn::returnTo(m_details, m_header->infoButton());
    connect(m_bottom, &ContentBottomBar::addEntryRequested, &model, &MenuContentModel::toggleNewEntry);
    connect(m_bottom, &ContentBottomBar::viewModeRequested, &model,
            [this](std::optional<MainWindowViewMode> mode) { m_model->requestViewMode(mode); });
    connect(m_bottom->summary(), &QAbstractButton::clicked, &model, &MenuContentModel::cycleSummaryMode);
    // The sync model is preferred. The provider is asked for at the click, so the one in use at
    // that moment gets the request.
    connect(m_bottom->syncStatus(), &SyncStatusControl::syncNowRequested, this, [this] {
        if (SyncModel *sync = m_services.environment.syncModel)
            sync->syncNow();
        else if (SyncProvider *provider = m_app.syncProvider())
            provider->syncNow();
    });
    connect(m_bottom->syncStatus(), &SyncStatusControl::settingsRequested, this,
            [this] { m_app.openSettings(SettingsTab::sync); });
    m_bottom->setMoreMenu([this] { return moreMenuItems(); });

    connect(&model, &MenuContentModel::editRequested, this, &MenuContentView::edit);
    connect(&model, &MenuContentModel::restartedEntry, m_dayList, &DayListView::setRestartedEntryID);
    connect(&model, &MenuContentModel::summaryChanged, this, &MenuContentView::refreshSummary);
    connect(&model, &MenuContentModel::monthDataChanged, this, &MenuContentView::refreshSummary);
    connect(&model, &MenuContentModel::contentChanged, this, &MenuContentView::refresh);
    connect(&model, &MenuContentModel::standInBarChanged, this, &MenuContentView::refreshStandInBar);
    connect(m_standInBar, &StandInStoreBar::restoreRequested, &model, &MenuContentModel::restoreFromStandInBar);
    ViewModeSwitch &modeSwitch = model.viewModeSwitch();
    // The mode switch reaches the cover and the bottom bar through these signals alone in this
    // class, so a dropped connection would leave its animation or focus request unanswered.
    connect(&modeSwitch, &ViewModeSwitch::coverAnimationRequested, m_cover, &ModeTransitionCover::animateOpacity);
    connect(&modeSwitch, &ViewModeSwitch::blendAnimationRequested, m_cover, &ModeTransitionCover::animateBlend);
    connect(&modeSwitch, &ViewModeSwitch::transitioningChanged, m_cover, &ModeTransitionCover::setTransitioning);
    connect(&modeSwitch, &ViewModeSwitch::focusRestoreRequested, m_bottom, &ContentBottomBar::focusViewModeControl);

    // The three signals share one signature, which is what lets their pointers stand in a single
    // list.
    for (auto signal :
         {&AppModel::selectedDateChanged, &AppModel::displayedMonthChanged, &AppModel::dataVersionChanged})
        connect(&m_app, signal, this, &MenuContentView::refresh);
    connect(&m_app, &AppModel::pendingChanged, this, &MenuContentView::presentNextDialog);
    connect(&m_app.prefs(), &Preferences::alwaysPreferQuickEntryChanged, this, &MenuContentView::refresh);
    connect(&m_app.prefs(), &Preferences::showDayInHeaderChanged, this, &MenuContentView::refresh);
    connect(&m_app.prefs(), &Preferences::listTextSizeChanged, this, &MenuContentView::applyBodyTheme);
    if (QuoteFileService *quotes = m_services.environment.quotes) {
        connect(quotes, &QuoteFileService::supplementalQuotesChanged, this, &MenuContentView::refreshDayBody);
        connect(quotes, &QuoteFileService::supplementalErrorChanged, this, &MenuContentView::refreshDayBody);
    }
    // The sync model follows every provider swap; a provider alone would go silent at a profile switch.
    if (SyncModel *sync = m_services.environment.syncModel)
        connect(sync, &SyncModel::statusChanged, this, &MenuContentView::refresh);
    else if (SyncProvider *provider = m_app.syncProvider())
        connect(provider, &SyncProvider::stateChanged, this, &MenuContentView::refresh);
    // First fill, once the pages and connections exist; before it the widgets show no values from
    // the model.
    refresh();
}

MenuContentView::~MenuContentView()
{
    // Dialogs belong to the window; the ones shown for this content close with it.
    if (m_dialog)
        m_dialog->deleteLater();
}

void MenuContentView::buildDayPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip is an optional service; without it the page starts directly with the day body.
    if (m_services.weekStrip) {
        layout->addWidget(m_services.weekStrip(*m_model, page));
        layout->addWidget(divider(page));
    }

    m_dayBodyHost = new QWidget(page);
    m_dayBodyHost->setObjectName(QStringLiteral("dayBody"));
    auto *hostLayout = new QVBoxLayout(m_dayBodyHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // Kept out of the host's layout so that it can lie under the stack. Its geometry is therefore
    // set by hand in `refreshDayBody` and `resizeEvent`.
    m_future = new FutureDayBackground(m_dayBodyHost);
    m_dayBody = new QStackedWidget(m_dayBodyHost);
    hostLayout->addWidget(m_dayBody);
    layout->addWidget(m_dayBodyHost, 1);

    m_dayList =
        new DayListView(m_app,
                        m_presentation == ContentPresentation::mainWindow ? DayListView::Presentation::mainWindow
                                                                          : DayListView::Presentation::dayPanel,
                        m_dayBody);
    m_emptyProjects = new ThemedEmptyState({}, m_dayBody);
    m_emptyProjects->setObjectName(QStringLiteral("emptyProjects"));
    m_emptyDay = new EmptyDayQuoteView(m_dayBody);
    m_emptyDay->setObjectName(QStringLiteral("emptyDay"));
    m_emptyDay->setHorizontalPadding(32);
    m_dayBody->addWidget(m_dayList);
    m_dayBody->addWidget(m_emptyProjects);
    m_dayBody->addWidget(m_emptyDay);
    connect(m_emptyDay, &EmptyDayQuoteView::openFileRequested, this, [this] {
        if (QuoteFileService *quotes = m_services.environment.quotes)
            quotes->openSupplementalFile();
    });
    // The day's actions (a new entry, a favourite, time off) from the keyboard too, as a week column's
    // header offers them: Tab to the empty day, then the Menu key or Shift+F10.
    attachThemedContextMenu(m_emptyDay, [this] { return m_dayList->model().trackingMenuItems(); });
    m_emptyDay->setAccessibleDescription(localizedText(QStringLiteral("day_list.empty.accessible_description")));

    DayListModel &list = m_dayList->model();
    MenuContentModel *model = m_model.get();
    // Edits come to this view because it owns the editor dialog; the other requests go to the
    // content model.
    connect(&list, &DayListModel::editRequested, this, &MenuContentView::edit);
    connect(&list, &DayListModel::restartRequested, model, &MenuContentModel::restartEntry);
    connect(&list, &DayListModel::logGapRequested, model, &MenuContentModel::logGap);
    connect(&list, &DayListModel::newEntryRequested, model, &MenuContentModel::startNewEntry);
    // The list connected its own slot to `rebuilt` in its constructor, and Qt calls slots in
    // connection order, so the rows are already new when the body is chosen.
    connect(&list, &DayListModel::rebuilt, this, &MenuContentView::refreshDayBody);
}

QList<ThemedMenuItem> MenuContentView::moreMenuItems()
{
    QList<ThemedMenuItem> items;
    for (const MoreMenuItem &item : m_model->moreMenu()) {
        ThemedMenuItem row;
        if (item.effect == MoreMenuItem::Effect::separator) {
            row.kind = ThemedMenuItem::Kind::separator;
            items << row;
            continue;
        }
        row.title = item.title;
        row.systemImage = item.symbol;
        switch (item.effect) {
        case MoreMenuItem::Effect::openWindow:
            // The window service is looked up when the item is picked; without one the pick does
            // nothing.
            row.handler = [this, window = item.window] {
                if (WindowManaging *windows = m_app.services().windows)
                    windows->open(window);
            };
            break;
        case MoreMenuItem::Effect::checkForUpdates:
            row.handler = m_services.checkForUpdates;
            break;
        case MoreMenuItem::Effect::quit:
            row.handler = m_services.quit;
            break;
        // Not reached, since separators left the loop above; it keeps the switch complete for the
        // compiler's check.
        case MoreMenuItem::Effect::separator:
            break;
        }
        // An entry whose service callback was not supplied stays in the menu but is greyed out.
        row.isEnabled = bool(row.handler);
        items << row;
    }
    return items;
}

// The week and month pages are built when first shown: most launches show only the day.
QWidget *MenuContentView::modePage(MainWindowViewMode mode)
{
    // The day panel has no other page, whatever the mode.
    if (m_presentation != ContentPresentation::mainWindow || mode == MainWindowViewMode::day)
        return m_dayPage;
    // Without projects the week falls back to the day page. Nothing is stored for it, so a later
    // call, once projects exist, builds the real week page.
    if (mode == MainWindowViewMode::week && m_app.caches().projects().empty())
        return m_dayPage;
    // A reference to the member, so the assignments below also store the page for later calls.
    QWidget *&page = mode == MainWindowViewMode::week ? m_weekPage : m_monthPage;
    if (page)
        return page;
    if (mode == MainWindowViewMode::week) {
        ContentViewServices::WeekParts week;
        if (m_services.weekContent)
            week = m_services.weekContent(*m_model, m_modes);
        page = week.body;
        if (week.hoursButton)
            m_header->setHoursButton(week.hoursButton);
    } else if (m_services.monthContent) {
        page = m_services.monthContent(*m_model, m_modes);
    }
    // A missing service or a null body still yields an empty page, so the stack has something to
    // show. It is kept like a real one, and the service is not asked again.
    if (!page) {
        page = new QWidget(m_modes);
        page->setObjectName(mode == MainWindowViewMode::week ? QStringLiteral("main.weekView")
                                                             : QStringLiteral("main.monthView"));
    }
    m_modes->addWidget(page);
    return page;
}

namespace {

// The controls under `part` a Tab press may reach, in the window's focus chain order.
QList<QWidget *> tabStopsIn(QWidget *part)
{
    QList<QWidget *> stops;
    QWidget *const start = part->window();
    // The focus chain is a ring through the whole window; the walk ends when it comes back to the
    // window or breaks off.
    for (QWidget *widget = start->nextInFocusChain(); widget && widget != start; widget = widget->nextInFocusChain()) {
        // A widget with a focus proxy is left out because its proxy receives the focus and is
        // listed by itself. Visibility is not tested here, so callers check it before setting
        // focus.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !widget->isWindow()
            && widget->window() == start && (widget == part || part->isAncestorOf(widget)))
            stops << widget;
    }
    return stops;
}

} // namespace

QList<QWidget *> MenuContentView::tabStops() const
{
    // The header is one row: left to right, whenever its controls were made.
    QList<QWidget *> header = tabStopsIn(m_header);
    // Positions are mapped to the header, as the controls may have different parents. Equal
    // positions keep their chain order, thanks to the stable sort.
    std::stable_sort(header.begin(), header.end(), [this](const QWidget *a, const QWidget *b) {
        return a->mapTo(m_header, QPoint()).x() < b->mapTo(m_header, QPoint()).x();
    });
    return header + tabStopsIn(m_standInBar) + tabStopsIn(m_modes) + tabStopsIn(m_banner) + tabStopsIn(m_bottom);
}

bool MenuContentView::focusNextPrevChild(bool next)
{
    // Rows, the week and month pages and the week's hours button are made after the bottom bar, so
    // the window's chain would reach them only after it: Tab follows the window from top to bottom.
    const QList<QWidget *> stops = tabStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    // When the focus is outside the listed stops, Qt's own order applies.
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = stops.size();
    for (qsizetype step = 1; step < count; ++step) {
        // Adding `count - step` walks backwards without a negative remainder. With five stops,
        // Shift+Tab at 0 tries (0 + 4) % 5 = 4, and Tab at 4 tries 5 % 5 = 0. The current stop is
        // not tried again, as `step` stays below `count`.
        QWidget *candidate = stops[(at + (next ? step : count - step)) % count];
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MenuContentView::refresh()
{
    const MainWindowViewMode mode = m_model->activeViewMode();
    // Fetched before the header is filled, because building the week page also hands the header
    // its hours button.
    QWidget *page = modePage(mode);
    m_header->setValues(m_model->header());
    m_bottom->setToolbar(m_model->toolbar(), mode);
    const bool banner = m_model->showsOfflineBanner();
    m_banner->setVisible(banner);
    m_bannerDivider->setVisible(banner);
    refreshStandInBar();
    m_modes->setCurrentWidget(page);
    // The strip has the header's colour when both preferences are on; either one off is enough to
    // prevent it.
    m_cover->setDayStripUsesHeaderColor(m_app.prefs().accentHeader() && m_app.prefs().accentWeekStrip());
    refreshDayBody();
    refreshSummary();
    applySizeBounds();
}

void MenuContentView::refreshStandInBar()
{
    const auto bar = m_model->standInBar();
    if (bar)
        m_standInBar->setValues(*bar);
    // Without values the bar keeps its old ones and is hidden together with its divider.
    m_standInBar->setVisible(bar.has_value());
    m_standInDivider->setVisible(bar.has_value());
}

void MenuContentView::refreshDayBody()
{
    const DayBodyValues body = m_model->dayBody();
    switch (body.kind) {
    case DayBodyValues::Kind::emptyProjects: {
        EmptyStateContent content;
        content.title = localizedText(QStringLiteral("empty_projects.title"));
        content.symbol = QStringLiteral("suitcase");
        content.message = localizedText(body.emptyProjectsMessageKey);
        content.actionTitle = localizedText(QStringLiteral("empty_projects.manage"));
        content.action = [this] {
            // The empty page's actions look up the window service when pressed, not when the
            // content is set.
            if (WindowManaging *windows = m_app.services().windows)
                windows->open(AppWindow::projects);
        };
        if (body.offersSyncSetUp) {
            content.secondaryActionTitle = localizedText(QStringLiteral("empty_projects.set_up_sync"));
            content.secondaryAction = [this] { m_app.openSettings(SettingsTab::sync); };
        }
        m_emptyProjects->setContent(content);
        showDayBodyPage(m_emptyProjects);
        break;
    }
    case DayBodyValues::Kind::emptyDay:
        m_emptyDay->setContent(body.quote, body.quotesError);
        showDayBodyPage(m_emptyDay);
        break;
    case DayBodyValues::Kind::list:
        showDayBodyPage(m_dayList);
        break;
    }
    const bool future = m_model->showsFutureDayBackground();
    // `resizeEvent` follows the host's size while the background is visible, so the geometry has
    // to be brought up to date each time it is shown.
    m_future->setVisible(future);
    if (future) {
        m_future->setGeometry(m_dayBodyHost->rect());
        m_future->lower();
    }
}

void MenuContentView::showDayBodyPage(QWidget *page)
{
    QWidget *leaving = m_dayBody->currentWidget();
    QWidget *focused = QApplication::focusWidget();
    // Focus is moved when the keyboard was inside the page going away; a refresh that keeps the
    // page, or focus elsewhere in the window, is left alone.
    if (leaving && leaving != page && focused && (focused == leaving || leaving->isAncestorOf(focused))) {
        // The page coming in takes the keyboard straight from the one going: the stack would clear
        // the focus first, which tells screen readers of the hidden page as the focus.
        page->show();
        // The first usable stop gets the focus. If the page has none, the stack's own handling
        // decides.
        for (QWidget *stop : tabStopsIn(page)) {
            if (stop->isVisible() && stop->isEnabled()) {
                stop->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    m_dayBody->setCurrentWidget(page);
}

void MenuContentView::refreshSummary()
{
    SummaryCardView *card = m_bottom->summary();
    // The card serves two purposes: in month mode it shows the month's total, otherwise the
    // summary with the goal's status colour.
    if (m_model->isMonthMode()) {
        const MonthTotalValues total = m_model->monthTotal();
        card->setMonthTotal(total.caption, total.value);
    } else {
        card->setValues(m_model->summary(), m_app.goalStatusColor());
    }
    m_bottom->placeSummary();
}

void MenuContentView::toggleSummaryDetails()
{
    if (m_details->isVisible()) {
        m_details->hide();
        return;
    }
    // Theme and figures are taken at each opening; `refreshSummary` does not touch a popup that is
    // already open.
    applyThemeRoot(m_details, themeOf(this));
    m_details->setDetails(m_model->summaryDetails());
    QWidget *anchor = m_header->infoButton();
    // The popup is placed in screen coordinates, so the button's rectangle is mapped to them
    // first.
    m_details->showBelow(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

void MenuContentView::applyBodyTheme()
{
    Theme theme = themeOf(this);
    // Starts from this view's theme and not the host's already scaled one, so repeated calls do
    // not add up: 1.2 with a list scale of 1.5 gives 1.8 each time.
    theme.fontScale *= m_model->listTextScale();
    applyThemeRoot(m_dayBodyHost, theme);
}

void MenuContentView::applySizeBounds()
{
    const QScreen *screen = this->screen();
    const double width = screen ? screen->availableGeometry().width() : unboundedScreenWidth;
    // Remembered so that the event filter can tell whether a move or resize of the window changed
    // the room at all.
    m_appliedRoomHeight = roomHeight();
    const ContentSizeBounds bounds = m_model->sizeBounds(width, m_appliedRoomHeight);
    const QSize minimum(int(bounds.minimumWidth), int(bounds.minimumHeight));
    // Compared before the new minimum is set; afterwards the two would be equal and the layout
    // would not be activated.
    const bool changed = minimum != minimumSize();
    setMinimumSize(minimum);
    updateGeometry();
    // At once, so that a fit to the screen made in the same event is not held to the old minimum.
    if (QLayout *layout = window() != this ? window()->layout() : nullptr; changed && layout)
        layout->activate();
}

double MenuContentView::roomHeight() const
{
    const QScreen *screen = this->screen();
    // Without a screen the same large bound serves for the height as for the width.
    if (!screen)
        return unboundedScreenWidth;
    const QWidget *top = window();
    // There is no native window before the first show, and so no frame to ask for.
    QMargins frame = top->windowHandle() ? top->windowHandle()->frameMargins() : QMargins();
    // Unframed while hidden: shown again, it gets the frame it had.
    if (frame.isNull())
        frame = m_knownFrame;
    // The height of whatever the window places over this view, which also takes from the room.
    const int above = top == this ? 0 : mapTo(top, QPoint(0, 0)).y();
    // An available height of 1040 with a frame of 30 above and 8 below, and nothing over the view,
    // leaves 1002. A frame larger than the screen gives 0, not a negative height.
    return std::max(screen->availableGeometry().height() - frame.top() - frame.bottom() - above, 0);
}

QSize MenuContentView::sizeHint() const
{
    const QScreen *screen = this->screen();
    const double width = screen ? screen->availableGeometry().width() : unboundedScreenWidth;
    // The room is measured afresh here, so the hint does not depend on `applySizeBounds` having
    // run.
    const ContentSizeBounds bounds = m_model->sizeBounds(width, roomHeight());
    return {int(bounds.idealWidth), int(bounds.idealHeight)};
}

void MenuContentView::contentDidShow()
{
    m_model->contentDidShow();
    // The list is scrolled before a dialog may open over it.
    if (m_presentation == ContentPresentation::mainWindow)
        m_dayList->mainWindowDidShow();
    presentNextDialog();
}

void MenuContentView::edit(const EditTarget &target)
{
    // Asking again for the entry already being edited leaves the open editor, and what was typed
    // in it, alone.
    if (m_dialog && m_dialogKind == ContentDialog::editor && m_editing && *m_editing == target)
        return;
    // Closing ends in `finished`, whose handler resets `m_editing`, so the new target must be
    // stored after this call. If a question is open instead, the target waits in `m_editing` until
    // that question ends.
    if (m_dialog && m_dialogKind == ContentDialog::editor)
        m_dialog->close();
    m_editing = target;
    presentNextDialog();
}

void MenuContentView::dialogDemandChanged()
{
    // The way in for a change that no connected signal reports, such as a new answer from one of
    // the service callbacks in `dialogDemand`.
    presentNextDialog();
}

ContentDialogDemand MenuContentView::dialogDemand() const
{
    ContentDialogDemand demand;
    const AppModel::PendingState &pending = m_app.pending();
    // A target without an editor host makes no demand, since `makeDialog` dereferences both.
    demand.editing = m_editing.has_value() && m_services.editorHost;
    demand.idleQuestion = pending.idle.has_value();
    demand.onboarding = m_services.onboardingPending && m_services.onboardingPending();
    // An error that another place already shows is not raised here a second time; with no callback
    // it is always raised here.
    demand.error =
        pending.errorMessage.has_value() && !(m_services.errorShownElsewhere && m_services.errorShownElsewhere());
    demand.storeRecovery = pending.storeRecovery.has_value();
    demand.settingsReset = pending.settingsReset.has_value();
    demand.notice = pending.notice.has_value();
    return demand;
}

void MenuContentView::presentNextDialog()
{
    // One dialog at a time, and none over a hidden view. The demand stays where it is, and the end
    // of the dialog or the next show event asks again.
    if (m_dialog || !isVisible())
        return;
    // The window manager maps and focuses a window some time after it shows: a question opened
    // before then would map first and lose the focus to its own window. It waits for the window.
    if (QWindow *handle = window()->windowHandle(); handle && !handle->isExposed()) {
        // `eventFilter` takes the filter off at the expose event and calls back here. Installing
        // it again on repeated calls is harmless, as Qt keeps a filter object once.
        handle->installEventFilter(this);
        return;
    }
    // Without a callback each presentation speaks for itself: the main window's content counts the
    // window as visible, the panel's does not.
    const bool mainVisible = m_services.mainWindowVisible ? m_services.mainWindowVisible()
                                                          : m_presentation == ContentPresentation::mainWindow;
    const auto next = nextContentDialog(dialogDemand(), hostsModelDialogs(m_presentation, mainVisible));
    // A found backup is kept just while store recovery is next in line; after anything else it is
    // looked up anew.
    if (!next || *next != ContentDialog::storeRecovery)
        m_offeredBackup.reset();
    if (!next)
        return;
    // `m_offeredBackup` has two levels: an empty outer optional means not looked up yet, an empty
    // inner one means looked up and none found. The lookup runs asynchronously and returns here
    // when done.
    if (*next == ContentDialog::storeRecovery && !m_offeredBackup) {
        lookUpOfferedBackup();
        return;
    }
    QDialog *dialog = makeDialog(*next);
    // A factory may return no dialog; nothing is recorded then, so a later call can try again.
    if (!dialog)
        return;
    m_dialog = dialog;
    m_dialogKind = next;
    // The model's questions and alerts wait for an answer before anything else: each keeps the input
    // focus over its window. The editor and the wizard are opened, and focused, by the user's action.
    if (*next != ContentDialog::editor && *next != ContentDialog::onboarding)
        keepOverItsWindow(*dialog, !m_windowWasActive || window()->isActiveWindow());
    // For alerts, the `finished` handler connected in `makeDialog` comes first and clears the
    // pending item while `m_dialog` is still set. A call to `presentNextDialog` caused by that
    // clearing therefore returns at once, and the queued call below opens what is next.
    connect(dialog, &QDialog::finished, this, [this, kind = *next] {
        if (kind == ContentDialog::editor)
            m_editing.reset();
        m_dialog = nullptr;
        m_dialogKind.reset();
        // A later dialog waits for this one's turn to end.
        QMetaObject::invokeMethod(this, &MenuContentView::presentNextDialog, Qt::QueuedConnection);
    });
    // `open` does not block, so the result arrives through `finished`.
    dialog->open();
}

// `takeFocusNow` is false when the window has been active before but is not now: the user is
// elsewhere, and the dialog waits until its own window gets the focus.
void MenuContentView::keepOverItsWindow(QDialog &dialog, bool takeFocusNow)
{
    QWidget *owner = window();
    QDialog *kept = &dialog;
    new CentredOverWindow(dialog, *owner);
    // A window manager also focuses (and raises) a new window once it maps it, after the dialog: the
    // dialog takes the focus back whenever its window gets it.
    const auto takeFocus = [kept] {
        // Delayed by one turn so that it comes after the focus change being handled. With the
        // dialog as context, the timer does nothing once the dialog is gone.
        QTimer::singleShot(0, kept, [kept] {
            kept->raise();
            kept->activateWindow();
        });
    };
    // The reported window is null when the application loses focus, so moving to another program
    // is not resisted. The connection ends with the dialog.
    connect(qApp, &QGuiApplication::focusWindowChanged, kept, [kept, owner, takeFocus](QWindow *focused) {
        if (focused && focused == owner->windowHandle() && kept->isVisible())
            takeFocus();
    });
    if (takeFocusNow)
        takeFocus();
}

QCoro::Task<> MenuContentView::lookUpOfferedBackup()
{
    // `presentNextDialog` can run many times while the search is under way; one search at a time
    // is enough.
    if (m_lookingUpOfferedBackup)
        co_return;
    m_lookingUpOfferedBackup = true;
    // The view can be destroyed during the wait, so no member may be touched after `co_await`
    // before this pointer is checked.
    const QPointer<MenuContentView> self(this);
    std::optional<QString> found = co_await m_model->newestBackupToOffer();
    if (!self)
        co_return;
    m_lookingUpOfferedBackup = false;
    // Even an empty result fills the outer optional, so the call below goes on to the alert
    // instead of searching again.
    m_offeredBackup = std::move(found);
    presentNextDialog();
}

QDialog *MenuContentView::makeDialog(ContentDialog kind)
{
    QWidget *owner = window();
    switch (kind) {
    case ContentDialog::editor:
        // `dialogDemand` asks for the editor when both the target and the host exist, which is
        // what makes these dereferences valid.
        return new EntryEditorWindow(m_app, *m_services.editorHost, *m_editing, EntryEditView::Presentation::sheet,
                                     owner);
    case ContentDialog::idleQuestion: {
        auto *dialog = new IdleQuestionDialog(m_app, *m_app.pending().idle, owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return dialog;
    }
    case ContentDialog::onboarding: {
        QDialog *dialog = m_services.onboarding ? m_services.onboarding(owner) : nullptr;
        if (dialog) {
            // Only finishing the onboarding ends it: no close button, Escape does nothing.
            dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
            // The filter swallows Escape in `eventFilter`, once the dialog is recorded as the
            // onboarding one.
            dialog->installEventFilter(this);
        }
        return dialog;
    }
    case ContentDialog::error:
    case ContentDialog::storeRecovery:
    case ContentDialog::settingsReset:
    case ContentDialog::notice:
        // These four share the message box built below.
        break;
    }
    const AppModel::PendingState &pending = m_app.pending();
    // A store that did not open is best left by restoring the profile's newest automatic backup.
    std::optional<QString> offeredBackup;
    // Taking the offer out empties the member, so another recovery alert would start with a new
    // search.
    if (kind == ContentDialog::storeRecovery)
        offeredBackup = std::exchange(m_offeredBackup, std::nullopt).value_or(std::nullopt);
    QString title;
    QString text;
    switch (kind) {
    case ContentDialog::error:
        title = localizedText(QStringLiteral("error.generic.title"));
        text = pending.errorMessage.value_or(QString());
        break;
    case ContentDialog::settingsReset:
        title = pending.settingsReset ? pending.settingsReset->title : QString();
        text = pending.settingsReset ? pending.settingsReset->message : QString();
        break;
    case ContentDialog::notice:
        title = pending.notice ? pending.notice->title : QString();
        text = pending.notice ? pending.notice->message : QString();
        break;
    // Store recovery is the one kind left here.
    default:
        title = localizedText(QStringLiteral("store.recovery.title"));
        text = storeRecoveryText(ProfileScope::activeProfileName(m_app.profiles(), m_app.activeProfileID()),
                                 pending.storeRecovery ? pending.storeRecovery->message : QString(),
                                 offeredBackup ? std::optional(QFileInfo(*offeredBackup).lastModified()) : std::nullopt,
                                 m_app.standInWork(),
                                 m_app.store().standInFor() == StoreContainer::StandInFor::fileHoldingNothing);
        break;
    }
    auto *box = new QMessageBox(owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(kind == ContentDialog::notice ? QMessageBox::Information : QMessageBox::Warning);
    box->setWindowTitle(title);
    // Shown as stored: a text with markup, or one that looks like a key, is not interpreted.
    setAlertText(*box, title, text);
    keepPathNamesWhole(*box);
    widenAlert(*box);
    QPushButton *restore = nullptr;
    if (offeredBackup) {
        restore =
            box->addButton(localizedText(QStringLiteral("store.recovery.restore_backup")), QMessageBox::AcceptRole);
        restore->setObjectName(QStringLiteral("store.recovery.restore_backup"));
        // Return picks the restore, which is why this box also gets the key guard below.
        box->setDefaultButton(restore);
    }
    // As the box's one reject button this also answers Escape, so leaving the question that way
    // restores nothing.
    box->addButton(localizedText(QStringLiteral("common.ok")), QMessageBox::RejectRole);
    // A question raised at launch may take the focus while the user types for another window.
    if (restore)
        new QuestionKeyGuard(*box);
    applyThemeRoot(box, themeOf(this));
    connect(box, &QDialog::finished, this, [this, kind, box, restore, offeredBackup] {
        // Works on a copy and clears just the item this box showed; other pending items stay and
        // get their own turn.
        AppModel::PendingState next = m_app.pending();
        if (kind == ContentDialog::error)
            next.errorMessage.reset();
        else if (kind == ContentDialog::settingsReset)
            next.settingsReset.reset();
        else if (kind == ContentDialog::notice)
            next.notice.reset();
        else
            next.storeRecovery.reset();
        m_app.setPending(next);
        // The model and the service outlive this view, which the restore's new store rebuilds.
        if (restore && box->clickedButton() == restore && m_app.services().backups)
            ManualBackupFlow::restoreFile(m_app, *m_app.services().backups, *offeredBackup);
    });
    return box;
}

// Serves three watched objects: the top-level window for its frame and room, its native handle for
// the first exposure, and the onboarding dialog for Escape.
bool MenuContentView::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager's frame becomes known once it has framed the window (a move or the
    // activation that follows), before the window is fitted to the screen with it.
    if (watched == m_framedWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // Remembered for `presentNextDialog`, which uses it to tell a window not yet activated
            // from one the user has left.
            if (event->type() == QEvent::WindowActivate)
                m_windowWasActive = true;
            // Null margins are ignored, so the last known frame survives while the window is
            // hidden.
            if (const QWindow *handle = m_framedWindow->windowHandle(); handle && !handle->frameMargins().isNull())
                m_knownFrame = handle->frameMargins();
            // Moves and resizes come in streams; the bounds are worked out again when the
            // available height differs.
            if (roomHeight() != m_appliedRoomHeight)
                applySizeBounds();
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::Expose && watched == window()->windowHandle()) {
        // One exposure is enough. The next dialog is queued so that the window finishes handling
        // this event first.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &MenuContentView::presentNextDialog, Qt::QueuedConnection);
    }
    if (watched == m_dialog && m_dialogKind == ContentDialog::onboarding && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
    return QWidget::eventFilter(watched, event);
}

bool MenuContentView::event(QEvent *event)
{
    // The day body holds its own scaled copy of the theme, so a new theme has to be scaled and
    // applied to it again.
    if (event->type() == themeChangeEvent())
        applyBodyTheme();
    return QWidget::event(event);
}

void MenuContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cover is in no layout and must be fitted over the whole view by hand.
    m_cover->setGeometry(rect());
    if (m_future->isVisible())
        m_future->setGeometry(m_dayBodyHost->rect());
}

void MenuContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyBodyTheme();
    m_cover->setGeometry(rect());
    // This runs at every show; the unique connection keeps repeated shows from connecting the slot
    // several times.
    if (QWindow *handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &MenuContentView::applySizeBounds, Qt::UniqueConnection);
    // The view may have moved to another window since the last show, so the filter moves along. A
    // view that is its own window is not watched.
    if (window() != this && m_framedWindow != window()) {
        if (m_framedWindow)
            m_framedWindow->removeEventFilter(this);
        m_framedWindow = window();
        m_framedWindow->installEventFilter(this);
    }
    applySizeBounds();
    // The main window reports its showing through the window manager; the panel shows with each opening.
    if (m_presentation == ContentPresentation::dayPanel && !event->spontaneous())
        contentDidShow();
    else
        presentNextDialog();
}
