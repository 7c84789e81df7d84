#pragma once
// Names of the town's map sheets. A 1:2000 sheet is a 1 km square named by its row letter
// and column numeral ("Б-XII"); its sixteen 1:500 sheets of 250 m add their number, counted
// row by row from the north-west ("Б-XII-7"). The row whose northern edge lies at
// 1000 * R metres north is the letter 14 - R of the alphabet below (А = 13, Я = -14);
// further north the letters start again with "0" (0А = 14 ... 0Ж = 20), further south the
// prefixed letters count backwards from 0Ю (-15) to 0Ш (-18). The column whose western edge
// lies at 1000 * V - 11000 metres east is the Roman numeral V, 1 to 30.
#include <QString>

namespace demotown {

// The 28 row letters, without Ё, Й, Ъ, Ы and Ь.
extern const QString SheetRowAlphabet;

constexpr double Sheet500Size = 250;
constexpr double Sheet2000Size = 1000;

// The area whose sheets have names: columns I to XXX, rows 0Ш to 0Ж.
constexpr double NamedAreaWest = -10000;
constexpr double NamedAreaEast = 20000;
constexpr double NamedAreaSouth = -19000;
constexpr double NamedAreaNorth = 20000;

// Row index R of the row letter, column index V of the numeral; both throw
// std::out_of_range outside the ranges above.
QString sheetRowLetter(int row);
QString sheetColumnNumeral(int column);
// Standard Roman numerals (I, V, X only), 1..39.
QString romanNumeral(int value);

// Names of the sheets whose north-west corner is (east, north); the corner must lie on the
// sheet's grid (whole 1000 m or 250 m). Corners outside the named rows and columns throw
// std::out_of_range.
QString sheet2000Name(double east, double north);
QString sheet500Name(double east, double north);

} // namespace demotown
