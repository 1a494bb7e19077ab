#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class ProgressWindowState;
class QLabel;
class QProgressBar;

// The updater's small floating window: the icon, the title, the running step and a progress bar
// with the download's bytes during the byte step (an indeterminate bar otherwise). It has no close
// button; the updater closes it.
class ProgressWindow : public QWidget
{
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString waitingForSize;
        QString byteCountFormat;
        std::optional<int> byteProgressStep = 0;
    };

    ProgressWindow(ProgressWindowState &state, Texts texts, QWidget *parent = nullptr);

private:
    void refresh();

    ProgressWindowState &m_state;
    Texts m_texts;
    QLabel *m_step;
    QProgressBar *m_bar;
    QLabel *m_bytes;
    QLabel *m_percent;
    QLabel *m_waiting;
};

// Owns the progress window: shows it at once or after a delay (a close before then withdraws the
// show), brings it forward when shown again, and places it centred and raised on its screen.
class ProgressWindowController : public QObject
{
    Q_OBJECT

public:
    ProgressWindowController(ProgressWindowState &state, ProgressWindow::Texts texts, QObject *parent = nullptr);
    ~ProgressWindowController() override;

    void show();
    void showAfterDelay(double seconds);
    void close();
    ProgressWindow *window() const { return m_window; }

private:
    ProgressWindowState &m_state;
    ProgressWindow::Texts m_texts;
    QPointer<ProgressWindow> m_window;
    QTimer m_reveal;
};
