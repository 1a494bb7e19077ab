/*
 * Shows and edits one project through its own ProjectDetail: name, client, code, active state,
 * colour and tasks, stacked in a scroll area. The make functions each build one block, store the
 * widgets that refresh needs and connect them to m_detail. User input goes to m_detail, whose
 * changed signal leads to refresh, which writes the whole state back into the widgets. Deleting a
 * project or a task first asks in a message box, and both share m_confirmation, so one open
 * question blocks the other.
 */
#include "ProjectDetailView.h"

#include "ColorSwatchGroup.h"
#include "CommitField.h"
#include "ProjectsWidgets.h"
#include "ReadOnlyBannerView.h"
#include "TaskRowView.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/SeparatorLine.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int margin = 20;
constexpr int spacing = 16;
constexpr int columnSpacing = 5;
constexpr int blockSpacing = 8;
constexpr int codeWidth = 110;
constexpr double deleteSize = 32;
constexpr int fieldControlHeight = 24;

// Installs a vertical layout on the owner without margins, so nested blocks line up at the same
// left edge and only the page's outer margin counts.
QVBoxLayout *column(QWidget *owner, int gap)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return layout;
}

} // namespace

// The callback is moved into m_detail, so the parameter is empty afterwards and must not be used
// in the body.
ProjectDetailView::ProjectDetailView(AppModel &model, CatalogueAccess &access, const QUuid &projectId,
                                     std::function<void()> onStructuralChange, QWidget *parent)
    : QScrollArea(parent), m_detail(model, access, projectId, std::move(onStructuralChange))
{
    setObjectName(QStringLiteral("project.detail"));
    // Its fields are the Tab stops; the area scrolls to the focused one by itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    m_banner = new ReadOnlyBannerView(content);
    layout->addWidget(m_banner);
    // The order of these calls is the order on the page from top to bottom, and also the Tab
    // order, since Qt by default follows the order in which widgets are created.
    layout->addWidget(makeNameRow(content));
    layout->addWidget(makeDetailsRow(content));
    layout->addWidget(makeColourBlock(content));
    layout->addWidget(new SeparatorLine(content));
    layout->addWidget(makeTasksBlock(content));

    // A block of its own, so that refresh can hide title, field and error together.
    m_addTaskBlock = new QWidget(content);
    auto *add = column(m_addTaskBlock, blockSpacing);
    add->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("tasks.add.title"), m_addTaskBlock));
    m_addTask = new AddFieldRow(localizedText(QStringLiteral("tasks.add.placeholder")), m_addTaskBlock);
    add->addWidget(m_addTask);
    m_addTaskError = new ProjectsWidgets::ErrorLine(m_addTaskBlock);
    add->addWidget(m_addTaskError);
    layout->addWidget(m_addTaskBlock);
    layout->addStretch(1);
    // Passes ownership of the parentless content widget to the scroll area.
    setWidget(content);

    // The field's text is stored first, so addNewTask works with exactly what is shown.
    connect(m_addTask, &AddFieldRow::addRequested, this, [this] {
        m_detail.setNewTaskText(m_addTask->text());
        (void)m_detail.addNewTask();
    });
    // Also fires when refresh sets the text; the comparison keeps that from going back into
    // m_detail and starting another round.
    connect(m_addTask, &AddFieldRow::textChanged, this, [this](const QString &text) {
        if (text != m_detail.newTaskText())
            m_detail.setNewTaskText(text);
    });
    connect(&m_detail, &ProjectDetail::changed, this, &ProjectDetailView::refresh);
    connect(&m_detail, &ProjectDetail::edited, this, &ProjectDetailView::edited);
    // Fills the page for the first time. It touches widgets from all the make functions, so it can
    // only run after they have been called.
    refresh();
}

QWidget *ProjectDetailView::makeNameRow(QWidget *parent)
{
    m_nameRow = new QWidget(parent);
    auto *layout = column(m_nameRow, 4);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    m_name = new CommitField(QStringLiteral("project.nameField"), localizedText(QStringLiteral("projects.name")),
                             m_nameRow);
    // Set after the field has been constructed, because the constructor applies the common field
    // style and this larger title font is meant to replace its font.
    m_name->setFont(themeFont(m_name, TextStyle::title3, FontWeight::semibold));
    m_delete = new ThemedButton(ThemedButtonStyle::destructiveIcon(deleteSize), m_nameRow);
    m_delete->setObjectName(QStringLiteral("project.deleteButton"));
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setToolTip(localizedText(QStringLiteral("projects.delete.help")));
    line->addWidget(m_name, 1);
    line->addWidget(m_delete);
    layout->addLayout(line);
    m_nameError = new ProjectsWidgets::ErrorLine(m_nameRow);
    layout->addWidget(m_nameError);
    // Kept apart from the name error because refresh rewrites that one on each change. This line
    // is written only by the delete functions, so a refusal to delete stays readable across a
    // refresh.
    m_deleteError = new ProjectsWidgets::ErrorLine(m_nameRow);
    layout->addWidget(m_deleteError);

    // Connected to textEdited, so the text that refresh puts into the field is not taken for
    // typing. The value is committed only on Return; Escape asks for the stored name.
    connect(m_name, &QLineEdit::textEdited, &m_detail, &ProjectDetail::setNameText);
    connect(m_name, &CommitField::commitRequested, this, [this] { (void)m_detail.commitName(); });
    connect(m_name, &CommitField::restoreRequested, &m_detail, &ProjectDetail::restoreName);
    connect(m_delete, &ThemedButton::clicked, this, &ProjectDetailView::confirmDeleteProject);
    return m_nameRow;
}

