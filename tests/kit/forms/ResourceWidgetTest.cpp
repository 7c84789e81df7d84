#include "kit/forms/widgets/CursorRegistry.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/forms/widgets/ImageList.h"

#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

TEST(ResourceWidget, StoredFontNamesAreDrawnWithTheirSubstitutes)
{
    forms::installFontSubstitutions();
    forms::installFontSubstitutions(); // twice adds nothing twice
    struct Case {
        QString stored;
        QString drawn;
    };
    const Case cases[] = {
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QFont::substitutes(c.stored).filter(c.drawn, Qt::CaseInsensitive).size(), 1)
            << c.stored.toStdString();
        QFont font(c.stored, 10);
        EXPECT_EQ(font.family(), c.stored); // the stored name stays
        EXPECT_EQ(QFontInfo(font).family(), c.drawn) << c.stored.toStdString();
    }
}

// The forms' sizes were made for the narrow 8-point faces: a form font is 11 pixels whatever the
// desktop's scaling, and a coordinate takes about what it took there.
TEST(ResourceWidget, FormFontsTakeTheirSizesInPixelsInTheNarrowFaces)
{
    forms::installFontSubstitutions();
    struct Case {
        const char* family;
        double points;
        int pixels;
        int widthOfCoordinate; // "11698.75", within a pixel
    };
    const Case cases[] = {
        {"Tahoma", 8, 11, 45},
        {"MS Sans Serif", 8, 11, 45},
        {"Tahoma", 10, 13, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = forms::formFont(QLatin1String(c.family), c.points);
        EXPECT_EQ(font.family(), QLatin1String(c.family));
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(QFontInfo(font).pixelSize(), c.pixels);
        EXPECT_NEAR(QFontMetrics(font).horizontalAdvance(QStringLiteral("11698.75")), c.widthOfCoordinate, 1);
    }
    const QFont before = QApplication::font();
    forms::installApplicationFont(QStringLiteral("Tahoma"), 8);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans Condensed"));
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 11);
    QApplication::setFont(before);
}

TEST(ResourceWidget, ImageListKeepsIndexesAndItsSize)
{
    forms::ImageList list(QSize(20, 20));
    QPixmap big(40, 40);
    big.fill(Qt::red);
    QPixmap exact(20, 20);
    exact.fill(Qt::blue);
    // The 40 by 40 picture is scaled to the list size; its centre pixel below must still be red.
    EXPECT_EQ(list.add(big), 0);
    EXPECT_EQ(list.add(exact), 1);
    // Setting past the end grows the list: with two images stored, index 5 makes the count 6 and
    // leaves 2 to 4 empty.
    list.set(5, QIcon(exact));
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.pixmap(0).size(), QSize(20, 20));
    EXPECT_EQ(list.pixmap(0).toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(list.pixmap(5).toImage().pixelColor(3, 3), QColor(Qt::blue));
    // A gap, an index just past the end and a negative one all give a null icon.
    EXPECT_TRUE(list.icon(3).isNull());
    EXPECT_TRUE(list.icon(6).isNull());
    EXPECT_TRUE(list.icon(-1).isNull());
    EXPECT_TRUE(list.pixmap(40).isNull());
}

TEST(ResourceWidget, CursorsAreFoundByTheirNumbers)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    // The hot spot lies off the centre of the 32 by 32 picture, so a registry that lost it and
    // fell back to the centre would be noticed.
    forms::CursorRegistry::registerCursor(10, QCursor(picture, 4, 28));
    forms::CursorRegistry::registerCursor(11, QCursor(Qt::CrossCursor));
    EXPECT_TRUE(forms::CursorRegistry::contains(10));
    EXPECT_EQ(forms::CursorRegistry::cursor(10).shape(), Qt::BitmapCursor);
    EXPECT_EQ(forms::CursorRegistry::cursor(10).hotSpot(), QPoint(4, 28));
    EXPECT_EQ(forms::CursorRegistry::cursor(11).shape(), Qt::CrossCursor);
    EXPECT_FALSE(forms::CursorRegistry::contains(12));
    // An unregistered number gives the plain arrow, so callers need not ask contains() first.
    EXPECT_EQ(forms::CursorRegistry::cursor(12).shape(), Qt::ArrowCursor);
}
