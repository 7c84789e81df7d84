// The spreadsheet over a real headless LibreOffice Calc.
#include "OfficeTestFiles.h"
#include "TemplateCopyTest.h"
#include "kit/office/LibreOffice.h"
#include <gtest/gtest.h>

namespace office::test {

namespace {

// Drives a Calc server against a real office, on workbooks made once for the suite. Cell lists
// become flat XML, the converter turns that into xls, and openCopy gives a test a server with a
// fresh copy open. Tests search, replace and write cells, then read them back through the same
// server or, after saveAs, from the saved file with workbookRows, which shows what reached the
// disk. A test calls quit on the servers it opens, because a server that is only destroyed leaves
// its document open.
class CalcServerTest : public TemplateCopyTest {
protected:
    // "coords": two sheets, the first one active; its A1 is a formula whose result holds
    // "[X]". "corner": "[POINT_NAME]" in A1 and B1.
    static void SetUpTestSuite()
    {
        templates = newTestFolder(QStringLiteral("calc-templates"));
        // The cell notation is that of flatSpreadsheet: "=" starts a formula with its result after
        // the tab, "#7" is the number 7, and an empty string is an empty cell. B3 and C3 are left
        // empty for tests to fill.
        writeUtf8(templates + QStringLiteral("/coords.fods"),
                  flatSpreadsheet({{{QStringLiteral("=\"[X]\"\t[X]"), QStringLiteral("Адрес: [ADDRESS]"), QStringLiteral("[ADDRESS]")},
                                    {QStringLiteral("[x]"), QStringLiteral("#7"), QStringLiteral("[X]")},
                                    {QStringLiteral("[POINT_NAME]"), QString(), QString()}},
                                   {{QStringLiteral("[ADDRESS] на втором листе")}}}));
        writeUtf8(templates + QStringLiteral("/corner.fods"),
                  flatSpreadsheet({{{QStringLiteral("[POINT_NAME]"), QStringLiteral("[POINT_NAME]")}}}));
        convert({templates + QStringLiteral("/coords.fods"), templates + QStringLiteral("/corner.fods")},
                QStringLiteral("xls:MS Excel 97"), templates);
    }

    std::unique_ptr<CalcServer> openCopy(const QString& name)
    {
        const QString copy = copyTemplate(templates, name + QStringLiteral(".xls"));
        auto calc = LibreOffice::instance().createCalcServer();
        calc->open(copy);
        return calc;
    }

    // Static because SetUpTestSuite runs once, before any fixture object exists.
    static inline QString templates;
};

TEST_F(CalcServerTest, ReplaceAllChangesTextCellsOfTheActiveSheetOnly)
{
    auto calc = openCopy(QStringLiteral("coords"));
    // B1 holds the text as a part and C1 as the whole cell, which makes 2. The second sheet holds
    // it too, so a count of 3 would mean that the replacement left the active sheet.
    EXPECT_EQ(calc->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("  ул. Мира, 5")), 2);
    // Only C2 counts: A1 is a formula, and A2 holds a lower-case "[x]".
    EXPECT_EQ(calc->replaceAll(QStringLiteral("[X]"), QStringLiteral("икс")), 1);
    EXPECT_EQ(calc->replaceAll(QStringLiteral("[NONE]"), QStringLiteral("x")), 0);
    // The replacement's leading spaces survive: one space from the cell and two from the new text
    // make three.
    EXPECT_EQ(calc->cellText(1, 2), QStringLiteral("Адрес:   ул. Мира, 5"));
    EXPECT_EQ(calc->cellText(1, 3), QStringLiteral("  ул. Мира, 5"));
    EXPECT_EQ(calc->cellText(1, 1), QStringLiteral("[X]")); // a formula's result is not text
    EXPECT_EQ(calc->cellText(2, 1), QStringLiteral("[x]"));
    EXPECT_EQ(calc->cellText(2, 3), QStringLiteral("икс"));
    const QString out = folder + QStringLiteral("/out.xls");
    calc->saveAs(out);
    calc->quit();

    // The second sheet is checked in the saved file, since the server's cell calls work on the
    // active one. The expected quotes are the converter's mark for a text cell.
    const std::vector<QStringList> second = workbookRows(out, 2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].value(0), QStringLiteral("\"[ADDRESS] на втором листе\""));
}

// Values go in exactly once: holding their own placeholder, the office's wildcard and
// replacement signs, characters outside code page 1251, or 10,000 characters.
TEST_F(CalcServerTest, ReplaceAllPutsAnyValueInOnce)
{
    QString longText;
    for (int i = 1; longText.size() < 10000; ++i)
        longText += QStringLiteral("Смежник №%1; ").arg(i);
    longText.truncate(10000);
    const QString values[] = {QStringLiteral("<[ADDRESS]> & $1 \\1 ~* ? [X]"), QStringLiteral("Ωμέγα ẞ 中文 😀"), longText};
    int index = 0;
    for (const QString& value : values) {
        SCOPED_TRACE(value.left(40).toStdString());
        auto calc = LibreOffice::instance().createCalcServer();
        calc->open(copyTemplate(templates, QStringLiteral("coords.xls"), QStringLiteral("value%1.xls").arg(index++)));
        EXPECT_EQ(calc->replaceAll(QStringLiteral("[ADDRESS]"), value), 2);
        EXPECT_EQ(calc->cellText(1, 2), QStringLiteral("Адрес: ") + value);
        EXPECT_EQ(calc->cellText(1, 3), value);
        calc->quit();
    }
}

