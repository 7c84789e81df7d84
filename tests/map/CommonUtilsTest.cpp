#include "map/uCommonUtils.h"
#include "kit/forms/core/Numbers.h"
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Pins the decimal separator of shown numbers for one test.
class SeparatorPin {
public:
    explicit SeparatorPin(QChar separator) { forms::setDecimalSeparatorOverride(separator); }
    // Clears the override instead of restoring an earlier one, so pins must not be nested: the end
    // of an inner pin would also end the outer one.
    ~SeparatorPin() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// Rounding takes two steps: to the wanted digit, then a lift by one unit if that went down
// although the next digit, itself rounded, is 5 or more. So 2.3449 has the next digit 5 (from
// 2.345) and gives 2.35, while 3.5 already becomes 4 in the first step and is not lifted again.
// Ties go up for negatives too: -2.5 gives -2.
TEST(RoundTo, RoundsUpWhenTheNextDigitIsFiveOrMore)
{
    struct Case {
        int digits;
        double x;
        double expected;
    };
    const Case cases[] = {
        {2, 2.345, 2.35},   // plain ties-to-even of 234.49999... would give 2.34
        {2, 2.3449, 2.35},  // the next digit rounds to 5 first
        {2, 2.344, 2.34},
        {2, 2.335, 2.34},
        {2, -2.345, -2.34}, // negatives are not mirrored
        {3, 1.0005, 1.001},
        {2, 2.5, 2.5},
        {0, 2.5, 3},        // step one gives 2 (ties to even), the next digit 5 lifts it
        {0, 3.5, 4},
        {0, -2.5, -2},
        {2, 0.0, 0.0},
        {1, 12.34, 12.3},
        {2, 123456.785, 123456.79},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundTo(c.digits, c.x), c.expected) << c.digits << " " << c.x;
}

// The first coordinate grows to the north and the second to the east: (1, 0) gives 0 and (0, 1)
// gives pi / 2. West, at (0, -1), must come out as 3 * pi / 2 and not as -pi / 2.
TEST(DirectionalAngle, MeasuresClockwiseFromNorth)
{
    struct Case {
        double x2, y2;
        double expected;
    };
    const Case cases[] = {
        {1, 0, 0},
        {0, 1, pi / 2},
        {-1, 0, pi},
        {0, -1, 3 * pi / 2},
        {1, -1, 7 * pi / 4},
        {1, 1, pi / 4},
        {-1, 1, 3 * pi / 4},
        {-1, -1, 5 * pi / 4},
        {0, 0, pi / 2}, // two equal points
    };
    for (const Case& c : cases) {
        const double angle = DirectionalAngle(0, 0, c.x2, c.y2);
        // The tolerance is about one step of a double between 4 and 8, so it allows hardly more
        // than the last rounding.
        EXPECT_NEAR(angle, c.expected, 1e-15) << c.x2 << " " << c.y2;
        EXPECT_GE(angle, 0);
        // The range is half open: a full turn has to be reported as 0.
        EXPECT_LT(angle, 2 * pi);
    }
    // Away from the origin the differences count, not the coordinates.
    EXPECT_NEAR(DirectionalAngle(100, 200, 100, 150), 3 * pi / 2, 1e-15);
}

// Degrees are padded to three places, whole minutes and seconds to two, and decimal degrees to six
// characters, so the texts line up in columns. Seconds are cut, not rounded: 5.5 shows as 5. For
// decimal degrees the withSeconds flag has no effect.
TEST(AngleToStr, FormatsDegreesMinutesAndSeconds)
{
    const SeparatorPin pin(QLatin1Char(','));
    struct Case {
        bool sexagesimal;
        bool withSeconds;
        double angle;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, 0, "  0°  0'  0\""},
        {true, true, 45.5 * pi / 180, " 45° 30'  0\""},
        // 10.9999999° truncates every part instead of rounding up to 11°.
        {true, true, 10.9999999 * pi / 180, " 10° 59' 59\""},
        {true, true, (123 + 4.0 / 60 + 5.5 / 3600) * pi / 180, "123°  4'  5\""},
        {true, true, (359 + 59.0 / 60 + 59.9 / 3600) * pi / 180, "359° 59' 59\""},
        {true, false, 45.5 * pi / 180, " 45° 30,0'"},
        {true, false, 12.345 * pi / 180, " 12° 20,7'"},
        {false, false, pi, "180,00°"},
        {false, true, pi / 4, " 45,00°"},
        {false, false, 0.5 * pi / 180, "  0,50°"},
    };
    // The degree sign takes two bytes in these literals, so they must be read as UTF-8; Latin-1
    // would turn it into two characters.
    for (const Case& c : cases)
        EXPECT_EQ(AngleToStr(c.sexagesimal, c.withSeconds, c.angle), QString::fromUtf8(c.expected))
            << c.angle;
}

