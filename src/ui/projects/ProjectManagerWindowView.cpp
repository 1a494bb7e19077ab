/*
 * Hosts one tab's content at a time under a tab bar. Clicks on the bar and the keyboard shortcuts
 * both end in setTab, which records the tab, updates the bar and has showTab replace the content.
 * The tabs share one access object that belongs to the window, while their own widgets live until
 * the next switch. Focus goes to the content when the view is shown or the tab changes, and hiding
 * the view saves the model's data.
 */
#include "ProjectManagerWindowView.h"

#include "ClientsFormView.h"
#include "ProjectListView.h"
#include "ProjectsTasksFormView.h"
#include "ProjectsWidgets.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "projects/CatalogueAccess.h"
#include "theme/SemanticColors.h"
#include "ui/theme/GlassTabBar.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/ThemeRoot.h"

#include <QHideEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

ProjectManagerWindowView::ProjectManagerWindowView(AppModel &model, SyncModel *sync, QWidget *parent)
    : QWidget(parent), m_model(model), m_access(new CatalogueAccess(model, sync, this)), m_tabBar(new GlassTabBar(this))
{
    setObjectName(QStringLiteral("projects.window"));
    setMinimumSize(minimumWidth, minimumHeight);
    QList<GlassTabBarItem> tabs;
    for (const ManageTab tab : allCases<ManageTab>())
        tabs.append({rawValue(tab), manageTabTitle(tab), manageTabSymbol(tab)});
    m_tabBar->setObjectName(QStringLiteral("projects.tabs"));
    m_tabBar->setAccessibleName(localizedText(QStringLiteral("window.projects.title")));
    m_tabBar->setTabs(tabs);
    m_tabBar->setTransitionGeneration(model.storeGeneration());
    // The bar gets its selection before its signal is connected; the first content is built by
    // showTab at the end.
    m_tabBar->setSelection(rawValue(m_tab));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(new SeparatorLine(this));
    for (const auto &[keys, step] :
         {std::pair{Qt::CTRL | Qt::Key_PageUp, -1}, std::pair{Qt::CTRL | Qt::Key_PageDown, 1}}) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        // The shortcuts work while the focus is in this view or one of its descendants.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { stepTab(step); });
    }
    connect(m_tabBar, &GlassTabBar::selectionChanged, this, [this](const QString &id) {
        // An id that names no tab is ignored.
        if (const auto tab = enumFromRaw<ManageTab>(id))
            setTab(*tab);
    });
    showTab();
}

ProjectManagerWindowView::~ProjectManagerWindowView() = default;

// Returning early for the current tab keeps its content and state. m_tab changes before the bar
// does, so a selectionChanged sent in reply finds the tab already set and stops here.
void ProjectManagerWindowView::setTab(ManageTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_tabBar->setSelection(rawValue(tab));
    showTab();
}

void ProjectManagerWindowView::showTab()
{
    // Only the selected tab exists; switching drops the other one's state.
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    // Both typed pointers are cleared first, so just the one for the new content is set
    // afterwards.
    m_clients = nullptr;
    m_projects = nullptr;
    if (m_tab == ManageTab::clients)
        m_content = m_clients = new ClientsFormView(m_model, *m_access, this);
    else
        m_content = m_projects = new ProjectsTasksFormView(m_model, *m_access, this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_content, 1);
    // During construction the view is not visible yet; showEvent then takes care of the focus.
    if (isVisible()) {
        // A child made after its window was shown shows only when told to.
        m_content->show();
        focusContent();
    }
}

void ProjectManagerWindowView::focusContent()
{
    // Keys reach this window's content, not the bare window: the list, or the clients' page.
    if (m_projects)
        m_projects->list()->setFocus(Qt::OtherFocusReason);
    else
        m_clients->setFocus(Qt::OtherFocusReason);
}

// Focus that already lies inside this view stays where it is, for instance in a text field.
void ProjectManagerWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWidget *focused = window()->focusWidget(); !focused || !isAncestorOf(focused))
        focusContent();
}

// Steps wrap around. Adding count keeps the dividend from going negative: with two tabs, a step of
// -1 from index 0 gives (0 - 1 + 2) % 2 = 1.
void ProjectManagerWindowView::stepTab(int step)
{
    const auto tabs = allCases<ManageTab>();
    const auto count = qsizetype(tabs.size());
    const auto index = qsizetype(std::find(tabs.begin(), tabs.end(), m_tab) - tabs.begin());
    setTab(tabs[size_t((index + step + count) % count)]);
}

void ProjectManagerWindowView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and does
    // not save.
    if (event->spontaneous())
        return;
    // What the model holds is stored; text still being typed in a field is not.
    m_model.saveProjects(QStringLiteral("projects"));
    m_model.saveClients(QStringLiteral("clients"));
}

void ProjectManagerWindowView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), themeOf(this).windowBackground());
}
