#pragma once

#include "day/StandInBar.h"

#include <QWidget>

class ThemedButton;
class ThemedLabel;

// The strip under the day content's header while the open profile runs on its stand-in store: a
// warning sign, what the bar values say, and Restore Backup…. Orange-tinted; it stays until the
// store is no stand-in, whatever the alerts did.
class StandInStoreBar : public QWidget
{
    Q_OBJECT

public:
    explicit StandInStoreBar(QWidget *parent = nullptr);

    void setValues(const StandInBarValues &values);
    QString text() const;
    ThemedButton *restoreButton() const { return m_restore; }

signals:
    void restoreRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedLabel *m_label;
    ThemedButton *m_restore;
};
