/*
 * Converts between numbers and text without leaning on the C library's locale. Output breaks a
 * double into a sign, a decimal digit string and an exponent, rounds that string, and lays it out
 * as general, fixed or scientific text. Input goes through one float parser and one integer
 * parser, and the public functions differ only in the separator, range or failure style they pass
 * along. Try-functions report failure by returning false and leave the caller's value alone, while
 * the throwing forms wrap them. The separator override is the only shared state and is read afresh
 * on each call that needs the locale's separator.
 */
#include "kit/forms/core/Numbers.h"
#include "kit/forms/core/Errors.h"
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace forms {
namespace {

// Process-wide; while it holds a value, the system locale is not asked for its separator.
std::optional<QChar> g_separatorOverride;

// value = 0.d1d2d3... × 10^exponent; digits hold no trailing zeros, empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Keeps the Decimal invariant after digits are produced or rounded. Zero ends up with no digits
// and exponent 0, so callers can test for it with digits.empty().
void stripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The 18 significant digits the platform's runtime worked with.
Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // Negative zero leaves with negative set but no digits; the output routines check for that so
    // they don't print "-0".
    if (value == 0.0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value)); // "d.ddddddddddddddddde±XX"
    // buf[1] is the decimal point, which may vary with the C locale, so it is skipped rather than
    // compared.
    d.digits.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p != 'e')
        d.digits.push_back(*p++);
    // The added 1 moves from d.ddd to 0.dddd form: 0.125 prints as 1.25...e-01 and becomes digits
    // "125" with exponent 0.
    d.exponent = std::atoi(p + 1) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps `count` significant digits, rounding the digit string half away from zero.
