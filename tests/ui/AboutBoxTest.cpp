/*
 * Checks the about dialog: the texts, icon and default button it has straight after construction,
 * and the input that closes it. The closing cases each get a new box, which is shown, sent one
 * action through its OKButton and then asked for its visibility and dialog result. The last test
 * sends other key releases to one box and expects it to stay open.
 */
#include "ui/uKvViewAbout.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsTheProductAndItsVersion)
{
    TKvViewAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Программа \"Квадрум\""));
    EXPECT_EQ(box.lProductVersion->text(), QStringLiteral("версия 1.6.1"));
    EXPECT_EQ(box.ProductName->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.OKButton->isDefault());
}

TEST(AboutBox, ClosesByOkEnterAndEscape)
{
    struct Case {
        const char* what;
        std::function<void(TKvViewAbout&)> act;
        // QDialog::Rejected is 0, which is also the result of a dialog that has not finished, so
        // in the two Esc cases it is the visibility check that proves the closing.
        int result;
    };
    const Case cases[] = {
        {"OK button", [](TKvViewAbout& box) { QTest::mouseClick(box.OKButton, Qt::LeftButton); }, QDialog::Accepted},
        {"Enter", [](TKvViewAbout& box) { QTest::keyClick(box.OKButton, Qt::Key_Return); }, QDialog::Accepted},
        // Releasing Esc reaches the form's key handler, which closes the box.
        {"Esc released", [](TKvViewAbout& box) { QTest::keyRelease(box.OKButton, Qt::Key_Escape); }, QDialog::Rejected},
        {"Esc", [](TKvViewAbout& box) { QTest::keyClick(box.OKButton, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        TKvViewAbout box;
        box.show();
        ASSERT_TRUE(box.isVisible());
        c.act(box);
        EXPECT_FALSE(box.isVisible()) << c.what;
        EXPECT_EQ(box.result(), c.result) << c.what;
    }
}

TEST(AboutBox, OtherKeysLeaveItOpen)
{
    TKvViewAbout box;
    box.show();
    // Releases are sent rather than clicks because the form's handler reacts to the release of a
    // key.
    QTest::keyRelease(box.OKButton, Qt::Key_A);
    QTest::keyRelease(box.OKButton, Qt::Key_F1);
    EXPECT_TRUE(box.isVisible());
}

} // namespace
