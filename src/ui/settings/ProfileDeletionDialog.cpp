/*
 * Puts a ProfileDeletion on screen as a modal sheet and guards the ways out of it. The toggle and
 * the Delete button act on the deletion object; its changed signal runs refresh(), which updates
 * the controls, the error and the height, and its finished signal accepts the dialog. Cancel,
 * Escape and closing the window depend on canDismiss(). Key presses of Return are caught in two
 * places, on the Delete button and on the sheet.
 */
#include "ProfileDeletionDialog.h"

#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SettingToggle.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int padding = 24;
constexpr int spacing = 16;

ThemedLabel *wrapping(const QString &text, TextStyle style, TextLevel level, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, level, parent);
    // Shown literally, so a character such as < in a profile's name is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

ProfileDeletionDialog::ProfileDeletionDialog(AppModel &model, const StoreProfile &profile, QWidget *parent)
    : ProfileDeletionDialog(new ProfileDeletion(model, profile), parent)
{
}

ProfileDeletionDialog::ProfileDeletionDialog(ProfileDeletion *deletion, QWidget *parent)
    : QDialog(parent), m_deletion(deletion)
{
    // The sheet takes ownership even of a deletion the caller passed in, so it is destroyed with
    // the sheet and the caller must not delete it afterwards.
    m_deletion->setParent(this);
    setObjectName(QStringLiteral("profile.deleteSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(fixedWidth);
    setWindowTitle(m_deletion->title());
    setAccessibleName(m_deletion->title());
    // The controls must exist before changed is connected and refresh() runs, since refresh() uses
    // them unchecked.
    build();
    connect(m_deletion, &ProfileDeletion::changed, this, &ProfileDeletionDialog::refresh);
    // accept() does not go through reject(), so a finished deletion closes the sheet without
    // asking canDismiss().
    connect(m_deletion, &ProfileDeletion::finished, this, &QDialog::accept);
    refresh();
}

void ProfileDeletionDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    auto *title = wrapping(m_deletion->title(), TextStyle::title2, TextLevel::primary, m_content);
    title->setWeight(FontWeight::semibold);
    title->setObjectName(QStringLiteral("profile.deleteTitle"));
    layout->addWidget(title);
    layout->addWidget(wrapping(localizedText(QStringLiteral("settings.profiles.delete.message")), TextStyle::body,
                               TextLevel::primary, m_content));
    m_toggle = new SettingToggle(localizedText(QStringLiteral("settings.profiles.delete.backups")),
                                 localizedText(QStringLiteral("settings.profiles.delete.backups_description")),
                                 QStringLiteral("profile.deleteBackups"), m_content);
    connect(m_toggle, &SettingToggle::toggled, m_deletion, &ProfileDeletion::setDeletesBackups);
    layout->addWidget(m_toggle);
    // A plain label: its red is set here, where a themed label would put its level's colour back.
    m_error = new QLabel(m_content);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setObjectName(QStringLiteral("profile.deleteError"));
    layout->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel =
        new ThemedButton(localizedText(QStringLiteral("common.cancel")), ThemedButtonStyle::bordered(), m_content);
    m_cancel->setObjectName(QStringLiteral("profile.cancelDelete"));
    m_delete =
        new ThemedButton(localizedText(QStringLiteral("common.delete")), ThemedButtonStyle::destructive(), m_content);
    m_delete->setObjectName(QStringLiteral("profile.confirmDelete"));
    row->addWidget(m_cancel);
    row->addWidget(m_delete);
    layout->addLayout(row);
    // Return on the focused Delete button does not delete either; Space does.
    m_delete->installEventFilter(this);
    connect(m_cancel, &QAbstractButton::clicked, this, &ProfileDeletionDialog::reject);
    connect(m_delete, &QAbstractButton::clicked, m_deletion, [this] { m_deletion->deleteProfile(); });
}

QCheckBox *ProfileDeletionDialog::backupsToggle() const
{
    return m_toggle->checkBox();
}

void ProfileDeletionDialog::refresh()
{
    // Disabling the container disables everything inside it; a control added later is covered as
    // long as it is placed in m_content.
    m_content->setEnabled(!m_deletion->isDeleting());
    m_toggle->setOn(m_deletion->deletesBackups());
    const auto &message = m_deletion->errorMessage();
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    // The plain label does not follow the theme by itself, so colour and font are fetched again at
    // each refresh, also after a theme change.
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, SemanticColors::of(themeOf(this).scheme()).red);
    m_error->setPalette(palette);
    m_error->setFont(themeFont(this, TextStyle::callout));
    // An error that appears or goes changes the height needed. A hidden sheet can wait, as
    // showEvent() fits it before it is seen.
    if (isVisible())
        fitHeight();
}

// The Cancel button and QDialog's handling of Escape both end up here, so this one check covers
// them.
void ProfileDeletionDialog::reject()
{
    if (m_deletion->canDismiss())
        QDialog::reject();
}

namespace {

bool isReturn(const QEvent *event)
{
    // The type is checked first because the cast below is valid only for key events. Key_Return is
    // the main key and Key_Enter the one on the keypad.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

bool ProfileDeletionDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the press before the button sees it. Other keys, Space among them, go
    // through as usual.
    if (watched == m_delete && isReturn(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Keys other than Return go on to QDialog, which turns Escape into reject() and so into the
// canDismiss() check.
void ProfileDeletionDialog::keyPressEvent(QKeyEvent *event)
{
    // No default button: Return reaching the sheet does nothing.
    if (isReturn(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ProfileDeletionDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == themeChangeEvent())
        refresh();
    return handled;
}

void ProfileDeletionDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, whether the close came from the title bar or from
    // a call to close().
    if (!m_deletion->canDismiss()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ProfileDeletionDialog::showEvent(QShowEvent *event)
{
    fitHeight();
    QDialog::showEvent(event);
    // Focus starts on Cancel at every show, so pressing Space straight away cancels and does not
    // delete.
    m_cancel->setFocus(Qt::OtherFocusReason);
}

void ProfileDeletionDialog::fitHeight()
{
    // Activating the layout first applies pending changes, such as an error label just shown,
    // before the height is measured. Wrapped text makes the height depend on the width: of the 430
    // px, 24 px margins on each side leave 382 for the content. The result is fixed, so the user
    // cannot resize the sheet.
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(fixedWidth));
}
