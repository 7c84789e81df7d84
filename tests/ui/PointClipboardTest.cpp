// Points through the clipboard: the text a copy writes, the rules by which pasted text is
// read in both locales, the warning at the first bad line, a clipboard without text, and a
// copy pasted back through the real clipboard.
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/MessageBox.h"
#include "tests/data/RecordsTestSupport.h"
#include "ui/uKvPointClipboard.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using recordstest::PointTable;
using recordstest::XY;

namespace {

using Box = forms::MessageBox;

// Expected for an unreadable line and also for a row that the data set refuses to post.
const QString kBadFormat = QStringLiteral("Неправильный формат! Часть точек не будет вставлена!");
// Expected when the clipboard holds no text at all, which is a different outcome from text that
// cannot be read.
const QString kNoText = QStringLiteral("Невозможно интерпретировать информацию!");

// Pins the decimal separator for the scope.
class Separator {
public:
    explicit Separator(char separator) { forms::setDecimalSeparatorOverride(QLatin1Char(separator)); }
    // Removes the override instead of bringing back an earlier one, so two of these objects must
    // not overlap: the end of the inner one would unpin the outer one too.
    ~Separator() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// Every message box of the scope, answered with OK.
class Boxes {
public:
    // The responder captures this, so the object has to stay where it was built. Answering at once
    // also keeps a modal box from blocking the test.
    Boxes()
        : m_scope([this](const Box::Request& request) {
              shown.push_back(request);
              return Box::Result::Ok;
          })
    {
    }
    // Declared before the scope, so it is built earlier and destroyed later: the responder has a
    // live vector for as long as it is installed.
    std::vector<Box::Request> shown;

private:
    Box::ResponderScope m_scope;
};

// Counting starts at 1 because the list's item 0 is not one of the table's rows; a table loaded
// with one point has a Count() of 2. An empty table gives an empty result.
std::vector<XY> rows(const PointTable& table)
{
    std::vector<XY> out;
    const TKvPointList& list = table.controller.PointList();
    for (int i = 1; i < list.Count(); ++i)
        out.push_back({list.Items(i)->X, list.Items(i)->Y});
    return out;
}

// The size check guards the indexing below. As a fatal assertion in a helper it leaves only this
// function, and the calling test carries on.
void expectRows(const PointTable& table, const std::vector<XY>& expected, const char* name)
{
    const std::vector<XY> got = rows(table);
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << name << ", row " << i + 1;
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y) << name << ", row " << i + 1;
    }
}

// Gives (6501, 1301) to (6510, 1310), each point one unit further in both directions, which makes
// the side lengths easy to work out.
std::vector<XY> tenPoints()
{
    std::vector<XY> points;
    for (int i = 1; i <= 10; ++i)
        points.push_back({6500.0 + i, 1300.0 + i});
    return points;
}

struct PasteCase {
    const char* name;
    // Some literals are split in two, as in "1\x0b" "2", because a hex escape takes in all hex
    // digits that follow it and would swallow the 2.
    const char* text; // UTF-8; '.' and ',' as they are pasted
    // Only the rows that the paste adds; the row already in the table is put in front by the test.
    std::vector<XY> points;
    bool warning;
};

