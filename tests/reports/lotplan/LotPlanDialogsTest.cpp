// The lot plan's small dialogs driven by real events: the point parameters dialog and the
// coordinate table's font dialog.
#include "reports/uKvCoordTableSettingsEditor.h"
#include "reports/uKvPointParams.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

forms::FontChoice fontOf(const QString& family, int size, const QColor& color = Qt::black)
{
    QFont font(family);
    font.setPointSize(size);
    return forms::FontChoice{font, color};
}

class PointParamsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.edSize->setFocus();
    }
    void TearDown() override { forms::setDecimalSeparatorOverride(std::nullopt); }
    void type(const QString& keys)
    {
        form.edSize->clear();
        QTest::keyClicks(form.edSize, keys);
    }
    TKvPointParamsForm form;
};

} // namespace

TEST_F(PointParamsDialog, ShowsTheSizeAndTheThreeFillsInTheirOrder)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Параметры точки"));
    EXPECT_EQ(form.size(), QSize(233, 104));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.lbSize->text(), QStringLiteral("Размер"));
    EXPECT_EQ(form.lbUnits->text(), QStringLiteral("мм"));
    EXPECT_EQ(form.lbPointFill->text(), QStringLiteral("Цвет точек"));
    ASSERT_EQ(form.cbPointFill->count(), 3);
    EXPECT_EQ(form.cbPointFill->itemText(TKvPointParamsForm::fiBlack), QStringLiteral("Черные"));
    EXPECT_EQ(form.cbPointFill->itemText(TKvPointParamsForm::fiWhite), QStringLiteral("Белые"));
    EXPECT_EQ(form.cbPointFill->itemText(TKvPointParamsForm::fiTransparent), QStringLiteral("Прозрачные"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("OK"));
    EXPECT_TRUE(form.btnOk->isDefault());
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Отмена"));
}

TEST_F(PointParamsDialog, TheSizeTakesDigitsAndEitherSeparatorAsTheSystemsOne)
{
    struct Case { QChar separator; const char* typed; const char* entered; };
    const Case cases[] = {
        {u',', "1.5", "1,5"},
        {u',', "1,5", "1,5"},
        {u'.', "2,25", "2.25"},
        {u'.', "0.8", "0.8"},
        {u',', "a1b2", "12"},      // letters are dropped
        {u',', "12345", "1234"},   // a fifth character is refused
        {u',', "-1 e", "1"},       // sign, blank and exponent are no digits
    };
    for (const Case& c : cases) {
        forms::setDecimalSeparatorOverride(c.separator);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(form.edSize->text(), QString::fromLatin1(c.entered)) << c.typed;
    }
    forms::setDecimalSeparatorOverride(QChar(u','));
    type(QStringLiteral("0,75"));
    QTest::keyClick(form.edSize, Qt::Key_Backspace);
    EXPECT_EQ(form.edSize->text(), QStringLiteral("0,7"));
    // A paste is a key like any other.
    form.edSize->selectAll();
    QTest::keyClick(form.edSize, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.edSize->text(), QStringLiteral("0,7"));
}

