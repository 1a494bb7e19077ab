/*
 * Builds a popup that names a new project and keeps it in step with a ProjectsTasksForm held by
 * reference, which must stay alive as long as the popup can be used or hidden. Typing and the
 * buttons go to the form, while showState reads the form back and decides whether the window
 * opens, moves or hides. Closing runs through the form too: Cancel, Escape and hiding call
 * closeAdd, so closeAdd is also reached when the form was closed first and showState then hides
 * the window.
 */
#include "AddProjectPopover.h"

#include "CommitField.h"
#include "ProjectsWidgets.h"
#include "platform/LocalizedText.h"
#include "projects/ProjectsTasksForm.h"
#include "theme/SemanticColors.h"
#include "ui/theme/PopupAccessibility.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int margin = 14;
constexpr int spacing = 12;
constexpr int fieldWidth = 240;
constexpr int anchorGap = 6;
constexpr double cornerRadius = 10;

} // namespace

AddProjectPopover::AddProjectPopover(ProjectsTasksForm &form, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_form(form),
      m_field(new CommitField(QStringLiteral("projects.addField"),
                              localizedText(QStringLiteral("projects.add.placeholder")), this)),
      m_cancel(new ThemedButton(localizedText(QStringLiteral("common.cancel")), ThemedButtonStyle::bordered(), this)),
      m_add(new ThemedButton(localizedText(QStringLiteral("common.add")), ThemedButtonStyle::prominent(), this)),
      m_error(new ProjectsWidgets::ErrorLine(this))
{
    setObjectName(QStringLiteral("projects.addPopover"));
    setAccessibleName(localizedText(QStringLiteral("projects.add.title")));
    PopupAccessibility::attach(this);
    // Leaves the corners outside the rounded shape see-through; paintEvent has to draw the whole
    // background itself.
    setAttribute(Qt::WA_TranslucentBackground);
    m_field->setFixedWidth(fieldWidth);
    m_cancel->setObjectName(QStringLiteral("projects.addCancel"));
    m_add->setObjectName(QStringLiteral("projects.addConfirm"));

    auto *title = new ThemedLabel(localizedText(QStringLiteral("projects.add.title")), TextStyle::headline,
                                  TextLevel::primary, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    layout->addWidget(title);
    layout->addWidget(m_field);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    // textEdited fires for the user's typing only, not for the setText behind showText, so
    // showState does not loop back into the form. An earlier error is taken away at the first edit
    // because it was about the old text.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.setNewProjectText(text);
        m_add->setEnabled(m_form.canAddProject());
        m_error->showError(QString());
    });
    // Return reaches addProject even while the Add button is disabled, so the form itself decides
    // about such text.
    connect(m_field, &CommitField::commitRequested, this, [this] { (void)m_form.addProject(); });
    connect(m_field, &CommitField::restoreRequested, &m_form, &ProjectsTasksForm::closeAdd);
    connect(m_add, &ThemedButton::clicked, this, [this] { (void)m_form.addProject(); });
    connect(m_cancel, &ThemedButton::clicked, &m_form, &ProjectsTasksForm::closeAdd);
}

void AddProjectPopover::showState(QWidget *anchor)
{
    if (!m_form.isAddOpen() || !anchor) {
        if (isVisible())
            hide();
        return;
    }
    // A popup is a theme root of its own: it wears the theme of the window it opens from.
    applyThemeRoot(this, themeOf(anchor));
    m_field->showText(m_form.newProjectText());
    m_add->setEnabled(m_form.canAddProject());
    m_error->showError(m_form.addError());
    // Has to come before the placement, which reads height() and size(). At a height of 150 the
    // top lands 156 px above the anchor's top, which leaves the 6 px gap.
    adjustSize();
    // Above the button, its left edge with the button's, kept on the screen; placed again when an
    // error line makes it taller.
    QRect frame(anchor->mapToGlobal(QPoint(0, -height() - anchorGap)), size());
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // With a screen from 0 to 1919 and a width of 300, the left edge stops at 1619. The inner
        // max keeps the upper bound from falling below the lower one on a very narrow screen,
        // where std::clamp would be undefined.
        frame.moveLeft(
            std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - width())));
        // Without enough room above, the window slides down and may cover the anchor.
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    move(frame.topLeft());
    if (isVisible())
        return;
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

void AddProjectPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A click outside closes the popup; the form learns of it.
    m_form.closeAdd();
}

void AddProjectPopover::keyPressEvent(QKeyEvent *event)
{
    // Serves Escape while something other than the name field has the focus; the field handles the
    // key itself.
    if (event->key() == Qt::Key_Escape) {
        m_form.closeAdd();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddProjectPopover::paintEvent(QPaintEvent *)
{
    const Theme theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, theme.windowBackground());
    painter.setPen(QPen(SemanticColors::of(theme.scheme()).separator, 1));
    painter.drawPath(shape);
}
