#pragma once

#include "prefs/BundleInfo.h"

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// The shell's alerts. The `make…` functions build an alert without showing it.
namespace ShellAlerts {

// Another copy of the application already runs.
std::unique_ptr<QMessageBox> makeAlreadyRunning();
void showAlreadyRunning();
// The application already runs on another X display, named `display`, where its windows open.
std::unique_ptr<QMessageBox> makeRunningOnAnotherDisplay(const QString &display);
void showRunningOnAnotherDisplay(const QString &display);

enum class EraseStep { first, second };
// A critical alert with Cancel as its default button, so Return cancels.
std::unique_ptr<QMessageBox> makeEraseAlert(EraseStep step, QWidget *parent);
// Both erase alerts in turn; true only when the erase button was chosen in both. A cancelled
// first alert ends it without the second.
bool confirmEraseAll(QWidget *parent);

// The application's name, version and website, when `bundle` names one (a link the desktop's
// browser opens). A window of its own, in the theme of `over` and centred over its window while that
// shows.
std::unique_ptr<QMessageBox> makeAbout(QWidget *over, const BundleInfo &bundle = BundleInfo::main());
// Brings the About box forward, opening it when none is open.
void showAbout(QWidget *over);

} // namespace ShellAlerts
