/*
 * Joins the week state in m_stats to the widgets that show it. Buttons, sidebar rows and keys only
 * call into m_stats; its changed signal leads to refresh, which pulls the texts, rows and detail
 * from it again. Window keys arrive by two paths, keyPressEvent and the filter on the sidebar
 * list, and both end in handlesWindowKey. Showing and hiding the view bracket the state's active
 * time through appeared and disappeared.
 */
#include "StatsWindowView.h"

#include "StatsDetailView.h"
#include "StatsSidebarList.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ScrollAreaFocusRing.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SidebarSplitter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int sidebarMinimumWidth = 210;
constexpr int sidebarIdealWidth = 230;
constexpr int sidebarMaximumWidth = 280;
constexpr int headerPaddingX = 12;
constexpr int chevronWidth = 32;
constexpr double chevronRadius = 7;
constexpr double jumpRadius = 6;

// `key` names the localized text used for both the tooltip and the accessible name, as the button
// shows only a symbol; `name` is the object name.
ThemedButton *chevron(const QString &symbol, const QString &key, const QString &name, QWidget *parent)
{
    auto *button = new ThemedButton(ThemedButtonStyle::plain(chevronRadius), parent);
    button->setSymbol(symbol);
    button->setObjectName(name);
    button->setToolTip(localizedText(key));
    button->setAccessibleName(localizedText(key));
    button->setFixedSize(chevronWidth, StatsWindowView::headerHeight);
    return button;
}

// Wraps `content`, which the scroll area then owns. The content is kept at the viewport's width,
// so it has to cope with narrow widths itself: there is no horizontal scroll bar to reach what
// sticks out.
QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the background painted by the window view show through. This has to follow setWidget,
    // which turns the content's background filling on.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

} // namespace

