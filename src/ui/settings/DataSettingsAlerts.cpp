/*
 * Builds the message boxes for clearing, for restoring and for a finished restore in layers: a
 * common base sets text, width, theme and position, a confirmation adds a cancelling and a
 * destructive button, and the public functions supply the words. The caller opens the box and,
 * once it has closed, asks whether the destructive role was chosen.
 */
#include "DataSettingsAlerts.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "ui/theme/AlertText.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeRoot.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::unique_ptr<QMessageBox> makeAlert(const QString &name, QMessageBox::Icon icon, const QString &title,
                                       const QString &message, QWidget *parent)
{
    // The box has a parent as well as the returned pointer. A caller that leaves the deletion to
    // Qt has to release the pointer first.
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(name);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(icon);
    setAlertText(*box, title, message);
    widenAlert(*box);
    applyThemeRoot(box.get(), themeOf(parent));
    keepCentredOverItsWindow(*box);
    return box;
}

std::unique_ptr<QMessageBox> makeConfirmation(const QString &name, const QString &title, const QString &message,
                                              const QString &actionKey, QWidget *parent)
{
    auto box = makeAlert(name, QMessageBox::Warning, title, message, parent);
    QPushButton *cancel = box->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    // The role carries the answer, since the check for a confirmation looks for it and not for the
    // button's name. With another role here, each confirmation would be taken for a cancel.
    QPushButton *action = box->addButton(localizedText(actionKey), QMessageBox::DestructiveRole);
    action->setObjectName(actionKey);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> DataSettingsAlerts::makeClearConfirmation(QWidget *parent)
{
    return makeConfirmation(QStringLiteral("settings.data.clearAlert"),
                            localizedText(QStringLiteral("settings.data.clear.title")),
                            localizedText(QStringLiteral("settings.data.clear.message"), {appDisplayName()}),
                            QStringLiteral("settings.data.clear.action"), parent);
}

std::unique_ptr<QMessageBox> DataSettingsAlerts::makeRestoreConfirmation(const QString &question, QWidget *parent)
{
    return makeConfirmation(QStringLiteral("settings.data.restoreAlert"),
                            localizedText(QStringLiteral("settings.data.restore.title")), question,
                            QStringLiteral("settings.data.restore.action"), parent);
}

std::unique_ptr<QMessageBox> DataSettingsAlerts::makeRestoreComplete(const QString &summary, QWidget *parent)
{
    auto box = makeAlert(QStringLiteral("settings.data.summaryAlert"), QMessageBox::Information,
                         localizedText(QStringLiteral("settings.data.restore.complete")), summary, parent);
    QPushButton *ok = box->addButton(localizedText(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

bool DataSettingsAlerts::confirmed(const QMessageBox &box)
{
    // The clicked button is null when the box was closed without one, which counts as not
    // confirmed. The cast is needed only because buttonRole takes a non-const pointer; the button
    // is not changed.
    const QAbstractButton *clicked = box.clickedButton();
    return clicked && box.buttonRole(const_cast<QAbstractButton *>(clicked)) == QMessageBox::DestructiveRole;
}
