#pragma once

// The transition cover's geometry as a function of the week and month shares of the blend; every
// frame of a transition is computed from these alone.
struct ModeTransitionSketch {
    double headerBandHeight = 0;
    double dayOpacity = 0;
    double dayScaleX = 1;
    double weekOpacity = 0;
    double weekScaleX = 1;
    double monthOpacity = 0;
    double monthScale = 1;
};

ModeTransitionSketch modeTransitionSketch(double weekness, double monthness, bool dayStripUsesHeaderColor,
                                          double topInset);