QWidget *ProjectDetailView::makeDetailsRow(QWidget *parent)
{
    m_detailsRow = new QWidget(parent);
    auto *outer = column(m_detailsRow, 4);
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);

    auto *clientColumn = new QVBoxLayout;
    clientColumn->setSpacing(columnSpacing);
    clientColumn->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("clients.singular"), m_detailsRow));
    m_client = new ThemedPicker(QString(), m_detailsRow);
    m_client->setObjectName(QStringLiteral("project.clientPicker"));
    m_client->setAccessibleName(localizedText(QStringLiteral("clients.singular")));
    clientColumn->addWidget(m_client);
    row->addLayout(clientColumn);

    auto *codeColumn = new QVBoxLayout;
    codeColumn->setSpacing(columnSpacing);
    codeColumn->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("projects.code"), m_detailsRow));
    m_code = new CommitField(QStringLiteral("project.codeField"), QStringLiteral("\u2013"), m_detailsRow);
    // Replaces the name that CommitField took from its placeholder, which is only a dash here and
    // would tell a screen reader nothing.
    m_code->setAccessibleName(localizedText(QStringLiteral("projects.code")));
    m_code->setFixedWidth(codeWidth);
    codeColumn->addWidget(m_code);
    row->addLayout(codeColumn);
    row->addStretch(1);

    m_active = new QCheckBox(localizedText(QStringLiteral("projects.active")), m_detailsRow);
    m_active->setObjectName(QStringLiteral("project.activeToggle"));
    m_active->setMinimumHeight(fieldControlHeight);
    // The checkbox has no caption above it as its neighbours do, so it is aligned to the bottom of
    // the row. Its minimum height of 24 centres it beside the fields instead of leaving it at
    // their lower edge.
    row->addWidget(m_active, 0, Qt::AlignBottom);
    outer->addLayout(row);
    m_codeError = new ProjectsWidgets::ErrorLine(m_detailsRow);
    outer->addWidget(m_codeError);

    // An invalid QVariant stands for no client and becomes nullopt. refresh uses the same
    // convention when it fills the picker, so the two places have to change together.
    connect(m_client, &ThemedPicker::chosen, this, [this](const QVariant &value) {
        (void)m_detail.chooseClient(value.isValid() ? std::optional(value.toUuid()) : std::nullopt);
    });
    connect(m_code, &QLineEdit::textEdited, &m_detail, &ProjectDetail::setCodeText);
    connect(m_code, &CommitField::commitRequested, this, [this] { (void)m_detail.commitCode(); });
    connect(m_code, &CommitField::restoreRequested, &m_detail, &ProjectDetail::restoreCode);
    // Only the user's clicks save, not the value shown first.
    connect(m_active, &QCheckBox::clicked, this, [this](bool checked) { (void)m_detail.setActive(checked); });
    return m_detailsRow;
}

QWidget *ProjectDetailView::makeColourBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *layout = column(block, columnSpacing);
    layout->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("projects.colour"), block));
    m_swatches = new ColorSwatchGroup(block);
    layout->addWidget(m_swatches);
    m_notice = new QWidget(block);
    m_notice->setObjectName(QStringLiteral("project.harvestColorNotice"));
    const QString notice = localizedText(QStringLiteral("projects.colour.harvest_notice"));
    m_notice->setAccessibleName(notice);
    auto *noticeLine = new QHBoxLayout(m_notice);
    noticeLine->setContentsMargins(0, 2, 0, 0);
    noticeLine->setSpacing(4);
    noticeLine->addWidget(new SymbolView(QStringLiteral("info.circle"), 11, TextLevel::secondary, m_notice));
    auto *noticeText = new ThemedLabel(notice, TextStyle::caption, TextLevel::secondary, m_notice);
    noticeText->setWordWrap(true);
    noticeLine->addWidget(noticeText, 1);
    layout->addWidget(m_notice);
    // The swatch group reports only the hex text and does not select anything itself; the new
    // selection appears when refresh hands over the swatches again.
    connect(m_swatches, &ColorSwatchGroup::chosen, this, [this](const QString &hex) { (void)m_detail.selectColor(hex); });
    return block;
}

