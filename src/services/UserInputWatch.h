#pragma once

#include <QObject>
#include <QPointer>

class AppModel;

// Tells the model of every key press, click, scroll and touch the application itself receives: the
// user at work, noticed also while idle detection is off or the session cannot tell its idle time.
// Watches the whole application from its construction to its end. Main thread only.
class UserInputWatch final : public QObject
{
    Q_OBJECT

public:
    explicit UserInputWatch(AppModel &model, QObject *parent = nullptr);
    ~UserInputWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<AppModel> m_model;
};
