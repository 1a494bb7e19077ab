#pragma once

#include "day/HeaderValues.h"
#include "ui/theme/FocusRingBackdrop.h"

#include <QWidget>

class ThemedButton;

// The 42-high bar over the day content: the title of the day, week or month with its steps, the
// information button that opens the summary, and, in the main window, a region left of centre that
// moves the window (a double-click toggles maximised).
class ContentHeaderBar : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    static constexpr int height = 42;

    ContentHeaderBar(ContentPresentation presentation, QWidget *parent = nullptr);

    void setValues(const HeaderValues &values);
    const HeaderValues &values() const { return m_values; }
    ThemedButton *infoButton() const { return m_info; }
    // The week view's hours button, shown beside the information button in week mode.
    void setHoursButton(QWidget *button);
    QWidget *hoursButton() const { return m_hours; }
    // The drag region in the bar's coordinates; empty in the day panel and below 460 wide.
    QRect dragRegion() const;
    // The header colour (the accent when the header is coloured), under its buttons' rings.
    QColor focusRingBackdrop() const override;

signals:
    void previousRequested();
    void nextRequested();
    void summaryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeControls();
    void applyColors();

    ContentPresentation m_presentation;
    HeaderValues m_values;
    ThemedButton *m_previous;
    ThemedButton *m_next;
    ThemedButton *m_info;
    QWidget *m_hours = nullptr;
};
