#pragma once

#include <QLabel>

// A label in the secondary text colour: the window's text colour at part strength over the
// window's background. No theme reaches the updater's windows, so the colour is worked out again
// from the palette the label inherits whenever it changes (light or dark).
class SecondaryLabel : public QLabel
{
    Q_OBJECT

public:
    // How strongly the window's text colour shows through.
    static constexpr double strength = 0.55;

    explicit SecondaryLabel(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void tint();
};
