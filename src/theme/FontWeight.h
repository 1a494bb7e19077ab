#pragma once

// Font weights from thinnest to heaviest; `cssWeight` gives the 100…900 number font files use.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

int cssWeight(FontWeight weight);
