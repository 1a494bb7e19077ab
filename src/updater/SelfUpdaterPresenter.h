#pragma once

#include <QCoroTask>
#include <QString>

class ProgressWindowState;

// The updater's windows, as the flow sees them: the progress window and the error alert.
class SelfUpdaterPresenter
{
public:
    virtual ~SelfUpdaterPresenter() = default;

    // Shows the window over `state` at once (Install was just pressed).
    virtual void showProgress(ProgressWindowState &state) = 0;
    virtual void closeProgress() = 0;
    // The error alert: "<app> could not be updated." with `message`; returns once dismissed.
    virtual QCoro::Task<> showError(const QString &message) = 0;
};
