/*
 * Tests the font widgets from family list to drawn text. FontCombo is checked for which families
 * it lists and which names count as storable, FontDialog by working its child controls and reading
 * choice() back, and getFont through a ResponderScope that answers in place of the user.
 * RotatedLabel is rendered to an image and judged by where its dark pixels lie. The combo and
 * dialog tests need the DejaVu Sans family to be installed.
 */
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include "kit/forms/widgets/RotatedLabel.h"

#include "FormsWidgetTestHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using forms::FontCombo;
using forms::FontDialog;

TEST(FontWidget, StorableFamilyNamesFitTheMapTextRecord)
{
    struct Case {
        QString family;
        bool storable;
    };
    // The limit of 27 bytes counts one byte per Cyrillic letter: the GOST name has 16 characters
    // and passes, though it would take 29 bytes in UTF-8. Chinese characters and an empty name are
    // refused.
    const Case cases[] = {
        {QStringLiteral("DejaVu Sans"), true},
        {QStringLiteral("Шрифт ГОСТ тип А"), true},
        {QStringLiteral("123456789012345678901234567"), true},   // 27 bytes
        {QStringLiteral("1234567890123456789012345678"), false}, // 28 bytes
        {QStringLiteral("Noto Sans 中文"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontCombo::isStorableFamilyName(c.family), c.storable) << c.family.toStdString();
}

TEST(FontWidget, FontComboListsScalableFamiliesSortedInTheirOwnFace)
{
    FontCombo combo;
    const QStringList all = FontCombo::scalableFamilies(false);
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(combo.count(), all.size());
    QStringList sorted = all;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(all, sorted);
    for (const QString& family : all)
        EXPECT_TRUE(QFontDatabase::isScalable(family)) << family.toStdString();
    const int dejavu = combo.findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejavu, 0);
    // Each entry carries its own font under FontRole, which is what makes the list draw a family
    // in its own face.
    EXPECT_EQ(combo.itemData(dejavu, Qt::FontRole).value<QFont>().family(), QStringLiteral("DejaVu Sans"));
    // The search ignores case, but currentFamily returns the spelling from the list.
    EXPECT_TRUE(combo.setCurrentFamily(QStringLiteral("dejavu sans")));
    EXPECT_EQ(combo.currentFamily(), QStringLiteral("DejaVu Sans"));
    // An unknown family is refused and leaves the selection where it was.
    EXPECT_FALSE(combo.setCurrentFamily(QStringLiteral("No Such Family")));
    EXPECT_EQ(combo.currentFamily(), QStringLiteral("DejaVu Sans"));
    // Narrowing the list must keep the current family when its name is storable.
    combo.setStorableNamesOnly(true);
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_TRUE(FontCombo::isStorableFamilyName(combo.itemText(i)));
    EXPECT_EQ(combo.currentFamily(), QStringLiteral("DejaVu Sans"));
}

TEST(FontWidget, FontDialogShowsAndReturnsFontAndColour)
{
    forms::FontChoice initial;
    initial.font = QFont(QStringLiteral("DejaVu Sans"), 14);
    initial.font.setBold(true);
    initial.font.setUnderline(true);
    initial.color = QColor(0x80, 0, 0);
    FontDialog dialog({initial, true, true, nullptr});
    dialog.show(); // not modal: the test works the controls directly
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    forms::FontChoice shown = dialog.choice();
    EXPECT_EQ(shown.font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(shown.font.pointSize(), 14);
    EXPECT_TRUE(shown.font.bold());
    EXPECT_FALSE(shown.font.italic());
    EXPECT_TRUE(shown.font.underline());
    EXPECT_EQ(shown.color, QColor(0x80, 0, 0));
    EXPECT_EQ(dialog.sample()->font().pointSize(), 14);

    // Clicks near the left edge, on the box itself; the default click at the widget's centre can
    // miss the clickable part when the check box is wider than its caption.
    QTest::mouseClick(dialog.strikeOutBox(), Qt::LeftButton, {}, QPoint(6, dialog.strikeOutBox()->height() / 2));
    // The style entry sets weight and slant together, so choosing italic also removes the initial
    // bold.
    dialog.styleBox()->setCurrentIndex(1); // Курсив
    dialog.colorBox()->setCurrentIndex(dialog.colorBox()->findText(QStringLiteral("Синий")));
    dialog.sizeBox()->setCurrentText(QStringLiteral("20"));
    const forms::FontChoice changed = dialog.choice();
    EXPECT_TRUE(changed.font.strikeOut());
    EXPECT_TRUE(changed.font.italic());
    EXPECT_FALSE(changed.font.bold());
    EXPECT_EQ(changed.font.pointSize(), 20);
    EXPECT_EQ(changed.color, QColor(0, 0, 255));
    // The sample follows the controls at once, before any choice is confirmed.
    EXPECT_TRUE(dialog.sample()->font().strikeOut());
    EXPECT_EQ(dialog.sample()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // A colour outside the palette is kept as a custom entry.
    forms::FontChoice custom = initial;
    custom.color = QColor(0x12, 0x34, 0x56);
    dialog.setChoice(custom);
    EXPECT_EQ(dialog.choice().color, QColor(0x12, 0x34, 0x56));
}

TEST(FontWidget, GetFontGoesThroughTheResponder)
{
    struct Case {
        std::optional<forms::FontChoice> answer;
    };
    forms::FontChoice picked{QFont(QStringLiteral("Liberation Serif"), 12), Qt::red};
    // One answer with a font and one without, the second standing for a cancelled dialog.
    const Case cases[] = {{picked}, {std::nullopt}};
    for (const Case& c : cases) {
        std::vector<FontDialog::Request> seen;
        FontDialog::ResponderScope scope([&](const FontDialog::Request& request) {
            seen.push_back(request);
            return c.answer;
        });
        FontDialog::Request request;
        request.initial.font = QFont(QStringLiteral("Tahoma"), 8);
        request.storableNamesOnly = true;
        const auto result = FontDialog::getFont(request);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].storableNamesOnly);
        EXPECT_EQ(seen[0].initial.font.family(), QStringLiteral("Tahoma"));
        // Stops the test when only one side has a value, so the checks below never compare against
        // a missing answer.
        ASSERT_EQ(result.has_value(), c.answer.has_value());
        if (result) {
            EXPECT_EQ(result->font.family(), QStringLiteral("Liberation Serif"));
            EXPECT_EQ(result->color, QColor(Qt::red));
        }
    }
}

TEST(FontWidget, RotatedLabelDrawsAtItsAngleAndPassesTheMouse)
{
    struct Case {
        double angle;
        bool wide; // the ink lies along x (0, 180) or along y (90, 270)
    };
    const Case cases[] = {{0, true}, {90, false}, {180, true}, {270, false}};
    for (const Case& c : cases) {
        forms::RotatedLabel label(QStringLiteral("ТекстТекст"));
        QFont font(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
        label.setFont(font);
        label.setTextColor(Qt::black);
        label.setShadow(true);
        label.resize(160, 160);
        label.setAngle(c.angle);
        // grab() renders the widget without showing it, so no window has to be exposed here.
        const QImage image = label.grab().toImage();
        // Reversed starting bounds: the first dark pixel sets all four. If none is found maxX
        // stays -1, and the assertion after the loops reports a label that drew nothing.
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        // Grey values below 60 count as ink, which leaves out lighter pixels such as soft glyph
        // edges.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 60) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0) << c.angle;
        // Compares the extents of the ink: wider than tall means the text runs along x, as at 0
        // and 180 degrees.
        EXPECT_EQ(maxX - minX > maxY - minY, c.wide) << c.angle;
    }
    forms::RotatedLabel label(QStringLiteral("Текст"));
    label.resize(100, 80);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    std::vector<QPoint> downs;
    label.onMouseDown = [&](QMouseEvent& event) { downs.push_back(event.position().toPoint()); };
    // The handler must receive the pressed point unchanged, in the label's own coordinates.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(downs, std::vector<QPoint>{QPoint(50, 10)});
}