// A line ends in one of three ways: it adds a row, is skipped silently, or stops the paste with
// the warning. Semicolons, TABs and other control characters separate values, but a blank does
// not: "6531.20 1340.05" becomes one value with two decimal marks and is bad. "6531,1340" is one
// good number, so its line is merely skipped. Rounding goes through three decimals: 0.1249 becomes
// 0.125 and then 0.13. Halves go upwards, so -2.345 gives -2.34.
const PasteCase pasteCases[] = {
    {"comma decimals, semicolon", "6531,20;1340,05", {{6531.20, 1340.05}}, false},
    {"point decimals, TAB", "6531.20\t1340.05", {{6531.20, 1340.05}}, false},
    {"a blank as the only separator joins the values", "6531.20 1340.05", {}, true},
    {"blanks around the values are dropped", "  6531.20 ; 1340.05  ", {{6531.20, 1340.05}}, false},
    {"a separator and a TAB in a row", "6531.20;\t1340.05", {}, true},
    {"a separator at the end of the line", "6531.20;1340.05;", {{6531.20, 1340.05}}, false},
    {"an empty second value", "6531.20;;1340.05", {}, true},
    {"an empty first value", ";6531.20;1340.05", {}, true},
    {"a line beginning with TAB", "\t6531.20\t1340.05", {}, true},
    {"three decimals, two-step rounding", "2.345;-2.345\r\n100.126;0.1249", {{2.35, -2.34}, {100.13, 0.13}}, false},
    {"three columns: the first two are taken", "1;6531.20;1340.05", {{1, 6531.20}}, false},
    {"values after the second are ignored", "6531.20;1340.05;nonsense;;", {{6531.20, 1340.05}}, false},
    {"a single value adds nothing", "6531.20\r\n6540.00;1351.17", {{6540.00, 1351.17}}, false},
    {"a single value followed by its separator", "6531.20;", {}, false},
    {"a single value that is no number", "N1\r\n6540.00;1351.17", {}, true},
    {"blank lines and every kind of line break", "\r\n1;2\r\r\n\n3;4\n5;6\r  \r\n7;8", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, false},
    {"control characters separate values", "1\x0b" "2\r\n3\x01" "4", {{1, 2}, {3, 4}}, false},
    {"signs and exponents", "-12.5;+3e2", {{-12.5, 300}}, false},
    {"a comma never separates two values", "6531,1340", {}, false},
    {"commas between values make one bad value", "6531,20,1340,05", {}, true},
    {"two decimal marks in one value", "6531.20.5;1340", {}, true},
    {"letters are no number", "6531.20;1340.05x", {}, true},
    {"a value too large to be rounded", "1e307;1", {}, true},
    {"the rest is dropped after the first bad line", "1;2\r\n3;;4\r\n5;6", {{1, 2}}, true},
    {"nothing but blanks", "   \r\n ", {}, false},
};

// The parameter is the decimal separator in force. The same expectations must hold for both
// values, since pasted text may use either mark whatever the locale.
class PasteTest : public ::testing::TestWithParam<char> {};

// Each case pasted through the real clipboard into a table that already holds a point.
TEST_P(PasteTest, ReadsTheClipboardTextByItsRules)
{
    const Separator separator(GetParam());
    for (const PasteCase& c : pasteCases) {
        // A new table and a new box record for each case keep rows and warnings from adding up.
        // The row loaded in advance shows that a paste appends and does not replace.
        PointTable table;
        table.load({{10, 20}});
        Boxes boxes;
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
        KvPastePoints(table.dataSet);

        std::vector<XY> expected{{10, 20}};
        expected.insert(expected.end(), c.points.begin(), c.points.end());
        expectRows(table, expected, c.name);
        // Also holds after a bad line: no half-entered row may stay open in the data set.
        EXPECT_EQ(table.dataSet.state(), forms::DataSetState::Browse) << c.name;
        if (c.warning) {
            // Exactly one box, however many lines follow the bad one. The assertion is fatal
            // because shown[0] is read next.
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown[0].text, kBadFormat) << c.name;
            EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Внимание!")) << c.name;
            EXPECT_EQ(boxes.shown[0].icon, Box::Icon::Warning) << c.name;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
        }
    }
}

// The names are given by hand because a test name takes only letters, digits and underscores, so
// the separator itself cannot serve.
INSTANTIATE_TEST_SUITE_P(BothDecimalSeparators, PasteTest, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("Point") : std::string("Comma");
                         });

