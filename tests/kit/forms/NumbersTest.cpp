/*
 * Pins down how numbers turn into text and back: general, fixed and exponent forms, parsing of
 * floats, integers and booleans, and rounding. Most tests walk a table of cases and print the
 * failing input. Functions that follow the locale separator are run under a SeparatorGuard, so
 * results do not depend on the machine, while the invariant ones must ignore it. The parsers come
 * in pairs: the try form returns false and leaves its output alone, the plain form throws
 * ConvertError.
 */
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "tests/kit/forms/QtPrinters.h"
#include "tests/kit/forms/SeparatorGuard.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace forms;
using forms::test::SeparatorGuard;

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// shows as 0.3. The exponent form starts at 1e15, one past the largest 15-digit integer, and below
// 0.00001, so 1e-5 is written out but 1e-6 is not. Negative zero loses its sign.
TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456.789, "123456.789"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {-1.5e20, "-1.5E20"},
        {1e-5, "0.00001"},
        {1.5e-5, "0.000015"},
        {1e-6, "1E-6"},
        {2.5e-7, "2.5E-7"},
        {6531.2, "6531.2"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    // Lives for the whole loop, as the expected texts are written with a point.
    const SeparatorGuard guard(QLatin1Char('.'));
    for (const Case& c : cases)
        EXPECT_EQ(floatToStr(c.value), QString::fromUtf8(c.expected)) << c.expected;
}

