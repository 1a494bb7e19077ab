#pragma once

#include <QAbstractButton>
#include <QColorDialog>
#include <QPointer>

// A swatch button for a colour: pressing it opens Qt's own colour dialog beside the window, without
// alpha and without blocking the window. Every colour the user moves to is reported at once
// (`colorPicked`); Cancel or Escape reports `cancelled`, so the caller puts back what was there.
class ColorWell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // The colour shown; an open dialog is left alone while the user picks in it.
    void setColor(const QColor &color);
    QColorDialog *dialog() const { return m_dialog; }

    QSize sizeHint() const override;

signals:
    void dialogOpened();
    void colorPicked(const QColor &color);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openDialog();

    QColor m_color;
    QPointer<QColorDialog> m_dialog;
};
