/*
 * Lays out one task's row and ties it to the project's detail object. Typing, committing and
 * restoring go straight to that object under the row's id, while a delete click is only announced
 * by a signal. In the other direction, showRow puts the row's name and error into the widgets. The
 * detail object is held by reference and must outlive the row.
 */
#include "TaskRowView.h"

#include "CommitField.h"
#include "ProjectsWidgets.h"
#include "platform/LocalizedText.h"
#include "ui/theme/SymbolView.h"
#include "ui/theme/ThemedButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr double bulletSide = 5;
constexpr double deleteSize = 28;

} // namespace

TaskRowView::TaskRowView(ProjectDetail &detail, const QUuid &id, QWidget *parent)
    : QWidget(parent),
      m_detail(detail),
      m_id(id),
      m_name(new CommitField(QStringLiteral("task.nameField"), localizedText(QStringLiteral("tasks.name")), this)),
      m_delete(new ThemedButton(ThemedButtonStyle::destructiveIcon(deleteSize), this)),
      m_error(new ProjectsWidgets::ErrorLine(this))
{
    m_delete->setSymbol(QStringLiteral("minus.circle"));
    m_delete->setToolTip(localizedText(QStringLiteral("tasks.delete.help")));
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new SymbolView(QStringLiteral("circle.fill"), bulletSide, TextLevel::secondary, this));
    line->addWidget(m_name, 1);
    line->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(line);
    layout->addWidget(m_error);

    // QLineEdit emits textEdited for the user's typing but not for setText, so text set by code is
    // not reported back as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_detail.setTaskText(m_id, text); });
    connect(m_name, &CommitField::commitRequested, this, [this] { (void)m_detail.commitTaskName(m_id); });
    connect(m_name, &CommitField::restoreRequested, this, [this] { m_detail.restoreTaskName(m_id); });
    connect(m_delete, &ThemedButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void TaskRowView::showRow(const ProjectDetail::TaskRow &row)
{
    m_name->showText(row.name);
    // Built from the stored name rather than the name shown in the field: a stored "Design" gives
    // "task.delete.Design", whatever row.name holds.
    m_delete->setObjectName(QStringLiteral("task.delete.") + row.storedName);
    m_error->showError(row.error);
}
