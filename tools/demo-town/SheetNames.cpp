/*
 * Turns the north-west corner of a map sheet into its name. Both name functions first convert
 * metres to whole grid indexes, rejecting corners off the grid; a 1:500 name is the name of the
 * enclosing 1:2000 sheet plus a number, so the limits on rows and columns are checked in one
 * place.
 */
#include "tools/demo-town/SheetNames.h"

#include <cmath>
#include <stdexcept>

namespace demotown {

const QString SheetRowAlphabet = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ");

namespace {

constexpr int NorthmostRow = 20;   // 0Ж
constexpr int SouthmostRow = -18;  // 0Ш
constexpr int WestmostColumn = 1;
constexpr int EastmostColumn = 30;

int wholeIndex(double metres, double size)
{
    const double index = metres / size;
    const double rounded = std::round(index);
    // The tolerance is in grid steps and only absorbs rounding in the division; a corner half a
    // metre off is refused.
    if (std::fabs(index - rounded) > 1e-9)
        throw std::out_of_range("sheet corner off the sheet grid");
    return int(rounded);
}

} // namespace

QString sheetRowLetter(int row)
{
    if (row >= -14 && row <= 13)
        return SheetRowAlphabet.mid(14 - row - 1, 1);
    if (row >= 14 && row <= NorthmostRow)
        return QStringLiteral("0") + SheetRowAlphabet.mid(row - 13 - 1, 1);
    if (row >= SouthmostRow && row <= -15)
        return QStringLiteral("0") + SheetRowAlphabet.mid(row + 42 - 1, 1);
    throw std::out_of_range("sheet row outside the named rows");
}

QString romanNumeral(int value)
{
    if (value < 1 || value > 39)
        throw std::out_of_range("Roman numeral out of range");
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    return QString(value / 10, QLatin1Char('X')) + QLatin1String(units[value % 10]);
}

QString sheetColumnNumeral(int column)
{
    if (column < WestmostColumn || column > EastmostColumn)
        throw std::out_of_range("sheet column outside the named columns");
    return romanNumeral(column);
}

QString sheet2000Name(double east, double north)
{
    const int column = wholeIndex(east, Sheet2000Size) + 11;
    const int row = wholeIndex(north, Sheet2000Size);
    return sheetRowLetter(row) + QLatin1Char('-') + sheetColumnNumeral(column);
}

QString sheet500Name(double east, double north)
{
    const int e = wholeIndex(east, Sheet500Size);
    const int n = wholeIndex(north, Sheet500Size);
    // The 1 km sheet holding it: its north edge is the next whole kilometre at or above.
    const int north2000 = int(std::ceil(n / 4.0));
    // Floor, not integer division, keeps columnInSheet in 0 to 3 west of zero: e = -1 gives -1 and
    // column 3.
    const int west2000 = int(std::floor(e / 4.0));
    const int rowInSheet = north2000 * 4 - n;
    const int columnInSheet = e - west2000 * 4;
    const int number = rowInSheet * 4 + columnInSheet + 1;
    return sheet2000Name(west2000 * Sheet2000Size, north2000 * Sheet2000Size) + QLatin1Char('-')
        + QString::number(number);
}

} // namespace demotown