StatsWindowView::StatsWindowView(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_stats(model)
{
    setObjectName(QStringLiteral("stats.window"));
    setMinimumSize(minimumWidth, minimumHeight);
    // Comes before makeSidebar, which uses the splitter as the parent of the column it builds.
    m_splitter = makeSidebarSplitter(this);
    QWidget *sidebar = makeSidebar();
    m_splitter->addWidget(sidebar);
    m_detail = new StatsDetailView(m_stats);
    m_detailScroll = scrollArea(m_detail, m_splitter);
    m_detailScroll->setObjectName(QStringLiteral("stats.detailScroll"));
    m_detailScroll->setFocusPolicy(Qt::StrongFocus);
    ScrollAreaFocusRing::attach(*m_detailScroll);
    m_splitter->addWidget(m_detailScroll);
    // The splitter lowers each widget it takes in, which would have screen readers read the detail
    // before the sidebar and its week buttons.
    sidebar->lower();
    // Only the detail, at index 1, grows with the window; the sidebar keeps its width. At the
    // minimum size the split is 230 for the sidebar and 760 - 230 = 530 for the detail.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarIdealWidth, minimumWidth - sidebarIdealWidth});
    m_splitter->setAccessibleName(localizedText(QStringLiteral("window.stats.title")));
    m_splitter->handle(1)->setAccessibleName(localizedText(QStringLiteral("stats.divider")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // Tab order can only link widgets of the same window, so this waits until the header, the list
    // and the detail all sit in the splitter. Each call continues from the second widget of the
    // one before, making a single chain from the left chevron to the detail.
    setTabOrder(m_previous, m_jump);
    setTabOrder(m_jump, m_next);
    setTabOrder(m_next, m_sidebar);
    setTabOrder(m_sidebar, m_detailScroll);

    connect(m_previous, &ThemedButton::clicked, this, [this] { m_stats.shiftWeek(-1); });
    connect(m_next, &ThemedButton::clicked, this, [this] { m_stats.shiftWeek(1); });
    connect(m_jump, &ThemedButton::clicked, this, [this] { m_stats.jumpToToday(); });
    connect(m_sidebar, &StatsSidebarList::selectionRequested, &m_stats, &StatsView::select);
    // The filter sees the list's key presses before the list does, so week steps and page
    // scrolling work while the list has the focus.
    m_sidebar->installEventFilter(this);
    connect(&m_stats, &StatsView::changed, this, &StatsWindowView::refresh);
    m_detail->setReduceMotion(m_model.systemReducesMotion());
    connect(&m_model, &AppModel::systemReducesMotionChanged, this,
            [this] { m_detail->setReduceMotion(m_model.systemReducesMotion()); });
    applyFonts();
    // Fills the widgets for the first time; the connection above only covers later changes.
    refresh();
}

QWidget *StatsWindowView::makeSidebar()
{
    auto *sidebar = new QWidget(m_splitter);
    sidebar->setObjectName(QStringLiteral("stats.sidebarColumn"));
    sidebar->setMinimumWidth(sidebarMinimumWidth);
    sidebar->setMaximumWidth(sidebarMaximumWidth);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeWeekHeader());
    layout->addWidget(new SeparatorLine(sidebar));
    // Made without a parent, because the scroll area takes it over just below.
    m_sidebar = new StatsSidebarList;
    auto *scroll = scrollArea(m_sidebar, sidebar);
    // The list inside is the focus stop; a focusable scroll area would add a second one for the
    // same rows.
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll, 1);
    return sidebar;
}

QWidget *StatsWindowView::makeWeekHeader()
{
    auto *header = new QWidget;
    // The chevrons have this same fixed height and the row has no vertical margins, so they can be
    // clicked over the full height of the header.
    header->setFixedHeight(headerHeight);
    // Made in the order they show, which is the order screen readers read them in.
    m_previous = chevron(QStringLiteral("chevron.left"), QStringLiteral("commands.previous_week"),
                         QStringLiteral("stats.previousWeek"), header);
    m_weekOf = new ThemedLabel(TextStyle::caption, TextLevel::primary, header);
    m_weekOf->setWeight(FontWeight::semibold);
    m_weekOf->setAlignment(Qt::AlignCenter);
    m_weekOf->setTextFormat(Qt::PlainText);
    m_jump = new ThemedButton(localizedText(QStringLiteral("stats.jump_to_today")),
                              ThemedButtonStyle::plain(jumpRadius), header);
    m_jump->setObjectName(QStringLiteral("stats.jumpToToday"));
    m_next = chevron(QStringLiteral("chevron.right"), QStringLiteral("commands.next_week"),
                     QStringLiteral("stats.nextWeek"), header);

    auto *centre = new QVBoxLayout;
    centre->setSpacing(4);
    // The equal stretches above and below keep the label and the button together in the middle of
    // the header.
    centre->addStretch(1);
    centre->addWidget(m_weekOf, 0, Qt::AlignHCenter);
    centre->addWidget(m_jump, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(headerPaddingX, 0, headerPaddingX, 0);
    row->setSpacing(0);
    row->addWidget(m_previous);
    // The centre takes all spare width, which holds the chevrons at the two edges.
    row->addLayout(centre, 1);
    row->addWidget(m_next);
    return header;
}

// The font is resolved from the theme and then stored in the button, so it has to be set again at
// each theme change.
void StatsWindowView::applyFonts()
{
    m_jump->setFont(themeFont(m_jump, TextStyle::caption));
}

void StatsWindowView::refresh()
{
    m_weekOf->setText(m_stats.weekOfText());
    m_sidebar->setRows(m_stats.sidebarRows());
    // Has to come before the scroll area is named, as that name is read from the detail's title.
    m_detail->refresh();
    // A stop of its own for keyboard scrolling: named after the day or the week it shows.
    AccessibleTexts::setName(m_detailScroll, m_detail->title()->text());
}

bool StatsWindowView::event(QEvent *event)
{
    if (event->type() == themeChangeEvent())
        applyFonts();
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's own week steps win over the application's day steps.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            // An accepted override makes Qt deliver the combination as an ordinary key press
            // instead of firing a shortcut. The week moves only when that press reaches
            // handlesWindowKey.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void StatsWindowView::keyPressEvent(QKeyEvent *event)
{
    if (!handlesWindowKey(event))
        QWidget::keyPressEvent(event);
}

// Returns true when the key was used up; otherwise the caller passes it on. Modifiers must match
// exactly, so Alt+Shift+Left or Ctrl+PageDown goes on as usual.
bool StatsWindowView::handlesWindowKey(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_stats.shiftWeek(key == Qt::Key_Left ? -1 : 1);
        return true;
    }
    if (event->modifiers() != Qt::NoModifier || (key != Qt::Key_PageUp && key != Qt::Key_PageDown))
        return false;
    // Scrolls through the scroll bar itself, so it works without the detail having the focus.
    m_detailScroll->verticalScrollBar()->triggerAction(key == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                             : QAbstractSlider::SliderPageStepAdd);
    return true;
}

bool StatsWindowView::eventFilter(QObject *watched, QEvent *event)
{
    // The sidebar's own scroll area would take the arrow and page keys first.
    if (watched == m_sidebar && event->type() == QEvent::KeyPress &&
        handlesWindowKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void StatsWindowView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), themeOf(this).windowBackground());
}

// Moves the focus to the list only if the window's focus widget is missing or not inside this
// view, so a control here that already has the focus keeps it.
void StatsWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They are skipped here and in hideEvent alike, which keeps appeared and disappeared
    // paired.
    if (event->spontaneous())
        return;
    m_stats.appeared();
    // Keys reach this window's content, not the bare window.
    if (QWidget *top = window(); !top->focusWidget() || !isAncestorOf(top->focusWidget()))
        m_sidebar->setFocus(Qt::OtherFocusReason);
}

void StatsWindowView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_stats.disappeared();
}
