/*
 * The enum's order carries the number: regular, at index 3, gives 400.
 */
#include "FontWeight.h"

int cssWeight(FontWeight weight)
{
    return 100 * (int(weight) + 1);
}
