// The label dialog driven like the operator drives it: typing, Enter in the boxes, the mouse on
// the rotated sample, the font dialog, OK and Cancel.
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/RotatedLabel.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvEzScene.h"
#include "TypeText.h"
#include "ui/uKvTrueTypeTextEd.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using Result = forms::MessageBox::Result;
constexpr double pi = std::numbers::pi;

int shownRuns = 0;
void whileShown(const std::function<void(TKvTrueTypeTextEditor&)>& steps)
{
    const int run = ++shownRuns;
    QTimer::singleShot(0, [steps] { steps(TrueTypeTextEditor()); });
    QTimer::singleShot(20000, [run] {
        if (run == shownRuns && TrueTypeTextEditor().isVisible()) {
            ADD_FAILURE() << "the dialog was still open";
            TrueTypeTextEditor().reject();
        }
    });
}

gis::TrueTypeText label(double height = 2.5, double angleDegrees = 0)
{
    gis::TrueTypeText t(gis::Point{100, 200}, height, angleDegrees * pi / 180, QStringLiteral("Участок 15"));
    t.font().setName(QStringLiteral("Liberation Sans"));
    t.font().setColour(0x0000FF);
    return t;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(TrueTypeTextEditor, OkWithoutChangesPassesTheHeightThroughWholePixels)
{
    gis::TrueTypeText t = label(2.5);
    whileShown([](TKvTrueTypeTextEditor& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Параметры надписи"));
        EXPECT_EQ(d.memoText->toPlainText(), QStringLiteral("Участок 15"));
        EXPECT_EQ(d.cbFont->currentFamily(), QStringLiteral("Liberation Sans"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    const int ppi = TrueTypeTextEditor().PixelsPerInch();
    const int pixels = static_cast<int>(std::trunc(ppi * 2.5 * 2.54 / 30));
    EXPECT_NEAR(t.height(), pixels / double(ppi) / 2.54 * 30, 1e-12);
    if (ppi == 96) {
        EXPECT_NEAR(t.height(), 2.4606, 1e-4);
    }
    EXPECT_EQ(t.text(), QStringLiteral("Участок 15"));
    EXPECT_EQ(t.font().name(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(t.font().colour(), 0x0000FFu);
    EXPECT_EQ(t.basePoint().x, 100);
}

TEST(TrueTypeTextEditor, CancelLeavesTheEntityEvenAfterChanges)
{
    gis::TrueTypeText t = label(3, 10);
    const gis::TrueTypeText before = t;
    whileShown([](TKvTrueTypeTextEditor& d) {
        d.memoText->selectAll();
        typeText(d.memoText, QStringLiteral("другой"));
        typeInto(d.edAngle, QStringLiteral("33"));
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditTrueTypeText(t));
    EXPECT_EQ(t.text(), before.text());
    EXPECT_EQ(t.angle(), before.angle());
    EXPECT_EQ(t.height(), before.height());
}

TEST(TrueTypeTextEditor, AWholeDegreeAngleIsStoredUnlessTheControlAlreadyHeldIt)
{
    {
        gis::TrueTypeText first = label(2.5, 10);
        whileShown([](TKvTrueTypeTextEditor& d) { QTest::mouseClick(d.btnOk, Qt::LeftButton); });
        ASSERT_TRUE(EditTrueTypeText(first));
    }
    gis::TrueTypeText t = label(2.5, 45.7);
    whileShown([](TKvTrueTypeTextEditor& d) {
        EXPECT_EQ(d.edAngle->text(), QStringLiteral("45"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    EXPECT_DOUBLE_EQ(t.angle(), 45 * pi / 180);

    gis::TrueTypeText again = label(2.5, 45.7);
    whileShown([](TKvTrueTypeTextEditor& d) { QTest::mouseClick(d.btnOk, Qt::LeftButton); });
    ASSERT_TRUE(EditTrueTypeText(again));
    EXPECT_DOUBLE_EQ(again.angle(), 45.7 * pi / 180) << "the control held 45 already";
}

// Angles stored in radians come back to the degrees they were made from, not one below.
TEST(TrueTypeTextEditor, TheAngleShowsItsWholeDegrees)
{
    struct Case {
        double degrees;
        int shown;
    };
    const Case cases[] = {{30, 30}, {-30, -30}, {70, 70}, {359, 359}, {45.7, 45}, {-45.7, -45}, {0.4, 0}};
    for (const Case& c : cases) {
        gis::TrueTypeText t = label(2.5, c.degrees);
        int shown = 1000;
        whileShown([&](TKvTrueTypeTextEditor& d) {
            shown = d.udAngle->value();
            QTest::mouseClick(d.btnCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(EditTrueTypeText(t));
        EXPECT_EQ(shown, c.shown) << c.degrees;
    }
}

TEST(TrueTypeTextEditor, TheAngleBoxTurnsTheSampleButTheUpDownRefusesOutOfRange)
{
    gis::TrueTypeText t = label(2.5, 20);
    whileShown([](TKvTrueTypeTextEditor& d) {
        typeInto(d.edAngle, QStringLiteral("400"));
        EXPECT_EQ(d.lblRotated->angle(), 400);
        EXPECT_EQ(d.udAngle->value(), 20);
        typeInto(d.edAngle, QStringLiteral("abc"));
        EXPECT_EQ(d.udAngle->value(), 20) << "no number keeps the value";
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    EXPECT_DOUBLE_EQ(t.angle(), 20 * pi / 180);
}

TEST(TrueTypeTextEditor, TheMouseOnTheRotatedSampleSetsTheAngle)
{
    struct Case {
        int dx, dy, degrees;
    };
    const Case cases[] = {{0, -20, 90}, {0, 20, 270}, {20, 0, 0}, {-20, 0, 180}, {20, -20, 45}, {-20, 20, 225}};
    for (const Case& c : cases) {
        gis::TrueTypeText t = label();
        whileShown([c](TKvTrueTypeTextEditor& d) {
            const QPoint centre(d.lblRotated->width() / 2, d.lblRotated->height() / 2);
            QTest::mousePress(d.lblRotated, Qt::LeftButton, {}, centre + QPoint(c.dx, c.dy));
            QTest::mouseRelease(d.lblRotated, Qt::LeftButton, {}, centre + QPoint(c.dx, c.dy));
            EXPECT_EQ(d.udAngle->value(), c.degrees);
            EXPECT_EQ(d.lblRotated->angle(), c.degrees);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(EditTrueTypeText(t));
        EXPECT_NEAR(t.angle(), c.degrees * pi / 180, 1e-12) << c.degrees;
    }
}

TEST(TrueTypeTextEditor, BlankTextAndTextOutsideTheCodePageAreRefused)
{
    gis::TrueTypeText t = label();
    QStringList messages;
    whileShown([&](TKvTrueTypeTextEditor& d) {
        forms::MessageBox::ResponderScope scope([&](const forms::MessageBox::Request& r) {
            messages << r.caption + QLatin1Char('|') + r.text;
            return Result::Ok;
        });
        d.memoText->selectAll();
        typeText(d.memoText, QStringLiteral("   "));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        d.memoText->selectAll();
        typeText(d.memoText, QStringLiteral("Участок Ω"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.memoText->textCursor().selectedText(), QStringLiteral("Ω"));
        QTest::keyClick(d.memoText, Qt::Key_Backspace);
        typeText(d.memoText, QStringLiteral("№7"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Внимание!|Необходимо ввести текст!"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Ω"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("1251")));
    EXPECT_EQ(t.text(), QStringLiteral("Участок №7"));
}

TEST(TrueTypeTextEditor, TheFontDialogAndTheSizeBoxSetNameStyleColourAndHeight)
{
    gis::TrueTypeText t = label();
    whileShown([](TKvTrueTypeTextEditor& d) {
        forms::FontDialog::ResponderScope fonts([](const forms::FontDialog::Request& r) -> std::optional<forms::FontChoice> {
            EXPECT_TRUE(r.storableNamesOnly);
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSize(18);
            f.setBold(true);
            f.setItalic(true);
            return forms::FontChoice{f, QColor(0, 128, 0)};
        });
        QTest::mouseClick(d.btnSelect, Qt::LeftButton);
        EXPECT_EQ(d.udSize->value(), 18);
        EXPECT_EQ(d.lblSample->font().family(), QStringLiteral("DejaVu Serif"));
        typeInto(d.edSize, QStringLiteral("24"));
        EXPECT_EQ(d.udSize->value(), 24);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    const int ppi = TrueTypeTextEditor().PixelsPerInch();
    EXPECT_EQ(t.font().name(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(t.font().bold());
    EXPECT_TRUE(t.font().italic());
    EXPECT_EQ(t.font().colour(), 0x008000u);
    const int pixels = static_cast<int>(std::lround(24.0 * ppi / 72));
    EXPECT_NEAR(t.height(), pixels / double(ppi) / 2.54 * 30, 1e-12);
}

TEST(TrueTypeTextEditor, TheDialogHasItsGroupsSamplesAndButtons)
{
    gis::TrueTypeText t = label(2.5, 30);
    whileShown([](TKvTrueTypeTextEditor& d) {
        EXPECT_EQ(d.size(), QSize(321, 408));
        EXPECT_TRUE(d.windowFlags() & Qt::Tool);
        EXPECT_EQ(d.gbText->title(), QStringLiteral("Текст"));
        EXPECT_EQ(d.gbFont->title(), QStringLiteral("Шрифт"));
        EXPECT_EQ(d.gbAngle->title(), QStringLiteral("Угол поворота"));
        EXPECT_EQ(d.memoText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(d.memoText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The sample is drawn in the working font and colour.
        EXPECT_EQ(d.lblSample->text(), QStringLiteral("ПРИМЕР"));
        EXPECT_EQ(d.lblSample->font().family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(d.lblSample->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(d.btnSelect->text(), QStringLiteral("Выбрать"));
        // The rotated sample: Tahoma 12 bold with a shadow, turned to the angle, with its hint.
        EXPECT_EQ(d.lblRotated->text(), QStringLiteral("Текст"));
        EXPECT_EQ(d.lblRotated->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(d.lblRotated->font().pointSize(), 12);
        EXPECT_TRUE(d.lblRotated->font().bold());
        EXPECT_TRUE(d.lblRotated->shadow());
        EXPECT_EQ(d.lblRotated->angle(), 30);
        EXPECT_EQ(d.lblRotated->toolTip(), QStringLiteral("Повернуть текст можно\nкликнув мышкой"));
        EXPECT_NE(d.gbAngle->findChild<QLabel*>(), nullptr);
        EXPECT_EQ(d.gbAngle->findChild<QLabel*>()->text(), QStringLiteral("Угол \nповорота"));
        EXPECT_EQ(d.udAngle->minimum(), -360);
        EXPECT_EQ(d.udAngle->maximum(), 360);
        EXPECT_EQ(d.btnOk->text(), QStringLiteral("OK"));
        EXPECT_TRUE(d.btnOk->isDefault());
        EXPECT_EQ(d.btnCancel->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditTrueTypeText(t));
}

TEST(TrueTypeTextEditor, TheFontBoxTheSizeUpDownAndADragOnTheSampleChangeTheLabel)
{
    gis::TrueTypeText t = label(2.5);
    QString chosen;
    int points = 0;
    whileShown([&](TKvTrueTypeTextEditor& d) {
        // A family chosen in the font box with the keyboard.
        const int listed = d.cbFont->findText(QStringLiteral("DejaVu Sans Mono"));
        ASSERT_GT(listed, 0);
        d.cbFont->setCurrentIndex(listed - 1);
        d.cbFont->setFocus();
        QTest::keyClick(d.cbFont, Qt::Key_Down);
        chosen = d.cbFont->currentFamily();
        EXPECT_EQ(d.lblSample->font().family(), chosen);
        // One step up on the size's up-down.
        points = d.udSize->value() + 1;
        QTest::keyClick(d.udSize, Qt::Key_Up);
        EXPECT_EQ(d.edSize->text(), QString::number(points));
        // Dragging on the rotated sample from the right of its centre to straight above it.
        const QPoint centre(d.lblRotated->width() / 2, d.lblRotated->height() / 2);
        QTest::mousePress(d.lblRotated, Qt::LeftButton, {}, centre + QPoint(20, 0));
        EXPECT_EQ(d.udAngle->value(), 0);
        QTest::mouseMove(d.lblRotated, centre + QPoint(0, -20));
        QTest::mouseRelease(d.lblRotated, Qt::LeftButton, {}, centre + QPoint(0, -20));
        EXPECT_EQ(d.udAngle->value(), 90);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditTrueTypeText(t));
    EXPECT_EQ(chosen, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(t.font().name(), QStringLiteral("DejaVu Sans Mono"));
    const int ppi = TrueTypeTextEditor().PixelsPerInch();
    const int pixels = static_cast<int>(std::lround(points * ppi / 72.0));
    EXPECT_NEAR(t.height(), pixels / double(ppi) / 2.54 * 30, 1e-12);
    EXPECT_NEAR(t.angle(), pi / 2, 1e-12);
}

TEST(TrueTypeTextEditor, TheScenesLabelObjectsOpenTheDialog)
{
    SetEditTrueTypeText(EditTrueTypeText);
    TKvEzScene scene;
    const gis::TrueTypeText t = label();
    scene.AddObject(QStringLiteral("label"), TKvEzObject::CreateFromEntity(nullptr, 0, &t, {}));
    whileShown([](TKvTrueTypeTextEditor& d) {
        d.memoText->selectAll();
        typeText(d.memoText, QStringLiteral("Новая надпись"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(scene.EditObjectText(0));
    EXPECT_EQ(static_cast<const gis::TrueTypeText&>(*scene.GetObject(0)->Entity).text(), QStringLiteral("Новая надпись"));
    SetEditTrueTypeText(nullptr);
}

} // namespace
