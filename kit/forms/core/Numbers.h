#pragma once
// Numbers as text and text as numbers, the way the platform's runtime wrote and read them.
// Shown and typed numbers use the locale's decimal separator (no group separators).
#include <QString>
#include <optional>

namespace forms {

// The decimal separator of shown numbers: the override when set, else the system locale's.
QChar decimalSeparator();
// Pins the separator for the whole process (tests); nullopt returns to the system locale.
void setDecimalSeparatorOverride(std::optional<QChar> separator);

// General form, up to 15 significant digits: fixed notation unless the decimal exponent is
// 15 or more or the magnitude is below 1e-5, then "1.5E20" / "1E-6". "NAN", "INF", "-INF".
QString floatToStr(double value);
// The same with "." whatever the locale (files).
QString floatToStrInvariant(double value);
// General form with the given number of significant digits (1..18) and separator.
QString floatToStrGeneral(double value, int precision, QChar separator);
// Fixed notation with the given decimals; exact ties go away from zero (0.125 -> "0.13").
QString floatToStrFixed(double value, int decimals, QChar separator);
// Scientific notation "d.dddE+ddd" with the given significant digits (1..18).
QString floatToStrExponent(double value, int precision, QChar separator);

// Text to number with the locale's separator; blanks around the number are allowed.
// strToFloat throws ConvertError "'<text>' is not a valid floating point value".
double strToFloat(const QString& text);
bool tryStrToFloat(const QString& text, double& value);
std::optional<double> tryStrToFloat(const QString& text);
// The same with "." whatever the locale (files).
double strToFloatInvariant(const QString& text);
bool tryStrToFloatInvariant(const QString& text, double& value);

// Decimal with an optional sign, or hexadecimal after "$" or "0x" (bookmarks "$0000002A";
// hexadecimal wraps to the type's width). Leading blanks are allowed, nothing after the digits.
// strToInt throws ConvertError "'<text>' is not a valid integer value".
int strToInt(const QString& text);
bool tryStrToInt(const QString& text, int& value);
qint64 strToInt64(const QString& text);
bool tryStrToInt64(const QString& text, qint64& value);
int strToIntDef(const QString& text, int defaultValue);

// "True"/"False" in any letter case, or a number (0 is False, any other True).
// strToBool throws ConvertError "'<text>' is not a valid boolean value".
bool strToBool(const QString& text);
bool tryStrToBool(const QString& text, bool& value);
// "True" / "False".
QString boolToStr(bool value);

// Round to the nearest integer, ties to even (the processor's default rounding).
qint64 roundHalfEven(double value);
// Truncation toward zero.
qint64 truncToInt64(double value);
// Fractional part with the sign of the value.
double frac(double value);

} // namespace forms
