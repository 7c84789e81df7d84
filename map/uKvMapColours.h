#pragma once
// The colours the program draws its own map objects in.
#include "kit/gis/Geometry.h"

namespace KvColour {
inline constexpr gis::Colour Black = gis::Rgb(0, 0, 0);
inline constexpr gis::Colour White = gis::Rgb(255, 255, 255);
inline constexpr gis::Colour Red = gis::Rgb(255, 0, 0);
inline constexpr gis::Colour Green = gis::Rgb(0, 128, 0);
inline constexpr gis::Colour Blue = gis::Rgb(0, 0, 255);
inline constexpr gis::Colour Maroon = gis::Rgb(128, 0, 0);
inline constexpr gis::Colour Grey = gis::Rgb(102, 102, 102);
// The rubber band of a rectangle being dragged out.
inline constexpr gis::Colour RubberBand = Red;
} // namespace KvColour