TEST_F(PointParamsDialog, EnterInTheSizeIsTheOkButtonAndTheFillItemIsTheCode)
{
    form.cbPointFill->setCurrentIndex(0);
    form.cbPointFill->setFocus();
    QTest::keyClick(form.cbPointFill, Qt::Key_Down);
    EXPECT_EQ(form.cbPointFill->currentIndex(), int(TKvPointParamsForm::fiWhite));
    form.edSize->setFocus();
    type(QStringLiteral("1"));
    QTest::keyClick(form.edSize, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

namespace {

class TableFontDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        families = forms::FontCombo::scalableFamilies(true);
        ASSERT_GE(families.size(), 2);
        form.LoadTitleFont(fontOf(families[0], 11, Qt::red));
        form.LoadContourFont(fontOf(families[1], 9));
        form.LoadCellFont(fontOf(QStringLiteral("Tahoma"), 10));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QStringList families;
    TKvCoordTableSettingsEditor form;
};

} // namespace

TEST_F(TableFontDialog, EachGroupShowsItsOwnFontAndTheContourGroupStaysHidden)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройка шрифта таблицы"));
    EXPECT_EQ(form.gbCaption->title(), QStringLiteral("Заголовок"));
    EXPECT_EQ(form.gbContour->title(), QStringLiteral("Номер контура"));
    EXPECT_EQ(form.gbCell->title(), QStringLiteral("Координаты"));
    EXPECT_FALSE(form.gbContour->isVisible());
    struct Group { forms::FontCombo* box; QLineEdit* size; forms::UpDown* upDown; QString family; int points; };
    const Group groups[] = {
        {form.cbFont1, form.edSize1, form.UpDown1, families[0], 11},
        {form.cbFont2, form.edSize2, form.UpDown2, families[1], 9},
        {form.cbFont3, form.edSize3, form.UpDown3, QStringLiteral("Tahoma"), 10},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(g.box->currentText(), g.family);
        EXPECT_EQ(g.size->text(), QString::number(g.points));
        EXPECT_EQ(g.upDown->position(), g.points);
        EXPECT_EQ(g.upDown->minimum(), 6);
    }
    // The hidden group's font is kept and handed back as loaded.
    EXPECT_EQ(form.ContourFont().font.family(), families[1]);
    EXPECT_EQ(form.ContourFont().font.pointSize(), 9);
    EXPECT_EQ(form.TitleFont().color, QColor(Qt::red));
    // The buttons stand 8 pixels under the cell group, the window ends 8 pixels under them.
    EXPECT_EQ(form.gbCaption->geometry(), QRect(0, 0, 258, 91));
    EXPECT_EQ(form.gbCell->geometry(), QRect(0, 91, 258, 91));
    EXPECT_EQ(form.btnOK->y(), 91 * 2 + 8);
    EXPECT_EQ(form.btnCancel->y(), form.btnOK->y());
    EXPECT_EQ(form.size(), QSize(258, form.btnOK->geometry().bottom() + 1 + 8));
    EXPECT_TRUE(form.btnCancel->isDefault());
    EXPECT_FALSE(form.btnOK->isDefault());
}

TEST_F(TableFontDialog, TheFontBoxAndTheSizeChangeTheirGroupsWorkingFont)
{
    // The operator picks the second family in the title's box with the keyboard.
    form.cbFont1->setFocus();
    const int target = form.cbFont1->findText(families[1]);
    ASSERT_GE(target, 0);
    form.cbFont1->setCurrentIndex(target - 1 >= 0 ? target - 1 : target + 1);
    QTest::keyClick(form.cbFont1, target - 1 >= 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(form.TitleFont().font.family(), families[1]);
    EXPECT_EQ(form.CellFont().font.family(), QStringLiteral("Tahoma"));

    // The up arrow and a typed size; a size under 6 is refused.
    QTest::mouseClick(form.UpDown3->upButton(), Qt::LeftButton);
    EXPECT_EQ(form.CellFont().font.pointSize(), 11);
    form.edSize3->selectAll();
    QTest::keyClicks(form.edSize3, QStringLiteral("14"));
    EXPECT_EQ(form.CellFont().font.pointSize(), 14);
    form.edSize3->selectAll();
    QTest::keyClicks(form.edSize3, QStringLiteral("4"));
    EXPECT_EQ(form.CellFont().font.pointSize(), 14);
    EXPECT_EQ(form.TitleFont().font.pointSize(), 11);
}

TEST_F(TableFontDialog, SelectOpensTheFontDialogOnTheGroupsFontAndOkLoadsTheChoice)
{
    std::vector<forms::FontDialog::Request> asked;
    std::optional<forms::FontChoice> answer = fontOf(families[1], 16, Qt::blue);
    const forms::FontDialog::ResponderScope scope([&](const forms::FontDialog::Request& request) {
        asked.push_back(request);
        return answer;
    });
    QTest::mouseClick(form.btnSel3, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initial.font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(asked[0].initial.font.pointSize(), 10);
    EXPECT_TRUE(asked[0].effects);
    EXPECT_TRUE(asked[0].storableNamesOnly);
    EXPECT_EQ(form.CellFont().font.family(), families[1]);
    EXPECT_EQ(form.CellFont().color, QColor(Qt::blue));
    EXPECT_EQ(form.cbFont3->currentText(), families[1]);
    EXPECT_EQ(form.edSize3->text(), QStringLiteral("16"));

    answer.reset();
    QTest::mouseClick(form.btnSel1, Qt::LeftButton);
    EXPECT_EQ(form.TitleFont().font.family(), families[0]);
    EXPECT_EQ(form.TitleFont().font.pointSize(), 11);
    EXPECT_EQ(form.edSize1->text(), QStringLiteral("11"));
}
