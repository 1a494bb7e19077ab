#pragma once

#include <QWidget>

// The thin bracket joining the project and task fields to the favourite star, 16 px wide and as
// tall as the picker's row. Decorative.
class FavoriteBracketView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 16;

    FavoriteBracketView(double fieldSpacing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fieldSpacing;
};