TEST(PointPaste, TenGoodLinesThenABadOneAddTenRowsAndWarn)
{
    const Separator separator('.');
    QString text;
    for (const XY& p : tenPoints())
        text += QStringLiteral("%1;%2\r\n").arg(p.x, 0, 'f', 2).arg(p.y, 0, 'f', 2);
    // The first of these lines has a blank between its values and is therefore bad. The second is
    // well formed and must still be dropped, because reading stops at the first bad line.
    text += QStringLiteral("6600.00 1400.00\r\n6700.00;1500.00\r\n");
    PointTable table;
    table.load({});
    Boxes boxes;
    QGuiApplication::clipboard()->setText(text);
    KvPastePoints(table.dataSet);

    expectRows(table, tenPoints(), "ten good lines");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kBadFormat);
    // The pasted rows went through the table: each has its side to the next point.
    const TKvPointList& list = table.controller.PointList();
    // Row 1 is measured to row 2, which lies 1 away in both directions. Row 10 closes the contour
    // back to row 1, 9 away in both, so its side is hypot(9, 9).
    EXPECT_DOUBLE_EQ(list.Items(1)->Length, std::hypot(1.0, 1.0));
    EXPECT_DOUBLE_EQ(list.Items(10)->Length, std::hypot(9.0, 9.0));
}

// An empty text counts as no text and raises the error box, while a text of blanks alone, as in
// the paste table, is read and silently adds nothing.
TEST(PointPaste, AClipboardWithoutTextPastesNothing)
{
    struct Case {
        const char* name;
        std::function<void(QClipboard&)> fill;
    };
    const Case cases[] = {
        {"a picture only",
         [](QClipboard& clipboard) {
             QImage picture(4, 4, QImage::Format_RGB32);
             picture.fill(Qt::red);
             clipboard.setImage(picture);
         }},
        {"nothing at all", [](QClipboard& clipboard) { clipboard.clear(); }},
        {"an empty text", [](QClipboard& clipboard) { clipboard.setText(QString()); }},
    };
    for (const Case& c : cases) {
        PointTable table;
        table.load({{1, 2}});
        Boxes boxes;
        // Each of these calls replaces the whole clipboard content, so no text from an earlier
        // case is left to be pasted.
        c.fill(*QGuiApplication::clipboard());
        KvPastePoints(table.dataSet);
        expectRows(table, {{1, 2}}, c.name);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].text, kNoText) << c.name;
        EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Ошибка!")) << c.name;
        EXPECT_EQ(boxes.shown[0].icon, Box::Icon::Error) << c.name;
    }
}

// A failure while posting is handled like a bad line: the rows before it stay, the refused one is
// cancelled, and the exception does not reach the caller.
TEST(PointPaste, ARowThatCannotBePostedStopsThePasteWithTheWarning)
{
    const Separator separator('.');
    PointTable table;
    table.load({});
    int posts = 0;
    table.dataSet.beforePost = [&posts](forms::DataSet&) {
        // Only the third post is refused. A fourth would succeed if it were tried, so it would
        // show up both in the rows and in the counter.
        if (++posts == 3)
            throw forms::DataSetError(QStringLiteral("refused"));
    };
    Boxes boxes;
    // Hands over the text directly, so this case does not depend on the clipboard.
    KvPastePointsText(table.dataSet, QStringLiteral("1;1\r\n2;2\r\n3;3\r\n4;4\r\n"));

    expectRows(table, {{1, 1}, {2, 2}}, "refused third row");
    EXPECT_EQ(table.dataSet.state(), forms::DataSetState::Browse);
    EXPECT_EQ(posts, 3) << "no row is tried after the refused one";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kBadFormat);
}

struct CopyCase {
    const char* name;
    char separator;
    std::vector<XY> rows;
    const char* text;
};

// Each line ends with a line break, the last one included, and numbers have two decimals without
// digit grouping. Any padding to a fixed width must be gone from the text.
const CopyCase copyCases[] = {
    {"two points", '.', {{6531.20, 1340.05}, {6540.00, 1351.17}}, "6531.20\t1340.05\r\n6540.00\t1351.17\r\n"},
    {"the locale's separator", ',', {{6531.20, 1340.05}, {6540.00, 1351.17}}, "6531,20\t1340,05\r\n6540,00\t1351,17\r\n"},
    {"short and negative numbers lose the width's blanks", '.', {{0, -5}, {7.5, 12}}, "0.00\t-5.00\r\n7.50\t12.00\r\n"},
    {"numbers wider than the width", '.', {{12345678.9, 123456789.01}}, "12345678.90\t123456789.01\r\n"},
};

