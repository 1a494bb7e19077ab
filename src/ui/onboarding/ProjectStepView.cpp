/*
 * Binds one project name field and a row of task fields to the run's model. Typing is passed to
 * the model at once, and the model's change signals call refresh(), which writes back only what
 * differs. Nothing is created here.
 */
#include "ProjectStepView.h"

#include "onboarding/OnboardingModel.h"
#include "platform/LocalizedText.h"
#include "ui/theme/ThemedLabel.h"

#include "ui/theme/ThemedTextFieldStyle.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *field(const QString &placeholder, const QString &id)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    // A placeholder disappears once text is typed, so the same wording is also set as the lasting
    // accessible name.
    edit->setAccessibleName(placeholder);
    edit->setObjectName(id);
    ThemedTextFieldStyle::apply(edit);
    return edit;
}

// An edit comes back through the model's signal to the field it began in. Skipping equal text
// keeps the cursor where the user is typing, since setText() would move it to the end.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

ProjectStepView::ProjectStepView(OnboardingModel &model, QWidget *parent)
    : OnboardingPage(model, localizedText(QStringLiteral("onboarding.project.title")),
                     localizedText(QStringLiteral("onboarding.project.description")), parent),
      m_name(field(localizedText(QStringLiteral("onboarding.project.name")), QStringLiteral("onboarding.project.name")))
{
    auto *card = new OnboardingBox(14, 18, 14);
    QVBoxLayout *box = card->boxLayout();
    box->addWidget(m_name);
    auto *tasks = new ThemedLabel(localizedText(QStringLiteral("onboarding.project.tasks")), TextStyle::callout);
    tasks->setWeight(FontWeight::semibold);
    box->addWidget(tasks);
    // Rows count from 0 in the model and from 1 in the label and object name: row 0 is task 1. The
    // lambda captures row by value, so each field keeps its own index after the loop.
    for (int row = 0; row < OnboardingModel::taskRowCount; ++row) {
        QLineEdit *task = field(localizedText(QStringLiteral("onboarding.project.task"), {QString::number(row + 1)}),
                                QStringLiteral("onboarding.project.task.%1").arg(row + 1));
        box->addWidget(task);
        m_tasks << task;
        connect(task, &QLineEdit::textEdited, this, [&model, row](const QString &text) { model.setTaskName(row, text); });
    }
    auto *note = new ThemedLabel(localizedText(QStringLiteral("onboarding.project.optional")), TextStyle::caption,
                                 TextLevel::secondary);
    note->setWordWrap(true);
    box->addWidget(note);
    content()->addWidget(card);

    connect(m_name, &QLineEdit::textEdited, this, [&model](const QString &text) { model.setProjectName(text); });
    connect(&model, &OnboardingModel::projectNameChanged, this, &ProjectStepView::refresh);
    connect(&model, &OnboardingModel::taskNamesChanged, this, &ProjectStepView::refresh);
    refresh();
}

QWidget *ProjectStepView::firstFocus() const
{
    return m_name;
}

void ProjectStepView::refresh()
{
    showText(m_name, model().projectName());
    // value() gives an empty string for a row the model's list does not reach, so a short list
    // clears the remaining fields.
    for (int row = 0; row < m_tasks.size(); ++row)
        showText(m_tasks.at(row), model().taskNames().value(row));
}