TEST_F(CalcServerTest, FindGivesTheFirstTextCellRowByRowFromA1)
{
    struct Case {
        const char* what;
        std::optional<CellPosition> expected;
    };
    // Positions are row, then column, both from 1. "[ADDRESS]" is in B1 and C1, and B1 wins
    // because it comes first in the row. An empty search text finds nothing rather than matching
    // the first cell.
    const Case cases[] = {
        {"[X]", CellPosition{2, 3}},        // the formula in A1 is not searched
        {"[ADDRESS]", CellPosition{1, 2}},  // part of a cell, row by row
        {"[x]", CellPosition{2, 1}},        // case-sensitive
        {"[POINT_NAME]", CellPosition{3, 1}},
        {"7", std::nullopt},                // numbers are not searched
        {"[Y]", std::nullopt},
        {"", std::nullopt},
    };
    auto calc = openCopy(QStringLiteral("coords"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calc->find(QString::fromUtf8(c.what)), c.expected);
    }
    calc->quit();

    auto corner = openCopy(QStringLiteral("corner"));
    // A1 and B1 hold the same text, so a search that began after A1 would answer {1, 2}.
    EXPECT_EQ(corner->find(QStringLiteral("[POINT_NAME]")), (CellPosition{1, 1}));
    corner->quit();
}

TEST_F(CalcServerTest, SetCellTextStoresTextAndRefusesCellsOutsideTheSheet)
{
    auto calc = openCopy(QStringLiteral("coords"));
    struct Case {
        int row;
        int column;
        const char* text;
    };
    // Typed into a spreadsheet, "0012" would become 12 and "=1+1" would become 2; here the exact
    // characters must stay, leading spaces included.
    const Case written[] = {{3, 1, "   1"}, {4, 1, "  12.50"}, {5, 1, "0012"}, {6, 1, "=1+1"}, {7, 2, "II"}};
    for (const Case& c : written)
        EXPECT_TRUE(calc->setCellText(c.row, c.column, QString::fromUtf8(c.text))) << c.row;
    // Reading starts after all the writes, so a write that disturbed an earlier cell would show.
    for (const Case& c : written)
        EXPECT_EQ(calc->cellText(c.row, c.column), QString::fromUtf8(c.text)) << c.row;

    // Row and column 0 are outside because counting starts at 1. Row 1048577 is one past the last
    // row, 1048576, which is accepted below.
    const Case outside[] = {{0, 1, "x"}, {1, 0, "x"}, {1048577, 1, "x"}, {1, 100000, "x"}, {-1, -1, "x"}};
    for (const Case& c : outside)
        EXPECT_FALSE(calc->setCellText(c.row, c.column, QString::fromUtf8(c.text))) << c.row << ":" << c.column;
    EXPECT_TRUE(calc->setCellText(1048576, 1, QStringLiteral("последняя строка")));
    calc->quit();
}

TEST_F(CalcServerTest, ColumnTextsRunDownAsTextAndStopAtTheSheetsEnd)
{
    auto calc = openCopy(QStringLiteral("coords"));
    const QStringList texts{QStringLiteral("I"), QStringLiteral("   1"), QStringLiteral(" 1234.50"), QString(),
                            QStringLiteral("=1+1"), QStringLiteral("0012")};
    EXPECT_EQ(calc->setColumnTexts(3, 2, texts), int(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(calc->cellText(3 + i, 2), texts[i]) << i;
    EXPECT_EQ(calc->cellText(3, 1), QStringLiteral("[POINT_NAME]"));
    EXPECT_EQ(calc->setColumnTexts(1048575, 1, texts), 2);
    EXPECT_EQ(calc->cellText(1048576, 1), QStringLiteral("   1"));
    EXPECT_EQ(calc->setColumnTexts(0, 1, texts), 0);
    EXPECT_EQ(calc->setColumnTexts(5, 1, QStringList()), 0);
    const QString out = folder + QStringLiteral("/column.xls");
    calc->saveAs(out);
    calc->quit();

    const std::vector<QStringList> rows = workbookRows(out, 1);
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[3].value(1), QStringLiteral("\"   1\""));
    EXPECT_EQ(rows[4].value(1), QStringLiteral("\" 1234.50\""));
    EXPECT_EQ(rows[5].value(1), QString());
    EXPECT_EQ(rows[6].value(1), QStringLiteral("\"=1+1\""));
    EXPECT_EQ(rows[7].value(1), QStringLiteral("\"0012\""));
}

TEST_F(CalcServerTest, SavedWorkbookKeepsTextCellsAsText)
{
    auto calc = openCopy(QStringLiteral("coords"));
    ASSERT_TRUE(calc->setCellText(3, 2, QStringLiteral("  12.50")));
    ASSERT_TRUE(calc->setCellText(3, 3, QStringLiteral("0012")));
    const QString out = folder + QStringLiteral("/Координаты - ул. Мира, 5.xls");
    calc->saveAs(out);
    // Written after saveAs, so it must not reach the file: the saved sheet still has three rows,
    // and A4 is empty when reopened.
    ASSERT_TRUE(calc->setCellText(4, 1, QStringLiteral("после сохранения")));
    calc->quit();

    const std::vector<QStringList> rows = workbookRows(out, 1);
    ASSERT_EQ(rows.size(), 3u);
    // Only text is quoted in these rows, so a bare 7 shows that the number stayed a number, while
    // the quoted "0012" below shows text that was not turned into 12.
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("\"[x]\""), QStringLiteral("7"), QStringLiteral("\"[X]\"")}));
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("\"[POINT_NAME]\""), QStringLiteral("\"  12.50\""),
                                    QStringLiteral("\"0012\"")}));

    auto reopened = LibreOffice::instance().createCalcServer();
    reopened->open(out);
    EXPECT_EQ(reopened->cellText(3, 2), QStringLiteral("  12.50"));
    EXPECT_EQ(reopened->cellText(4, 1), QString());
    reopened->quit();
}

} // namespace

} // namespace office::test
