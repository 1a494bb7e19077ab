#pragma once

#include "ui/theme/FocusRingBackdrop.h"

#include <QWidget>

class QVBoxLayout;

// The rounded panel of a settings section: its rows one under the other, a hairline between two
// shown rows. A row shows exactly while its control is not hidden, so a tab hides a control (or a
// control hides itself) and its row goes with it.
class SettingsPanel : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget *parent = nullptr);

    // The row's container, which holds the control and the captions under it.
    QWidget *addRow(QWidget *control);
    // The row captions are added to; none before the first row.
    QWidget *lastRow() const;
    // The panel's fill, under its rows' rings.
    QColor focusRingBackdrop() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
};
