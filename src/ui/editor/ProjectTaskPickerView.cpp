/*
 * Shows the project and task fields with the favourite star, and drives a drop-down for each
 * field. The model holds which list is open, the search and the highlight; clicks and popup
 * signals call the model, its changed() runs refresh(), and refresh() brings buttons and popups in
 * line. No click handler opens or fills a popup directly. Each popup is built at its first opening
 * and then kept, and it gets its rows before its state, since the highlight is looked up among the
 * rows.
 */
#include "ProjectTaskPickerView.h"

#include "FavoriteBracketView.h"
#include "PickerFieldButton.h"
#include "PickerListPopup.h"
#include "editor/ProjectTaskPickerModel.h"
#include "editor/ProjectTaskSelection.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int rowSpacing = 6;
constexpr double starRadius = 6;
const QSize projectListSize(300, 300);
const QSize taskListSize(300, 280);

QColor favoriteYellow(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
}

} // namespace

ProjectTaskPickerView::ProjectTaskPickerView(ProjectTaskPickerModel &model, const ProjectTaskSelection &selection,
                                             QWidget *parent)
    : QWidget(parent), m_model(model), m_selection(selection)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(fieldSpacing);
    m_projectField = new PickerFieldButton(true, this);
    m_projectField->setObjectName(QStringLiteral("editor.projectField"));
    m_projectField->setAccessibleName(localizedText(QStringLiteral("project_picker.project")));
    fields->addWidget(m_projectField);
    m_taskField = new PickerFieldButton(false, this);
    m_taskField->setObjectName(QStringLiteral("editor.taskField"));
    m_taskField->setAccessibleName(localizedText(QStringLiteral("project_picker.select_task")));
    fields->addWidget(m_taskField);
    row->addLayout(fields, 1);
    m_bracket = new FavoriteBracketView(fieldSpacing, this);
    row->addWidget(m_bracket);
    m_star = new ThemedButton(ThemedButtonStyle::plain(starRadius), this);
    m_star->setObjectName(QStringLiteral("editor.favoriteStar"));
    const QString starHelp = localizedText(QStringLiteral("project_picker.favorite.help"));
    m_star->setToolTip(starHelp);
    m_star->setAccessibleName(starHelp);
    m_star->setFocusPolicy(Qt::StrongFocus);
    // A toggle, checked while the pair is a favourite.
    m_star->setCheckable(true);
    row->addWidget(m_star, 0, Qt::AlignVCenter);

    connect(m_projectField, &QAbstractButton::clicked, this, [this] {
        // A click only turns the model's flag; the popup follows in refresh().
        if (m_model.showProjects())
            m_model.closeProjectList();
        else
            m_model.openProjectList();
    });
    connect(m_taskField, &QAbstractButton::clicked, this, [this] {
        if (m_model.showTasks())
            m_model.closeTaskList();
        else
            m_model.openTaskList();
    });
    connect(m_star, &QAbstractButton::clicked, this, [this] {
        m_model.toggleFavorite();
        // The click flipped the check already: it follows the model, which may have refused.
        refreshStar();
    });
    connect(&m_model, &ProjectTaskPickerModel::changed, this, &ProjectTaskPickerView::refresh);
    refreshStar();
    // The connection above only brings later changes, so the first texts are fetched here.
    refresh();
}

ProjectTaskPickerView::~ProjectTaskPickerView()
{
    // Popups are windows of their own: closing them must not reach a model being torn down.
    for (PickerListPopup *popup : {m_projectList, m_taskList}) {
        // A list that was never opened has no popup. disconnect(this) also drops the lambdas,
        // since they were connected with this view as their context.
        if (popup)
            popup->disconnect(this);
    }
}

// Null while hidden too: the popup object is kept for the next opening, but callers only get one
// that is on screen.
PickerListPopup *ProjectTaskPickerView::projectList() const
{
    return m_projectList && m_projectList->isVisible() ? m_projectList : nullptr;
}

PickerListPopup *ProjectTaskPickerView::taskList() const
{
    return m_taskList && m_taskList->isVisible() ? m_taskList : nullptr;
}

