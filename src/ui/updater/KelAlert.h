#pragma once

#include "updater/KelAlertUrgency.h"

#include <QCoroTask>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The update offer's alert: the application icon, a title, a subtitle, an optional description and
// up to three buttons, each tied to an action. Built by a chain of calls, then shown application-
// modal with an urgency or window-modal over a parent. Return presses the primary button; Escape
// or closing the window presses the tertiary one when it is shown. An action that ends the alert
// calls `finish` with the code `runModal` then returns.
class KelAlert : public QDialog
{
    Q_OBJECT

public:
    using Action = std::function<void(KelAlert &)>;

    static constexpr int firstButtonCode = 1000;
    static constexpr int secondButtonCode = 1001;

    explicit KelAlert(QWidget *parent = nullptr);

    KelAlert &withPrimary(const QString &text, Action action);
    // With a false condition nothing changes; a button without an action is hidden when shown.
    KelAlert &withSecondary(bool condition, const QString &text, std::optional<Action> action);
    // An empty text makes it a help button.
    KelAlert &withTertiary(bool condition, const QString &text, std::optional<Action> action);
    // An empty description hides its line.
    KelAlert &withInformation(const QString &title, const QString &subtitle, const QString &description);

    QCoro::Task<int> runModal(KelAlertUrgency urgency);
    QCoro::Task<bool> confirm(KelAlertUrgency urgency);
    // Window-modal over `parent`; `completion` gets the code it ends with.
    void beginSheet(QWidget *parent, std::function<void(int)> completion = {});
    void finish(int code);

    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *secondaryButton() const { return m_secondary; }
    QPushButton *tertiaryButton() const { return m_tertiary; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pressSecondary();

    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_description;
    QPushButton *m_primary;
    QPushButton *m_secondary;
    QPushButton *m_tertiary;
    Action m_actionPrimary = [](KelAlert &) {};
    std::optional<Action> m_actionSecondary;
    std::optional<Action> m_actionTertiary;
};
