#pragma once

#include "day/SyncIndicator.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class SymbolView;
class ThemedButton;

// The sync indicator's 280-wide popup below its button: the service and its status or the time
// of the last sync (refreshed every minute only while open), the last error, and the sync-now and
// settings buttons.
class SyncStatusPopup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 280;

    explicit SyncStatusPopup(std::function<SyncIndicatorInputs()> inputs, QWidget *parent = nullptr);

    void refresh();
    bool refreshesSubtitle() const { return m_subtitleTimer.isActive(); }

signals:
    void syncNowRequested();
    void settingsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<SyncIndicatorInputs()> m_inputs;
    QTimer m_subtitleTimer;
    SymbolView *m_symbol;
    QLabel *m_name;
    QLabel *m_subtitle;
    QWidget *m_errorSection;
    QLabel *m_error;
    ThemedButton *m_syncNow;
    ThemedButton *m_settings;
};