void roundDigits(Decimal& d, int count)
{
    // The last kept place lies more than one position above the first digit, so the value is under
    // a tenth of that unit and rounds to zero.
    if (count < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (std::size_t(count) >= d.digits.size())
        return;
    // One digit decides, since the string is already decimal. 1.005 is held as
    // 1.00499999999999989, so at two decimals the deciding digit is 4 and the result is 1.00.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        // Carries through trailing nines. Digits "996" with exponent 0, cut to two, become "99",
        // then "00", then "100" with exponent 1, which strips to "1": the value 1.
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Also reached when count is 0: 0.006 at two decimals keeps no digits, rounds up, and
            // becomes "1" with exponent -1, that is 0.01.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    stripTrailingZeros(d);
}

QString special(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Digits of a fixed notation: integer part, then `decimals` fraction digits.
QString fixedText(const Decimal& d, int decimals, QChar separator)
{
    QString out;
    // A negative value that rounded away to nothing loses its sign, so -0.001 at two decimals is
    // "0.00".
    if (d.negative && !d.digits.empty())
        out += QLatin1Char('-');
    // Positions outside the stored digits read as zero. This supplies both the stripped trailing
    // zeros (1500 is "15" with exponent 4) and the zeros after the separator (0.05 has exponent
    // -1, so its first decimal is position -1).
    const auto digitAt = [&](int position) { // position 0 is the first significant digit
        return position >= 0 && std::size_t(position) < d.digits.size() ? QLatin1Char(d.digits[position])
                                                                         : QLatin1Char('0');
    };
    if (d.exponent <= 0 || d.digits.empty())
        out += QLatin1Char('0');
    else
        for (int i = 0; i < d.exponent; ++i)
            out += digitAt(i);
    if (decimals > 0) {
        out += separator;
        for (int i = 0; i < decimals; ++i)
            out += digitAt(d.exponent + i);
    }
    return out;
}

// Checks the grammar itself and copies the accepted characters into an ASCII string for
// std::from_chars, which ignores locale but knows only "." and no leading "+". Spaces are allowed
// around the number, not inside it. value is written only on success.
bool parseFloat(const QString& text, QChar separator, double& value)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    std::string ascii;
    qsizetype i = begin;
    // Gives a null character at the end, which matches no digit or sign, so the loops below need
    // no bound of their own.
    const auto peek = [&] { return i < end ? text.at(i) : QChar(); };
    if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
        if (peek() == QLatin1Char('-'))
            ascii.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    // isDigit() also accepts digits of other scripts; the 0x80 test limits it to ASCII, which the
    // char cast relies on.
    while (peek().isDigit() && peek().unicode() < 0x80) {
        ascii.push_back(char(peek().unicode()));
        ++i, ++mantissaDigits;
    }
    if (i < end && peek() == separator) {
        ascii.push_back('.');
        ++i;
        while (peek().isDigit() && peek().unicode() < 0x80) {
            ascii.push_back(char(peek().unicode()));
            ++i, ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough: "5." and ".5" pass, a lone separator
    // does not.
    if (mantissaDigits == 0)
        return false;
    if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
        ascii.push_back('e');
        ++i;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            ascii.push_back(char(text.at(i++).unicode()));
        int exponentDigits = 0;
        while (peek().isDigit() && peek().unicode() < 0x80) {
            ascii.push_back(char(peek().unicode()));
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != end)
        return false;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // Numbers beyond a double's range, such as 1e400, come back as an error and are refused.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Shared by the 32-bit and 64-bit readers. minValue and maxValue bound decimal input, while
// hexMask has a one for each bit of the target type and bounds hexadecimal input instead.
bool parseInt(const QString& text, qint64 minValue, qint64 maxValue, quint64 hexMask, qint64& value)
{
    qsizetype i = 0;
    const qsizetype end = text.size();
    while (i < end && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    bool hex = false;
    if (i < end && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < end && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // Catches empty text as well as a sign or hexadecimal prefix with no digits after it.
    if (i == end)
        return false;
    quint64 magnitude = 0;
    for (; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        const quint64 base = hex ? 16 : 10;
        // Tests before multiplying, because a wrapped magnitude could look small and pass the
        // later range checks.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
        // Counts value bits, not characters, so leading zeros are harmless: for 32 bits
        // "$00000000FF" is accepted and "$100000000" is refused.
        if (hex && (magnitude & ~hexMask))
            return false;
    }
    qint64 result;
    if (hex) {
        // Hexadecimal fills the type's bits: $FFFFFFFF is -1 for a 32-bit integer.
        const quint64 signBit = (hexMask >> 1) + 1;
        // A set top bit is extended through all 64 bits, so the narrower value keeps its sign in
        // the wide result.
        result = (magnitude & signBit) ? qint64(magnitude | ~hexMask) : qint64(magnitude);
        if (negative)
            result = qint64(0 - quint64(result));
        // "-$80000000" needs this: it is first read as -2147483648, negation gives 2147483648, and
        // the cast wraps that back to -2147483648.
        if (hexMask != ~quint64(0)) // 32-bit: keep within range after negation
            result = qint32(quint32(quint64(result)));
    } else {
        // Adding 1 before negating avoids overflow on the smallest value. For 32 bits the limit is
        // 2147483648 with a minus and 2147483647 without.
        const quint64 limit = negative ? quint64(-(minValue + 1)) + 1 : quint64(maxValue);
        if (magnitude > limit)
            return false;
        result = negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    value = result;
    return true;
}

// The throwing form of a try-parser: the value, or ConvertError naming the text and the kind.
template <class T>
T parsedOrThrow(const QString& text, bool (*tryParse)(const QString&, T&), const char* kind)
{
    T value{};
    // Both arguments go into one arg() call, so a "%2" inside the user's text is not replaced by
    // the kind.
    if (!tryParse(text, value))
        throw ConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
    return value;
}

} // namespace

QChar decimalSeparator()
{
    if (g_separatorOverride)
        return *g_separatorOverride;
    const QString point = QLocale::system().decimalPoint();
    // A locale whose separator is not exactly one character falls back to ".", as the parser and
    // the writers handle a single QChar.
    return point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

void setDecimalSeparatorOverride(std::optional<QChar> separator) { g_separatorOverride = separator; }

QString floatToStrGeneral(double value, int precision, QChar separator)
{
    if (!std::isfinite(value))
        return special(value);
    precision = std::clamp(precision, 1, 18);
    Decimal d = toDecimal(value);
    roundDigits(d, precision);
    // Returning here also makes negative zero plain "0".
    if (d.digits.empty())
        return QStringLiteral("0");
    const int scientificExponent = d.exponent - 1;
    // The exponent is taken after rounding, so a carry can switch notation: 999999999999999.9 at
    // 15 digits rounds to "1E15". At the low end 0.00001 stays fixed and 0.000001 becomes "1E-6".
    if (scientificExponent >= precision || scientificExponent < -5) {
        QString out;
        if (d.negative)
            out += QLatin1Char('-');
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1) {
            out += separator;
            out += QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
        }
        out += QLatin1Char('E');
        out += QString::number(scientificExponent);
        return out;
    }
    // Just enough decimals for the remaining digits: 12.5 is "125" with exponent 2, hence one
    // decimal; 1500 needs none.
    const int decimals = std::max(0, int(d.digits.size()) - d.exponent);
    return fixedText(d, decimals, separator);
}

QString floatToStr(double value) { return floatToStrGeneral(value, 15, decimalSeparator()); }

QString floatToStrInvariant(double value) { return floatToStrGeneral(value, 15, QLatin1Char('.')); }

QString floatToStrFixed(double value, int decimals, QChar separator)
{
    if (!std::isfinite(value))
        return special(value);
    decimals = std::clamp(decimals, 0, 18);
    Decimal d = toDecimal(value);
    if (d.exponent > 18) // more integer digits than the runtime kept: scientific
        return floatToStrExponent(value, 18, separator);
    // Integer digits plus decimals gives the significant digits to keep. The count is zero or
    // negative for small values, which roundDigits() handles; 1234.5 at two decimals asks for 6
    // and fixedText() pads it to "1234.50".
    roundDigits(d, d.exponent + decimals);
    return fixedText(d, decimals, separator);
}

QString floatToStrExponent(double value, int precision, QChar separator)
{
    if (!std::isfinite(value))
        return special(value);
    precision = std::clamp(precision, 1, 18);
    Decimal d = toDecimal(value);
    roundDigits(d, precision);
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    // Restores the zeros that rounding stripped, and gives zero its digits, so the layout below
    // can index freely. 1234.5 at three digits becomes "1.23E+003".
    d.digits.resize(precision, '0');
    QString out;
    if (d.negative && value != 0.0)
        out += QLatin1Char('-');
    out += QLatin1Char(d.digits[0]);
    if (precision > 1) {
        out += separator;
        out += QString::fromLatin1(d.digits.data() + 1, precision - 1);
    }
    out += QLatin1Char('E');
    out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
    return out;
}

bool tryStrToFloat(const QString& text, double& value) { return parseFloat(text, decimalSeparator(), value); }

std::optional<double> tryStrToFloat(const QString& text)
{
    double value = 0;
    if (tryStrToFloat(text, value))
        return value;
    return std::nullopt;
}

// The pointer type of parsedOrThrow's parameter selects the bool overload of tryStrToFloat.
double strToFloat(const QString& text) { return parsedOrThrow<double>(text, tryStrToFloat, "floating point"); }

bool tryStrToFloatInvariant(const QString& text, double& value)
{
    return parseFloat(text, QLatin1Char('.'), value);
}

double strToFloatInvariant(const QString& text)
{
    return parsedOrThrow<double>(text, tryStrToFloatInvariant, "floating point");
}

bool tryStrToInt(const QString& text, int& value)
{
    qint64 wide = 0;
    // Parsed in 64 bits and narrowed afterwards; the limits and the mask guarantee that the cast
    // loses nothing.
    if (!parseInt(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 0xFFFFFFFFull, wide))
        return false;
    value = int(wide);
    return true;
}

int strToInt(const QString& text) { return parsedOrThrow<int>(text, tryStrToInt, "integer"); }

int strToIntDef(const QString& text, int defaultValue)
{
    int value = 0;
    return tryStrToInt(text, value) ? value : defaultValue;
}

bool tryStrToInt64(const QString& text, qint64& value)
{
    return parseInt(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), ~quint64(0), value);
}

qint64 strToInt64(const QString& text) { return parsedOrThrow<qint64>(text, tryStrToInt64, "integer"); }

bool tryStrToBool(const QString& text, bool& value)
{
    double number = 0;
    // Numbers come first and use the locale's separator, so "0" is false and "-1" is true before
    // the words are tried.
    if (tryStrToFloat(text, number)) {
        value = number != 0;
        return true;
    }
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}

bool strToBool(const QString& text) { return parsedOrThrow<bool>(text, tryStrToBool, "boolean"); }

QString boolToStr(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

qint64 roundHalfEven(double value)
{
    const double r = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, throws too. The
    // upper bound is exclusive because 2^63 does not fit a qint64. With default rounding 2.5 gives
    // 2 and 3.5 gives 4.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw ConvertError(QStringLiteral("Invalid floating point operation"));
    return qint64(r);
}

qint64 truncToInt64(double value)
{
    const double r = std::trunc(value);
    // The range is tested after truncation and before the cast, which is undefined for values
    // outside qint64. -2.7 gives -2.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw ConvertError(QStringLiteral("Invalid floating point operation"));
    return qint64(r);
}

double frac(double value) { return value - std::trunc(value); }

} // namespace forms
