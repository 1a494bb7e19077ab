#pragma once

#include "day/SyncIndicator.h"
#include "ui/theme/ThemedButton.h"

#include <QTimer>
#include <functional>

class SyncStatusPopup;

// The toolbar's sync indicator: the state's symbol, turning once a second only while syncing and
// visible; a click opens the status popup below it.
class SyncStatusControl : public ThemedButton
{
    Q_OBJECT

public:
    explicit SyncStatusControl(std::function<SyncIndicatorInputs()> inputs, QWidget *parent = nullptr);

    void refresh();
    const SyncIndicatorValues &values() const { return m_values; }
    bool isTurning() const { return m_turn.isActive(); }
    SyncStatusPopup *popup() const { return m_popup; }
    void openPopup();

signals:
    void syncNowRequested();
    void settingsRequested();

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTurning();

    std::function<SyncIndicatorInputs()> m_inputs;
    SyncIndicatorValues m_values;
    QTimer m_turn;
    double m_angle = 0;
    SyncStatusPopup *m_popup;
};
