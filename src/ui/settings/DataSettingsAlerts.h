#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// The data tab's alerts, window-modal over `parent`. Each `make…` builds an alert without showing it.
// The confirmations' Cancel is the default and the Escape button; their destructive button is
// named after its action ("settings.data.clear.action", "settings.data.restore.action").
namespace DataSettingsAlerts {

std::unique_ptr<QMessageBox> makeClearConfirmation(QWidget *parent);
std::unique_ptr<QMessageBox> makeRestoreConfirmation(const QString &question, QWidget *parent);
std::unique_ptr<QMessageBox> makeRestoreComplete(const QString &summary, QWidget *parent);
// The confirmation's destructive button was the one chosen.
bool confirmed(const QMessageBox &box);

} // namespace DataSettingsAlerts
