/*
 * Pins down the format language of formatArgs and its variadic form format() with tables of
 * patterns, arguments and expected text. A SeparatorGuard sets the decimal separator for each
 * successful case, since the output of floating-point conversions depends on it. The last test
 * checks that bad patterns and arguments throw ConvertError with an exact message.
 */
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Format.h"
#include "tests/kit/forms/QtPrinters.h"
#include "tests/kit/forms/SeparatorGuard.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace forms;
using forms::test::SeparatorGuard;

TEST(Format, PatternsAsThePlatformWroteThem)
{
    struct Case {
        const char* pattern;
        // Arguments are taken in order unless the pattern gives an index. After %1:s %0:s a plain
        // %s continues from argument 1, giving "b a b". A * takes its width or precision from the
        // list too.
        QList<Variant> args;
        QChar separator;
        // Halves round away from zero: 0.125 becomes 0.13 and 2.5 becomes 3. For %e the precision
        // counts all significant digits, so %.3e turns -1234.5 into -1.23E+003.
        const char* expected;
    };
    // %u and %x show -1 as an unsigned 32-bit value, while %d keeps all 64 bits of a qint64. %f
    // without a precision prints two decimals.
    const Case cases[] = {
        {"%d", {42}, '.', "42"},
        {"%5d|", {42}, '.', "   42|"},
        {"%-5d|", {42}, '.', "42   |"},
        {"%.4d", {7}, '.', "0007"},
        {"%.3d", {-7}, '.', "-007"},
        {"%d", {qint64(-9000000000)}, '.', "-9000000000"},
        {"%u", {-1}, '.', "4294967295"},
        {"%x", {255}, '.', "FF"},
        {"%x", {-1}, '.', "FFFFFFFF"},
        {"%.4x", {26}, '.', "001A"},
        {"%8.2f", {1234.5}, '.', " 1234.50"},
        {"%8.2f", {12.3}, '.', "   12.30"},
        {"%8.2f", {1234.5}, ',', " 1234,50"},
        {"%8.2f", {-12345678.9}, '.', "-12345678.90"},
        {"%.2f", {0.125}, '.', "0.13"},
        {"%.0f", {2.5}, '.', "3"},
        {"%0.f", {500.0}, '.', "500"},
        {"%0.2f", {3.14159}, '.', "3.14"},
        {"%f", {1.0}, '.', "1.00"},
        {"%f", {7}, '.', "7.00"},
        {"%3.1f", {0.25}, '.', "0.3"},
        {"%6.2f°", {180.0}, ',', "180,00°"},
        {"%3d° %2d' %2d\"", {0, 0, 0}, '.', "  0°  0'  0\""},
        {"%3d° %3.1f'", {12, 30.0}, ',', " 12° 30,0'"},
        {"%2d.%2d.%4d %2d:%2d:%2d", {5, 3, 2024, 9, 7, 0}, '.', " 5. 3.2024  9: 7: 0"},
        {"%s - %s", {"Безымянный", "Kvadrum"}, '.', "Безымянный - Kvadrum"},
        {"Невозможно создать папку %s!", {"/tmp/x"}, '.', "Невозможно создать папку /tmp/x!"},
        {"[%s]", {Variant::null()}, '.', "[]"},
        {"[%s]", {Variant()}, '.', "[]"},
        {"%s", {1.5}, ',', "1,5"},
        {"%s", {true}, '.', "True"},
        {"%.3s|%5s|%-5s|", {"abcdef", "ab", "ab"}, '.', "abc|   ab|ab   |"},
        {"%e", {1.5}, '.', "1.50000000000000E+000"},
        {"%.3e", {-1234.5}, '.', "-1.23E+003"},
        {"%g", {1.5}, '.', "1.5"},
        {"%.3g", {1234.5}, '.', "1.23E3"},
        {"%1:s %0:s %s", {"a", "b"}, '.', "b a b"},
        {"%*d|%-*d|", {5, 42, 4, 7}, '.', "   42|7   |"},
        {"%.*f", {1, 2.25}, '.', "2.3"},
        {"100%%", {}, '.', "100%"},
        {"%D %S", {1, "x"}, '.', "1 x"},
        {"no conversions", {}, '.', "no conversions"},
    };
    for (const Case& c : cases) {
        const SeparatorGuard guard(c.separator);
        // The tables hold UTF-8 bytes, with Cyrillic letters and degree signs among them.
        EXPECT_EQ(formatArgs(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected)) << c.pattern;
    }
}

TEST(Format, VariadicFormTakesPlainValues)
{
    const SeparatorGuard guard(QLatin1Char(','));
    EXPECT_EQ(format(QStringLiteral("%d: %8.2f %s"), 3, 6531.2, QStringLiteral("т.")),
              QStringLiteral("3:  6531,20 т."));
    // The cast comes before the shift, because 1 << 40 does not fit in an int.
    EXPECT_EQ(format(QStringLiteral("%d"), qint64(1) << 40), QStringLiteral("1099511627776"));
    EXPECT_EQ(format(QStringLiteral("%d|%d"), short(-3), 7u), QStringLiteral("-3|7"));
}

TEST(Format, InvalidPatternsAndArgumentsThrow)
{
    struct Case {
        const char* pattern;
        QList<Variant> args;
        const char* message;
    };
    // Conversions are strict: %d refuses 1.5 and the text "12", though %f accepts an integer. Too
    // few arguments, or an index past the end, give the second message.
    const Case cases[] = {
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {"12"}, "Format '%d' invalid or incompatible with argument"},
        {"%x", {true}, "Format '%x' invalid or incompatible with argument"},
        {"%f", {"1.5"}, "Format '%f' invalid or incompatible with argument"},
        {"%f", {Variant::null()}, "Format '%f' invalid or incompatible with argument"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
        {"%*d", {1.5, 2}, "Format '%*d' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%s", {}, "No argument for format '%s'"},
        {"%5:s", {"a"}, "No argument for format '%5:s'"},
    };
    for (const Case& c : cases) {
        try {
            formatArgs(QString::fromUtf8(c.pattern), c.args);
            // Reached only when nothing was thrown; without it a wrongly accepted pattern would
            // pass unnoticed.
            ADD_FAILURE() << "no exception for " << c.pattern;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.pattern;
        }
    }
}
