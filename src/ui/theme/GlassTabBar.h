#pragma once

#include "FocusRingBackdrop.h"
#include "theme/GlassTabBarItem.h"

#include <QList>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

class GlassTabButton;
class WindowDragRegion;

// A centred row of tabs for the top of a window (theme/GlassTabBarRules): a symbol above a title,
// the selected tab in the readable accent on a rounded indicator behind it, wherever the layout puts
// the tab. A newly selected tab is reached by a slide from where the indicator was last painted
// (eased, never under reduced motion, nor when the transition generation changed, nor before the
// bar was first painted). A click or
// Space or Return on a focused tab selects it, Left and Right move the focus to the neighbouring tab
// and select it; dragging the bar outside the tabs moves the window.
// Accessible as a page-tab list whose tabs are named by their titles and say which is selected.
class GlassTabBar : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    explicit GlassTabBar(QWidget *parent = nullptr);

    const QList<GlassTabBarItem> &tabs() const { return m_tabs; }
    void setTabs(const QList<GlassTabBarItem> &tabs);
    QString selection() const { return m_selection; }
    void setSelection(const QString &id);
    int transitionGeneration() const { return m_generation; }
    // A new generation makes the next selection change jump instead of slide.
    void setTransitionGeneration(int generation);

    // Where the indicator is drawn now (mid-slide while it moves); empty without one.
    QRectF indicatorRect() const;
    // Nothing, but the indicator under the selected tab.
    QColor focusRingBackdrop() const override { return {}; }
    QColor focusRingBackdropUnder(const QWidget &child) const override;

signals:
    void selectionChanged(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GlassTabButton;

    // Shows the selection, sliding from `from` when that is where an indicator was painted.
    void showSelection(const QRectF &from);
    void selectNeighbour(const GlassTabButton &from, int step);
    QRectF targetRect() const;

    QList<GlassTabBarItem> m_tabs;
    QList<GlassTabButton *> m_buttons;
    QString m_selection;
    int m_generation = 0;
    bool m_generationChanged = false;
    WindowDragRegion *m_dragRegion;
    // The slide's progress from `m_slideFrom` (0) to the selected tab (1), wherever it is by then.
    QVariantAnimation m_slide;
    QRectF m_slideFrom;
    // Painted once: the tabs' geometry is the layout's, not the one of widgets not yet laid out.
    bool m_painted = false;
};
