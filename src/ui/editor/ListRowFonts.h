#pragma once

#include <QFont>

class QWidget;

// The theme's text styles the rows of a day's list draw with, made once per theme.
struct ListRowFonts {
    QFont caption;
    QFont captionSemibold;
    QFont callout;
    QFont calloutSemibold;
    QFont calloutBold;
    // Durations: digits in cells of one width.
    QFont calloutBoldTabular;
    QFont calloutTabular;

    // In the theme of the widget's root.
    static ListRowFonts of(const QWidget *widget);
};
