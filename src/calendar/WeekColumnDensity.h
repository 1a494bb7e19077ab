#pragma once

// How much a row of the week view shows; the view that draws the rows decides which applies.
enum class WeekColumnDensity { compact, regular, detailed, day };
