/*
 * Exercises the small edit controls and the conversion between colour numbers and QColor. UpDown
 * is driven through setPosition, its arrow buttons and its text field, with its two signals
 * collected in vectors to tell accepted changes from refusals. DatePicker and LabeledEdit are
 * checked through the child widgets they expose. The colour test uses a palette with known
 * entries, so system colours can be compared with exact values.
 */
#include "kit/forms/widgets/Colors.h"
#include "kit/forms/widgets/EditControls.h"

#include "FormsWidgetTestHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::UpDown;

TEST(EditWidget, UpDownRefusesValuesOutsideItsLimitsAndKeepsItsPosition)
{
    struct Case {
        int asked;
        bool accepted;
        int position;
        std::vector<int> changes;
        std::vector<int> refusals;
    };
    // Both limits are inclusive, so 360 is accepted. 400 and -361 are refused rather than clamped:
    // the position stays at 0 and the refused value itself is reported.
    const Case cases[] = {
        {45, true, 45, {45}, {}},
        {360, true, 360, {360}, {}},
        {400, false, 0, {}, {400}},
        {-361, false, 0, {}, {-361}},
        {0, true, 0, {}, {}}, // no change, no notification
    };
    for (const Case& c : cases) {
        UpDown angle;
        angle.setLimits(-360, 360);
        std::vector<int> changes;
        std::vector<int> refusals;
        // Connected after setLimits, so only setPosition can fill the vectors.
        QObject::connect(&angle, &UpDown::positionChanged, [&](int v) { changes.push_back(v); });
        QObject::connect(&angle, &UpDown::refused, [&](int v) { refusals.push_back(v); });
        EXPECT_EQ(angle.setPosition(c.asked), c.accepted) << c.asked;
        EXPECT_EQ(angle.position(), c.position) << c.asked;
        EXPECT_EQ(angle.edit()->text(), QString::number(c.position)) << c.asked;
        EXPECT_EQ(changes, c.changes) << c.asked;
        EXPECT_EQ(refusals, c.refusals) << c.asked;
    }
}

TEST(EditWidget, UpDownArrowsStepWithinTheLimits)
{
    UpDown size;
    size.setLimits(6, 72);
    EXPECT_EQ(size.position(), 6); // raised to the minimum
    size.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&size));
    std::vector<int> changes;
    QObject::connect(&size, &UpDown::positionChanged, [&](int v) { changes.push_back(v); });
    QTest::mouseClick(size.upButton(), Qt::LeftButton);
    QTest::mouseClick(size.upButton(), Qt::LeftButton);
    QTest::mouseClick(size.downButton(), Qt::LeftButton);
    QTest::mouseClick(size.downButton(), Qt::LeftButton);
    QTest::mouseClick(size.downButton(), Qt::LeftButton); // at the minimum: refused
    // From 6 the clicks give 7, 8, 7, 6; the fifth would go to 5, below the minimum, and so adds
    // no entry.
    EXPECT_EQ(changes, (std::vector<int>{7, 8, 7, 6}));
    EXPECT_EQ(size.position(), 6);
    // The Up key in the text field steps the position just as the button does.
    QTest::keyClick(size.edit(), Qt::Key_Up);
    EXPECT_EQ(size.position(), 7);
    // Typing does not move the position: the owner hands the text over.
    size.edit()->selectAll();
    QTest::keyClicks(size.edit(), QStringLiteral("400"));
    // The text may hold 400 although the maximum is 72; the position keeps its last accepted
    // value, 7.
    EXPECT_EQ(size.edit()->text(), QStringLiteral("400"));
    EXPECT_EQ(size.position(), 7);
}

TEST(EditWidget, DatePickerWithAndWithoutItsCheckBox)
{
    forms::DatePicker picker;
    // isVisibleTo tells whether the box would show along with its parent, so it works before the
    // picker itself is shown.
    EXPECT_FALSE(picker.checkBox()->isVisibleTo(&picker));
    EXPECT_TRUE(picker.checked());
    EXPECT_EQ(picker.date(), QDate::currentDate());
    picker.setDate(QDate(2005, 3, 14));
    EXPECT_EQ(picker.date(), QDate(2005, 3, 14));
    EXPECT_EQ(picker.dateEdit()->text(), QStringLiteral("14.03.2005"));
    picker.setShowCheckBox(true);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // The box starts checked, so one click clears it, which also disables the date field.
    QTest::mouseClick(picker.checkBox(), Qt::LeftButton);
    EXPECT_FALSE(picker.checked());
    EXPECT_FALSE(picker.dateEdit()->isEnabled());
}

TEST(EditWidget, LabeledEditCarriesItsCaptionAndText)
{
    forms::LabeledEdit edit(QStringLiteral("Наименование"));
    edit.setText(QStringLiteral("ООО \"Кадастр\""));
    EXPECT_EQ(edit.label()->text(), QStringLiteral("Наименование"));
    // The buddy link lets a shortcut in the caption move the focus to the edit field.
    EXPECT_EQ(edit.label()->buddy(), edit.edit());
    EXPECT_EQ(edit.text(), QStringLiteral("ООО \"Кадастр\""));
}

TEST(EditWidget, ColourNumbersAreRedInTheLowestByte)
{
    // The entries differ from one another, so a lookup of the wrong palette role gives a visibly
    // wrong colour.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(250, 250, 250));
    struct Case {
        int number;
        QColor color;
    };
    // Bytes run blue, green, red from high to low: in 0x9999FF the lowest byte FF gives red 255,
    // and the two 99 bytes give green and blue 153.
    const Case cases[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0x008000, QColor(0, 128, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x9999FF, QColor(255, 153, 153)},
        {0xA0A0FF, QColor(255, 160, 160)},
        {forms::colorSilver, QColor(192, 192, 192)},
        {forms::SystemColor::InfoBackground, QColor(255, 255, 225)},
        {forms::SystemColor::WindowText, QColor(1, 2, 3)},
        {forms::SystemColor::Window, QColor(250, 250, 250)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::colorFromNumber(c.number, palette), c.color) << std::hex << c.number;
        // Only numbers that are not negative are converted back, as a colour alone does not tell
        // which palette entry it was looked up from.
        if (c.number >= 0) {
            EXPECT_EQ(forms::numberFromColor(c.color), c.number);
        }
    }
    QLineEdit edit;
    forms::setBackgroundColor(&edit, forms::colorFromNumber(0x9999FF));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 153, 153));
}
