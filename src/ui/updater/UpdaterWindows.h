#pragma once

#include "updater/SelfUpdaterPresenter.h"

#include <memory>

class ProgressWindowController;
class QMessageBox;

// The updater application's windows: the progress window and its critical error alert.
class UpdaterWindows final : public SelfUpdaterPresenter
{
public:
    explicit UpdaterWindows(QString appName);
    ~UpdaterWindows() override;

    void showProgress(ProgressWindowState &state) override;
    void closeProgress() override;
    QCoro::Task<> showError(const QString &message) override;

    ProgressWindowController *progress() const { return m_progress.get(); }
    // The critical alert "<app> could not be updated." with `message` and one OK button.
    static QMessageBox *makeErrorAlert(const QString &appName, const QString &message);

private:
    QString m_appName;
    std::unique_ptr<ProgressWindowController> m_progress;
};