QWidget *ProjectDetailView::makeTasksBlock(QWidget *parent)
{
    m_tasksBlock = new QWidget(parent);
    m_tasksBlock->setObjectName(QStringLiteral("project.tasks"));
    auto *layout = column(m_tasksBlock, blockSpacing);
    layout->addWidget(ProjectsWidgets::sectionLabel(QStringLiteral("tasks.title"), m_tasksBlock));
    m_noTasks = new ThemedLabel(localizedText(QStringLiteral("tasks.empty")), TextStyle::caption, TextLevel::secondary,
                                m_tasksBlock);
    layout->addWidget(m_noTasks);
    // Starts out empty; refresh puts the task rows in. As a separate layout it holds nothing but
    // rows, so the caption and the empty note stay outside it.
    m_taskLayout = new QVBoxLayout;
    m_taskLayout->setSpacing(blockSpacing);
    layout->addLayout(m_taskLayout);
    return m_tasksBlock;
}

// Copies the state of m_detail into the widgets and runs on each changed signal, so it must be
// harmless to repeat, even in the middle of typing. Text is therefore replaced only where it
// differs.
void ProjectDetailView::refresh()
{
    m_banner->setText(m_detail.bannerText());
    // Disabling the row also disables its delete button. The swatches and the tasks are switched
    // separately below, as each has its own condition in m_detail.
    m_nameRow->setEnabled(m_detail.detailsEnabled());
    m_detailsRow->setEnabled(m_detail.detailsEnabled());
    m_name->showText(m_detail.nameText());
    m_nameError->showError(m_detail.nameError());
    m_code->showText(m_detail.codeText());
    m_codeError->showError(m_detail.codeError());

    QList<ThemedPickerOption> list;
    // Turns a missing id into an invalid QVariant, the value the chosen handler reads as no
    // client.
    for (const ProjectDetail::ClientOption &option : m_detail.clientOptions())
        list.append({option.id ? QVariant(*option.id) : QVariant(), option.label});
    // The options go in before the selection, so the selected client is looked for in the current
    // list and not in the previous one.
    m_client->setOptions(ThemedPickerOptions(list));
    const auto client = m_detail.selectedClientId();
    m_client->setSelection(client ? QVariant(*client) : QVariant());
    // setChecked does not emit clicked, so showing the stored value here does not save it again.
    m_active->setChecked(m_detail.isActive());

    m_swatches->setSwatches(m_detail.swatches());
    m_swatches->setEnabled(m_detail.swatchesEnabled());
    m_notice->setVisible(m_detail.showsHarvestNotice());

    m_tasksBlock->setEnabled(m_detail.tasksEnabled());
    // Views are matched to tasks by id. The first callback creates a missing view and connects it
    // once, the second updates a view from its row, so the delete signal is not connected again on
    // later refreshes.
    ProjectsWidgets::keepRowViews(
        m_taskViews, m_detail.taskRows(), m_taskLayout,
        [this](const QUuid &id) {
            auto *view = new TaskRowView(m_detail, id, m_tasksBlock);
            connect(view, &TaskRowView::deleteRequested, this, &ProjectDetailView::confirmDeleteTask);
            return view;
        },
        [](TaskRowView &view, const ProjectDetail::TaskRow &row) { view.showRow(row); });
    m_noTasks->setVisible(m_detail.taskRows().isEmpty());

    m_addTaskBlock->setVisible(m_detail.showsAddTask());
    // Skips equal text, because setting it anew would move the cursor while the user types.
    if (m_addTask->text() != m_detail.newTaskText())
        m_addTask->setText(m_detail.newTaskText());
    m_addTaskError->showError(m_detail.newTaskError());
}

void ProjectDetailView::confirmDeleteProject()
{
    // One question at a time; a closed one is on its way out.
    if (m_confirmation && m_confirmation->isVisible())
        return;
    const DeleteQuestion question = m_detail.deleteProjectQuestion();
    // Written before the check and even when there is no error, so that a message from an earlier
    // attempt is replaced.
    m_deleteError->showError(question.error);
    if (!question.asks())
        return;
    m_confirmation = ProjectsWidgets::askToDelete(this, QStringLiteral("projects.delete.title"), *question.message,
                                                  QStringLiteral("project.confirmDelete"),
                                                  [this] {
                                                      // A permission withdrawn meanwhile says so here.
                                                      const Outcome outcome = m_detail.confirmDeleteProject();
                                                      // Shows the reason only for a failure that is not
                                                      // marked as already reported.
                                                      if (!outcome && !outcome.isReported())
                                                          m_deleteError->showError(outcome.reasonText());
                                                  });
}

void ProjectDetailView::confirmDeleteTask(const QUuid &id)
{
    // One question at a time; a closed one is on its way out.
    if (m_confirmation && m_confirmation->isVisible())
        return;
    const DeleteQuestion question = m_detail.deleteTaskQuestion(id);
    if (!question.asks())
        return;
    // The id is captured by value because the answer comes later, when the row that asked may have
    // been replaced.
    m_confirmation = ProjectsWidgets::askToDelete(this, QStringLiteral("tasks.delete.title"), *question.message,
                                                  QStringLiteral("task.confirmDelete"),
                                                  [this, id] {
                                                      const Outcome outcome = m_detail.confirmDeleteTask(id);
                                                      // A refused task deletion uses the same line as the
                                                      // project's, under the name at the top of the page,
                                                      // and not a place beside the task.
                                                      if (!outcome && !outcome.isReported())
                                                          m_deleteError->showError(outcome.reasonText());
                                                  });
}