// The override changes what floatToStr() writes, in the exponent form too, but never reaches
// floatToStrInvariant().
TEST(FloatToStr, LocaleSeparatorOnlyWhereShown)
{
    const SeparatorGuard guard(QLatin1Char(','));
    EXPECT_EQ(floatToStr(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(floatToStr(1.5e-7), QStringLiteral("1,5E-7"));
    EXPECT_EQ(floatToStrInvariant(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(floatToStrInvariant(-1234.0625), QStringLiteral("-1234.0625"));
}

// Rounding looks at the value really stored, not at the decimal text in the source. 0.125 is
// exact, a true tie, and goes to 0.13; 1.005 is stored slightly below the tie and gives 1.00;
// 2.345 is stored slightly above and gives 2.35. A result that rounds to zero drops its minus
// sign, so -0.001 gives 0.00, and 1e17 is written out in full without an exponent.
TEST(FloatToStr, FixedRoundsTiesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"},   // exact binary tie
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {3.5, 0, "4"},
        {0.5, 0, "1"},
        {0.4, 0, "0"},
        {2.345, 2, "2.35"},   // stored above the tie
        {2.675, 2, "2.67"},   // stored below the tie
        {1.005, 2, "1.00"},   // stored below the tie
        {0.005, 2, "0.01"},
        {9.995, 2, "9.99"},
        {999.999, 2, "1000.00"},
        {1234.5, 2, "1234.50"},
        {0.0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {123.0, 0, "123"},
        {0.000123, 5, "0.00012"},
        {1e17, 1, "100000000000000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToStrFixed(c.value, c.decimals, QLatin1Char('.')), QString::fromUtf8(c.expected))
            << c.value << " " << c.decimals;
}

// The second argument counts significant digits, the one before the separator included: 15 gives
// fourteen decimals. The exponent has a sign and at least three digits.
TEST(FloatToStr, ExponentForm)
{
    EXPECT_EQ(floatToStrExponent(1.5, 15, QLatin1Char('.')), QStringLiteral("1.50000000000000E+000"));
    EXPECT_EQ(floatToStrExponent(-1234.5, 3, QLatin1Char('.')), QStringLiteral("-1.23E+003"));
    EXPECT_EQ(floatToStrExponent(0.00015, 2, QLatin1Char(',')), QStringLiteral("1,5E-004"));
    // Rounding carries into a new digit: 9.99 at two digits becomes 10, so the mantissa goes back
    // to 1.0 and the exponent rises to 1.
    EXPECT_EQ(floatToStrExponent(9.99, 2, QLatin1Char('.')), QStringLiteral("1.0E+001"));
    EXPECT_EQ(floatToStrExponent(0.0, 3, QLatin1Char('.')), QStringLiteral("0.00E+000"));
}

// Spaces around the number are allowed, and so are a plus sign and a missing digit on one side of
// the separator, as in ".5" and "5.".
TEST(StrToFloat, AcceptsNumbersWithTheLocaleSeparator)
{
    struct Case {
        QChar separator;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {'.', "1.5", 1.5},     {'.', "  2.5  ", 2.5}, {'.', "-3", -3.0},     {'.', "+4", 4.0},
        {'.', ".5", 0.5},      {'.', "5.", 5.0},      {'.', "1e3", 1000.0},  {'.', "1.5E-2", 0.015},
        {'.', "6531.20", 6531.2}, {',', "1,5", 1.5},  {',', " -0,25", -0.25},
    };
    for (const Case& c : cases) {
        // Made anew in each pass because the separator changes from case to case.
        const SeparatorGuard guard(c.separator);
        EXPECT_DOUBLE_EQ(strToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Only the current separator counts, so "1,5" fails under a point and "1.5" under a comma. A tab
// is not skipped like a space, digits outside ASCII are refused, and 1e999 is refused because it
// overflows a double. INF and NAN do not read back although floatToStr() writes them.
TEST(StrToFloat, RefusesEverythingElse)
{
    struct Case {
        QChar separator;
        const char* text;
    };
    const Case cases[] = {
        {'.', ""},    {'.', "   "},  {'.', "1,5"}, {'.', "1.5.2"}, {'.', "abc"},  {'.', "1e"},
        {'.', "e5"},  {'.', "--1"},  {'.', "1 2"}, {'.', "INF"},   {'.', "NAN"},  {'.', "1e999"},
        {'.', "."},   {'.', "\t1"},  {'.', "1x"},  {',', "1.5"},   {'.', "١"},
    };
    for (const Case& c : cases) {
        const SeparatorGuard guard(c.separator);
        const QString text = QString::fromUtf8(c.text);
        // A marker that no case can produce by accident; it must survive a failed conversion.
        double value = 42;
        EXPECT_FALSE(tryStrToFloat(text, value)) << c.text;
        EXPECT_EQ(value, 42) << c.text;
        try {
            strToFloat(text);
            // Reached only if strToFloat() did not throw.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }
}

TEST(StrToFloat, InvariantIgnoresTheLocale)
{
    const SeparatorGuard guard(QLatin1Char(','));
    EXPECT_DOUBLE_EQ(strToFloatInvariant(QStringLiteral("1.25")), 1.25);
    EXPECT_THROW(strToFloatInvariant(QStringLiteral("1,25")), ConvertError);
}

// Leading spaces are accepted but trailing ones are not. Hexadecimal may fill all 32 bits and is
// then read as two's complement, so $FFFFFFFF is -1, while $100000000 needs 33 bits and fails.
// Decimal input must lie within the signed range, from -2147483648 to 2147483647.
TEST(StrToInt, DecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        bool ok;
        int expected;
    };
    const Case cases[] = {
        {"42", true, 42},          {" 42", true, 42},           {"-7", true, -7},
        {"+7", true, 7},           {"$2A", true, 42},           {"$0000002A", true, 42},
        {"$ff", true, 255},        {"$FFFFFFFF", true, -1},     {"0x10", true, 16},
        {"-$10", true, -16},       {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},  {"-2147483649", false, 0},   {"42 ", false, 0},
        {"", false, 0},            {"abc", false, 0},           {"$", false, 0},
        {"1.0", false, 0},         {"$100000000", false, 0},    {"- 1", false, 0},
        {"٣", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int value = 99;
        EXPECT_EQ(tryStrToInt(text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << c.text;
            EXPECT_EQ(strToInt(text), c.expected) << c.text;
        } else {
            // A refused text must leave the output variable untouched.
            EXPECT_EQ(value, 99) << c.text;
            // The fallback is returned in place of an exception.
            EXPECT_EQ(strToIntDef(text, -5), -5) << c.text;
            try {
                strToInt(text);
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const ConvertError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }
}

TEST(StrToInt, SixtyFourBit)
{
    EXPECT_EQ(strToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(strToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    // With 64 bits to fill, the same eight digits that give -1 as an int stay positive here,
    // 4294967295; only sixteen F digits give -1.
    EXPECT_EQ(strToInt64(QStringLiteral("$FFFFFFFF")), 0xFFFFFFFFll);
    EXPECT_EQ(strToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_THROW(strToInt64(QStringLiteral("9223372036854775808")), ConvertError);
    EXPECT_THROW(strToInt64(QStringLiteral("$10000000000000000")), ConvertError);
}

// The words match in any letter case but must be complete, so "Tru" fails. Other texts are read as
// numbers, where zero is false and anything else, even -1 or 2.5, is true.
TEST(StrToBool, WordsAndNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        bool expected;
    };
    const Case cases[] = {
        {"True", true, true},  {"true", true, true},  {"FALSE", true, false}, {"0", true, false},
        {"1", true, true},     {"-1", true, true},    {"2.5", true, true},    {"0.0", true, false},
        {"yes", false, false}, {"", false, false},    {"Tru", false, false},
    };
    // "2.5" and "0.0" need the point as separator to count as numbers.
    const SeparatorGuard guard(QLatin1Char('.'));
    for (const Case& c : cases) {
        bool value = false;
        EXPECT_EQ(tryStrToBool(QString::fromUtf8(c.text), value), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.expected) << c.text;
        else
            EXPECT_THROW(strToBool(QString::fromUtf8(c.text)), ConvertError) << c.text;
    }
    EXPECT_EQ(boolToStr(true), QStringLiteral("True"));
    EXPECT_EQ(boolToStr(false), QStringLiteral("False"));
}

// Ties go to the even neighbour, so 0.5 gives 0 but 1.5 gives 2, unlike floatToStrFixed(), which
// rounds ties away from zero. Truncation goes towards zero: -2.7 gives -2. A double at 1e15 still
// holds a half exactly, so 1e15 + 0.5 is a real tie and falls to the even 1000000000000000.
TEST(Rounding, HalfEvenTruncAndFrac)
{
    struct Case {
        double value;
        qint64 even;
        qint64 truncated;
    };
    const Case cases[] = {
        {0.5, 0, 0},   {1.5, 2, 1},   {2.5, 2, 2},    {-0.5, 0, 0}, {-1.5, -2, -1},
        {-2.5, -2, -2}, {2.4999, 2, 2}, {-2.7, -3, -2}, {1e15 + 0.5, 1000000000000000, 1000000000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.even) << c.value;
        EXPECT_EQ(truncToInt64(c.value), c.truncated) << c.value;
    }
    // The fraction keeps the sign of the value, so it and the truncated part add up to the value:
    // -2 and -0.75 make -2.75.
    EXPECT_DOUBLE_EQ(frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(frac(3.25), 0.25);
    // NaN and values beyond the 64-bit range have no integer result, so they throw.
    EXPECT_THROW(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(roundHalfEven(1e30), ConvertError);
}