TEST(AngleToStr, DecimalDegreesFollowTheSeparator)
{
    const SeparatorPin pin(QLatin1Char('.'));
    EXPECT_EQ(AngleToStr(false, false, pi), QStringLiteral("180.00°"));
}

// The value is taken apart from the largest part down: 1994 is 1000 + 900 + 90 + 4, so M, CM, XC,
// IV. Zero and negative values give an empty text, and from 4000 on M simply repeats.
TEST(IntToRoman, WritesSubtractivePairs)
{
    struct Case {
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {1, "I"}, {4, "IV"}, {9, "IX"},
        {14, "XIV"}, {40, "XL"}, {90, "XC"}, {400, "CD"}, {444, "CDXLIV"},
        {900, "CM"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {2024, "MMXXIV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToRoman(c.value), QString::fromLatin1(c.expected)) << c.value;
}

// The ends may come in either order: 7 lies between 10 and 5. When both ends are equal, the value
// on them is inside only for the inclusive form.
TEST(IsBetween, TakesTheEndsInEitherOrder)
{
    struct Case {
        bool inclusive;
        double x, a, b;
        bool expected;
    };
    const Case cases[] = {
        {false, 5, 5, 10, false}, {true, 5, 10, 5, true}, {true, 10, 5, 10, true},
        {false, 7, 10, 5, true},  {false, 10, 5, 10, false}, {true, 4.999, 5, 10, false},
        {true, 5, 5, 5, true},    {false, 5, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBetween(c.inclusive, c.x, c.a, c.b), c.expected) << c.x << " " << c.a << " " << c.b;
}

// The pixel height is cut to a whole number and made negative: 0.1 gives 0.8128 pixels and so 0,
// where rounding would give -1. Because of the cut the way back is not exact: 1.0 becomes -8, and
// -8 gives about 0.984.
TEST(FontHeights, ConvertBetweenPixelsAndMapUnits)
{
    struct Case {
        int pixelsPerInch;
        double mapHeight;
        int fontHeight;
    };
    const Case cases[] = {
        {96, 1.0, -8},     // 96 × 2.54 / 30 = 8.128
        {96, 2.5, -20},    // 20.32
        {120, 3.0, -30},   // 30.48
        {96, 0.1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapHeightToFontHeight(c.pixelsPerInch, c.mapHeight), c.fontHeight) << c.mapHeight;

    EXPECT_DOUBLE_EQ(FontHeightToMapHeight(-8, 96), 8.0 / 96 / 2.54 * 30);
    // The sign of a font height does not matter on the way back.
    EXPECT_DOUBLE_EQ(FontHeightToMapHeight(8, 96), FontHeightToMapHeight(-8, 96));

    // QFont reports -1 for the size that was not set, so both kinds of font are tried: one sized
    // in pixels and one in points, where 12 / 72 * 96 = 16.
    QFont byPixels;
    byPixels.setPixelSize(16);
    EXPECT_DOUBLE_EQ(FontHeightToMapHeight(byPixels, 96), FontHeightToMapHeight(16, 96));
    QFont byPoints;
    byPoints.setPointSize(12); // 16 pixels at 96 pixels per inch
    EXPECT_DOUBLE_EQ(FontHeightToMapHeight(byPoints, 96), FontHeightToMapHeight(16, 96));
}

TEST(GetTempDir, IsTheSystemTempFolderWithASeparator)
{
    const QString folder = GetTempDir();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    // Canonical paths remove symbolic links and the trailing separator, so the folders are
    // compared and not their spelling.
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

// A folder with files of mixed letter case, a hidden file and a subfolder with a file.
class SampleFolder {
public:
    SampleFolder()
    {
        folder = temp.path() + QLatin1Char('/');
        for (const char* name : {"a.doc", "B.DOC", "c.Doc", "d.txt", "noext", ".hidden.doc"})
            touch(folder + QLatin1String(name));
        // A folder whose own name fits "*.doc" shows that only files are deleted, and the file in
        // it shows that the search does not go into subfolders.
        QDir(folder).mkdir(QStringLiteral("sub.doc"));
        touch(folder + QStringLiteral("sub.doc/inner.doc"));
    }

    QStringList entries() const
    {
        // Without the Hidden flag the dot file would be missing from the list on Unix, and its
        // deletion could not be checked.
        QStringList names = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    // Removes the folder with its contents when the sample goes out of scope.
    QTemporaryDir temp;
    QString folder;

private:
    static void touch(const QString& path)
    {
        // Opening for writing creates the empty file; the QFile destructor closes it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
};

TEST(DeleteFilesByMask, MatchesWithoutRegardToLetterCase)
{
    struct Case {
        const char* mask;
        QStringList remaining;
    };
    const Case cases[] = {
        {"*.doc", {"d.txt", "noext", "sub.doc"}},
        {"*.TXT", {".hidden.doc", "B.DOC", "a.doc", "c.Doc", "noext", "sub.doc"}},
        {"*.*", {"sub.doc"}}, // every file, with or without an extension; folders stay
        {"?.doc", {".hidden.doc", "d.txt", "noext", "sub.doc"}},
        {"nothing.*", {".hidden.doc", "B.DOC", "a.doc", "c.Doc", "d.txt", "noext", "sub.doc"}},
    };
    for (const Case& c : cases) {
        SampleFolder sample;
        // Six files and one subfolder. If a file could not be created, the test stops here instead
        // of taking it for a deleted one.
        ASSERT_EQ(sample.entries().size(), 7);
        DeleteFilesByMask(sample.folder, QString::fromLatin1(c.mask));
        // Sorted with the same case-sensitive order as entries(), so the tables may list names in
        // any order.
        QStringList expected = c.remaining;
        expected.sort();
        EXPECT_EQ(sample.entries(), expected) << c.mask;
        EXPECT_TRUE(QFile::exists(sample.folder + QStringLiteral("sub.doc/inner.doc"))) << c.mask;
    }
}

TEST(DeleteFilesByMask, MissingFolderIsIgnored)
{
    SampleFolder sample;
    // The missing folder must neither raise an error nor make the mask apply to its parent, where
    // "*.*" would delete all six files.
    DeleteFilesByMask(sample.folder + QStringLiteral("absent/"), QStringLiteral("*.*"));
    EXPECT_EQ(sample.entries().size(), 7);
}

TEST(RichEditReplaceAll, ReplacesThePlaceholderInAnyLetterCaseAcrossFormatting)
{
    QTextEdit edit;
    QTextCursor c(edit.document());
    c.insertText(QStringLiteral("Адрес: [ADD"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("RESS]; ещё [address]; [Адрес]"), bold);
    RichEditReplaceAll(edit, QStringLiteral("[ADDRESS]"), QStringLiteral("ул. Мира, 5"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Адрес: ул. Мира, 5; ещё ул. Мира, 5; [Адрес]"));
    RichEditReplaceAll(edit, QStringLiteral("[адрес]"), QStringLiteral("X"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Адрес: ул. Мира, 5; ещё ул. Мира, 5; X"));
}

TEST(RichEditReplaceAll, AValueHoldingThePlaceholderEnds)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("[NAME] и [name]"));
    RichEditReplaceAll(edit, QStringLiteral("[NAME]"), QStringLiteral("<[Name]>"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("<[Name]> и <[Name]>"));
}

} // namespace