TEST(PointCopy, WritesNorthingTabEastingLines)
{
    for (const CopyCase& c : copyCases) {
        const Separator separator(c.separator);
        PointTable table;
        table.dataSet.close();
        gis::Vector v;
        // The vector takes easting first while XY holds northing in x, so the coordinates are
        // swapped here. The copied text has northing first again.
        for (const XY& p : c.rows)
            v.append(p.y, p.x);
        table.controller.LoadFromVector(&v);
        table.dataSet.open();
        QString written;
        // Takes the place of the clipboard; returning true reports the write as successful.
        KvCopyPoints(table.controller, [&written](const QString& text) {
            written = text;
            return true;
        });
        EXPECT_EQ(written, QString::fromUtf8(c.text)) << c.name;
        // The text made straight from the vector must be the same as the one that went through the
        // table.
        EXPECT_EQ(KvPointsClipboardText(v), QString::fromUtf8(c.text)) << c.name;
    }
}

// The error has to come before the writer is called, so that whatever the clipboard held is not
// overwritten.
TEST(PointCopy, AnEmptyTableHasNothingToCopy)
{
    PointTable table;
    table.load({});
    bool written = false;
    try {
        KvCopyPoints(table.controller, [&written](const QString&) { return written = true; });
        // Reached only if the copy did not throw, so a missing error cannot pass unnoticed.
        FAIL() << "an empty table was copied";
    } catch (const forms::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Нет точек для копирования!"));
    }
    EXPECT_FALSE(written);
}

// A writer that returns false leads to a message box and not to an exception, unlike the empty
// table above.
TEST(PointCopy, AFailedWriteIsShown)
{
    const Separator separator('.');
    PointTable table;
    table.load({{1, 2}});
    Boxes boxes;
    KvCopyPoints(table.controller, [](const QString&) { return false; });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Не удалось скопировать данные!"));
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(boxes.shown[0].icon, Box::Icon::None);
}

// A copy pasted back through the real clipboard gives the same points in the same order, in
// either locale, even when the paste happens under the other one.
TEST(PointClipboard, CopyThenPasteGivesTheSamePoints)
{
    // No value has more than two decimals, so the rounding in the copied text loses nothing and
    // the points can be compared directly.
    const std::vector<XY> points{{6531.20, 1340.05}, {6540.00, 1351.17}, {-12.34, 0.01}, {6528.99, 1349.5}};
    const char separators[][2] = {{'.', '.'}, {',', ','}, {'.', ','}, {',', '.'}};
    for (const auto& [copyUnder, pasteUnder] : separators) {
        PointTable source;
        source.dataSet.close();
        gis::Vector v;
        for (const XY& p : points)
            v.append(p.y, p.x);
        source.controller.LoadFromVector(&v);
        source.dataSet.open();
        Boxes boxes;
        {
            // The inner blocks end the first separator before the second is set; if they
            // overlapped, the end of one would remove the other's override.
            const Separator separator(copyUnder);
            // Without a writer argument the text goes to the real clipboard, where the paste below
            // finds it.
            KvCopyPoints(source.controller);
        }
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasText());

        PointTable target;
        target.load({});
        {
            const Separator separator(pasteUnder);
            KvPastePoints(target.dataSet);
        }
        expectRows(target, points, "round trip");
        EXPECT_TRUE(boxes.shown.empty()) << copyUnder << " " << pasteUnder;
    }
}

// The point and the comma both become the separator in force, so either key works in any locale;
// other characters, such as '5' or ';', pass unchanged.
TEST(PointEntry, BothDecimalMarksTypeTheLocalesSeparator)
{
    struct Case {
        char separator;
        char typed;
        char entered;
    };
    const Case cases[] = {
        {'.', ',', '.'}, {'.', '.', '.'}, {',', '.', ','}, {',', ',', ','}, {',', '5', '5'}, {'.', ';', ';'},
    };
    for (const Case& c : cases) {
        const Separator separator(c.separator);
        EXPECT_EQ(KvPointEntryChar(QLatin1Char(c.typed)), QLatin1Char(c.entered)) << c.typed << " under " << c.separator;
    }
}

} // namespace
