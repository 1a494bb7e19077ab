#pragma once

#include "prefs/MainWindowViewMode.h"
#include "ui/theme/FocusRingBackdrop.h"

#include <QWidget>
#include <optional>

// The three-segment view-mode control of the main window (day, week, month). It does not switch:
// a pick is reported through `selectionRequested` and the content runs the switch. Each segment is
// a Tab stop; Left and Right move from the focused segment without wrapping, Space and Return pick it.
class MainWindowModePicker : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    explicit MainWindowModePicker(QWidget *parent = nullptr);

    MainWindowViewMode selection() const { return m_selection; }
    void setSelection(MainWindowViewMode mode);
    // The segment with keyboard focus; none while the control has none.
    std::optional<MainWindowViewMode> focusedSegment() const;
    void focusSegment(MainWindowViewMode mode);
    QWidget *segment(MainWindowViewMode mode) const;
    // The glass, and under the chosen segment its accent tint: what the segments' rings lie on.
    QColor focusRingBackdrop() const override;
    QColor focusRingBackdropUnder(const QWidget &child) const override;

signals:
    void selectionRequested(MainWindowViewMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();

    QList<QWidget *> m_segments;
    MainWindowViewMode m_selection = MainWindowViewMode::day;
};
