#pragma once

#include "stats/ProjectDonut.h"

#include <QWidget>
#include <optional>

// Where the time went: the title, a 150 × 150 ring with one sector per slice (1.5 px apart,
// corners rounded) and the tracked total in its hole, and beside it one row per slice with its
// swatch, name, hours and percentage, or a short note when there is nothing. Painted from
// ProjectDonut; names are drawn as plain text.
class ProjectDonutView : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectDonutView(QWidget *parent = nullptr);

    void setDonut(ProjectDonut donut);
    const std::optional<ProjectDonut> &donut() const { return m_donut; }

    // The ring's square, in widget coordinates.
    QRectF chartRect() const;
    // The filled shape of one sector (before its corners are rounded).
    static QPainterPath sectorPath(const QRectF &chart, const ProjectDonut::Sector &sector);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    double titleHeight() const;
    double rowHeight() const;

    std::optional<ProjectDonut> m_donut;
};