// Runs in full on each changed() of the model, so the steps are made to be repeated: the lists
// compare rows before they replace them, and open a popup only when it is hidden.
void ProjectTaskPickerView::refresh()
{
    const bool hasProject = m_model.selectedProject() != nullptr;
    m_projectField->setTexts(m_model.projectFieldCaption(), m_model.projectFieldTitle(), !hasProject);
    m_projectField->setListOpen(m_model.showProjects());
    m_taskField->setTexts({}, m_model.taskFieldTitle(), m_model.selectedTask() == nullptr);
    m_taskField->setListOpen(m_model.showTasks());
    m_taskField->setEnabled(m_model.isTaskFieldEnabled());
    refreshStar();
    refreshProjectList();
    refreshTaskList();
}

void ProjectTaskPickerView::refreshStar()
{
    const bool favorite = m_model.isFavorite();
    // setChecked() does not emit clicked(), so this does not call toggleFavorite() again.
    m_star->setChecked(favorite);
    m_star->setSymbol(favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    m_star->setEnabled(m_model.isFavoriteEnabled());
    const ColorScheme scheme = themeOf(this).scheme();
    // This is the star's own palette, not this widget's, so setting it does not set off
    // changeEvent() here.
    QPalette palette = m_star->palette();
    palette.setColor(QPalette::ButtonText,
                     favorite ? favoriteYellow(scheme) : SemanticColors::of(scheme).secondaryLabel);
    m_star->setPalette(palette);
    m_star->setFont(themeFont(this, TextStyle::title3));
}

PickerListPopup *ProjectTaskPickerView::makeProjectList()
{
    // The field is the parent, so it deletes the popup along with itself. The first text is a
    // prefix that gives object names such as editor.projectPopup and editor.projectManage.
    auto *popup = new PickerListPopup(
        {QStringLiteral("editor.project"), localizedText(QStringLiteral("project_picker.search_projects")),
         localizedText(QStringLiteral("project_picker.no_projects")),
         localizedText(QStringLiteral("project_picker.manage_projects")), QStringLiteral("suitcase")},
        projectListSize, m_projectField);
    // The lambdas capture the model through this reference, not the local name, so they stay valid
    // after the method returns.
    ProjectTaskPickerModel &model = m_model;
    connect(popup, &PickerListPopup::searchEdited, this,
            [&model](const QString &text) { model.setProjectSearch(text); });
    connect(popup, &PickerListPopup::moveRequested, this, [&model](int step) { model.moveProjectHighlight(step); });
    connect(popup, &PickerListPopup::confirmRequested, this, [&model] { (void)model.confirmProjectHighlight(); });
    // The popup hands over an id only, so the project is looked up again; an id that is no longer
    // there chooses nothing. The return leaves the loop at the match, so the range is not walked
    // on after the selection has changed.
    connect(popup, &PickerListPopup::itemChosen, this, [&model](const QUuid &id) {
        for (const auto &project : model.orderedProjects()) {
            if (project->id() == id)
                return model.selectProject(project);
        }
    });
    connect(popup, &PickerListPopup::manageRequested, this, &ProjectTaskPickerView::manageRequested);
    // Escape or a click outside closes the popup without going through the model. If the model's
    // flag stayed up, the next refresh() would find a hidden popup and open it again.
    connect(popup, &PickerListPopup::closed, this, [this] {
        m_model.closeProjectList();
        m_projectField->setFocus(Qt::PopupFocusReason);
    });
    return popup;
}

PickerListPopup *ProjectTaskPickerView::makeTaskList()
{
    auto *popup = new PickerListPopup(
        {QStringLiteral("editor.task"), localizedText(QStringLiteral("project_picker.search_tasks")),
         localizedText(QStringLiteral("project_picker.no_tasks")),
         localizedText(QStringLiteral("project_picker.manage_tasks")), QStringLiteral("checklist")},
        taskListSize, m_taskField);
    ProjectTaskPickerModel &model = m_model;
    connect(popup, &PickerListPopup::searchEdited, this, [&model](const QString &text) { model.setTaskSearch(text); });
    connect(popup, &PickerListPopup::moveRequested, this, [&model](int step) { model.moveTaskHighlight(step); });
    connect(popup, &PickerListPopup::confirmRequested, this, [&model] { (void)model.confirmTaskHighlight(); });
    // The id is looked up in filteredTasks(), the same source the rows are built from.
    connect(popup, &PickerListPopup::itemChosen, this, [&model](const QUuid &id) {
        for (const auto &task : model.filteredTasks()) {
            if (task->id() == id)
                return model.selectTask(task);
        }
    });
    connect(popup, &PickerListPopup::manageRequested, this, &ProjectTaskPickerView::manageRequested);
    // Clears the flag for the same reason as in the project list, then gives the keyboard back to
    // the field.
    connect(popup, &PickerListPopup::closed, this, [this] {
        m_model.closeTaskList();
        m_taskField->setFocus(Qt::PopupFocusReason);
    });
    return popup;
}

void ProjectTaskPickerView::refreshProjectList()
{
    // With the flag down an open popup is closed. Its closed() then calls closeProjectList() once
    // more, on a list the model already counts as closed.
    if (!m_model.showProjects()) {
        if (m_projectList && m_projectList->isVisible())
            m_projectList->close();
        return;
    }
    if (!m_projectList)
        m_projectList = makeProjectList();
    // Two clients with two projects and one give five rows: header, two items, header, item. A
    // header carries a null id.
    std::vector<PickerListRow> rows;
    for (const auto &group : m_model.groupedProjects()) {
        rows.push_back({true, {}, group.client});
        for (const auto &project : group.projects)
            rows.push_back({false, project->id(), project->name()});
    }
    const auto &current = m_projectList->listModel().rows();
    // Comparing both ranges to their ends also tells a shorter or longer list apart. Equal rows
    // are left alone because setRows() resets the model, and with it the view's current item; a
    // move of the highlight changes no row and must not cost that.
    const bool same =
        std::equal(rows.begin(), rows.end(), current.begin(), current.end(), [](const auto &a, const auto &b) {
            return a.isHeader == b.isHeader && a.id == b.id && a.title == b.title;
        });
    if (!same)
        m_projectList->setRows(std::move(rows));
    m_projectList->setShowsManageLink(m_model.offersManageProjects());
    m_projectList->setState(m_model.projectSearch(), m_selection.projectId(), m_model.highlightedProject());
    // Comes last so that the popup opens filled. While it is on screen a refresh neither places it
    // nor centres it again.
    if (!m_projectList->isVisible())
        m_projectList->popUp(m_projectField, m_selection.projectId());
}

void ProjectTaskPickerView::refreshTaskList()
{
    if (!m_model.showTasks()) {
        if (m_taskList && m_taskList->isVisible())
            m_taskList->close();
        return;
    }
    if (!m_taskList)
        m_taskList = makeTaskList();
    // A flat list without headers, so the comparison below needs only id and title.
    std::vector<PickerListRow> rows;
    for (const auto &task : m_model.filteredTasks())
        rows.push_back({false, task->id(), task->name()});
    const auto &current = m_taskList->listModel().rows();
    const bool same = std::equal(rows.begin(), rows.end(), current.begin(), current.end(),
                                 [](const auto &a, const auto &b) { return a.id == b.id && a.title == b.title; });
    if (!same)
        m_taskList->setRows(std::move(rows));
    // Done even when the rows are unchanged, since the search, the choice or the highlight may
    // have moved alone.
    m_taskList->setState(m_model.taskSearch(), m_selection.taskId(), m_model.highlightedTask());
    if (!m_taskList->isVisible())
        m_taskList->popUp(m_taskField, m_selection.taskId());
}

void ProjectTaskPickerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The star's colour was put into its palette for one scheme, so a theme change has to work it
    // out again. Fields and lists are not refreshed here.
    if (event->type() == QEvent::PaletteChange || event->type() == themeChangeEvent())
        refreshStar();
}
