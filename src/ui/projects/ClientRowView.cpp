/*
 * Lays out one client's name and code fields with a delete button and an error line, and ties them
 * to a ClientsForm by the client's id. Typing goes to the form at once, Return commits and Escape
 * restores, and showRow carries the form's row back into the widgets. The form is held by
 * reference and must be alive whenever the row handles input.
 */
#include "ClientRowView.h"

#include "CommitField.h"
#include "ProjectsWidgets.h"
#include "platform/LocalizedText.h"
#include "ui/theme/ThemedButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int codeWidth = 120;
constexpr double deleteSize = 28;

} // namespace

ClientRowView::ClientRowView(ClientsForm &form, const QUuid &id, QWidget *parent)
    : QWidget(parent),
      m_form(form),
      m_id(id),
      m_name(new CommitField(QStringLiteral("client.nameField"), localizedText(QStringLiteral("clients.name")), this)),
      m_code(new CommitField(QStringLiteral("client.codeField"), localizedText(QStringLiteral("projects.code")), this)),
      m_delete(new ThemedButton(ThemedButtonStyle::destructiveIcon(deleteSize), this)),
      m_error(new ProjectsWidgets::ErrorLine(this))
{
    m_code->setFixedWidth(codeWidth);
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setToolTip(localizedText(QStringLiteral("clients.delete.help")));

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(m_name, 1);
    line->addWidget(m_code);
    line->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(line);
    layout->addWidget(m_error);

    // Listens to textEdited, not textChanged, so text set by showRow is not reported back as an
    // edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.setNameText(m_id, text); });
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.setCodeText(m_id, text); });
    connect(m_name, &CommitField::commitRequested, this, [this] { (void)m_form.commitName(m_id); });
    connect(m_code, &CommitField::commitRequested, this, [this] { (void)m_form.commitCode(m_id); });
    connect(m_name, &CommitField::restoreRequested, this, [this] { m_form.restoreName(m_id); });
    connect(m_code, &CommitField::restoreRequested, this, [this] { m_form.restoreCode(m_id); });
    // The row deletes nothing itself; it only passes its id on, and the owner asks the question.
    connect(m_delete, &ThemedButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void ClientRowView::showRow(const ClientsForm::Row &row)
{
    m_name->showText(row.name);
    m_code->showText(row.code);
    // The object name follows the stored name, not the text being typed, and is renewed with each
    // showRow because a commit can change it.
    m_delete->setObjectName(QStringLiteral("client.delete.") + row.storedName);
    m_error->showError(row.error);
}

void ClientRowView::showError(const QString &text)
{
    m_error->showError(text);
}
