// The 1:500 map-sheet entity: sheet names, frames computed from them, the caption and the
// stream form.
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FontTool.h"
#include "map/uKvAdditionalEntities.h"
#include "kit/gis/DrawContext.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The name a sheet has when newly made, and the one it takes when the given name has fewer than
// three parts.
const QString kError = QStringLiteral("Ошибка");

// The frame is 250 by 250, with corner1 in the north-west and corner2 in the south-east. The
// arguments come north first, but a point takes x, the east value, first: 12000 and 1500 mean
// (1500,12000) and (1750,11750).
void expectFrame(const TEzMap500Entity& sheet, double north, double east, const QString& what)
{
    EXPECT_EQ(sheet.corner1(), (gis::Point{east, north})) << what.toStdString();
    EXPECT_EQ(sheet.corner2(), (gis::Point{east + 250, north - 250})) << what.toStdString();
}

// Gives just the part of the stream that the base class writes. The qualified call is needed
// because a sheet may be passed in, and its own save would append the name and the font.
QByteArray rectangleStream(const gis::Rectangle& rectangle)
{
    gis::ByteWriter w;
    rectangle.gis::Rectangle::save(w);
    return w.take();
}

} // namespace

TEST(MapSheet, FramesFollowTheSheetName)
{
    struct Case {
        QString name;
        bool parsed;
        int north, east;     // the frame's north-west corner
        QString nameAfter;   // the sheet name and caption afterwards
    };
    const Case cases[] = {
        {QStringLiteral("Б-XII-3"), true, 12000, 1500, QStringLiteral("Б-XII-3")},
        {QStringLiteral("0А-I-16"), true, 13250, -9250, QStringLiteral("0А-I-16")},
        {QStringLiteral("Я-X-1"), true, -14000, -1000, QStringLiteral("Я-X-1")},
        {QStringLiteral("0Ч-X-1"), true, -19000, -1000, QStringLiteral("0Ч-X-1")},
        {QStringLiteral("0Я-X-1"), true, -14000, -1000, QStringLiteral("0Я-X-1")},
        {QStringLiteral("0Ж-XXX-6"), true, 19750, 19250, QStringLiteral("0Ж-XXX-6")},
        {QStringLiteral("Б-0XII-3"), true, 12000, 1500, QStringLiteral("Б-0XII-3")},
        // The column "0" keeps its zero; a longer column drops a leading one.
        {QStringLiteral("Б-0-1"), true, 12000, -11000, QStringLiteral("Б-0-1")},
        {QStringLiteral("Б-0I-1"), true, 12000, -10000, QStringLiteral("Б-0I-1")},
        // Blanks and control characters part the name as "-" does.
        {QStringLiteral("Б XII 3"), true, 12000, 1500, QStringLiteral("Б XII 3")},
        {QStringLiteral("  Б - XII -\t3 "), true, 12000, 1500, QStringLiteral("  Б - XII -\t3 ")},
        // Parts after the third, and letters after the row's first, are not read.
        {QStringLiteral("Б-XII-3-9"), true, 12000, 1500, QStringLiteral("Б-XII-3-9")},
        {QStringLiteral("ББ-XII-3"), true, 12000, 1500, QStringLiteral("ББ-XII-3")},
        {QStringLiteral("Б-XII-+3"), true, 12000, 1500, QStringLiteral("Б-XII-+3")},
        // Fewer than three parts: the name becomes "Ошибка".
        {QStringLiteral("А-XII"), false, 0, 0, kError},
        {QStringLiteral("Б XII"), false, 0, 0, kError},
        {QString(), false, 0, 0, kError},
        // A row outside the alphabet or a sheet outside 1..16: the name is kept.
        {QStringLiteral("Ё-I-1"), false, 0, 0, QStringLiteral("Ё-I-1")},
        {QStringLiteral("б-XII-3"), false, 0, 0, QStringLiteral("б-XII-3")},
        {QStringLiteral("0-I-1"), false, 0, 0, QStringLiteral("0-I-1")},
        {QStringLiteral("-I-1"), false, 0, 0, QStringLiteral("-I-1")},
        {QStringLiteral("Б-XII-17"), false, 0, 0, QStringLiteral("Б-XII-17")},
        {QStringLiteral("Б-XII-0"), false, 0, 0, QStringLiteral("Б-XII-0")},
    };
    for (const Case& c : cases) {
        TEzMap500Entity sheet;
        sheet.SetSheetName(c.name);
        EXPECT_EQ(sheet.SheetName(), c.nameAfter) << c.name.toStdString();
        EXPECT_EQ(sheet.Caption().text(), c.nameAfter) << c.name.toStdString();
        // A name that cannot be parsed still leaves a full-sized frame, placed at the origin:
        // (0,0) to (250,-250).
        expectFrame(sheet, c.north, c.east, c.name);
        // The start values differ from the expected results, so a parse that reports success
        // without writing them is noticed. What a failed parse leaves in them is not checked.
        int north = 1, east = 1;
        // This parses the name the sheet now has. For names that were too short that is "Ошибка",
        // a single part, so the answer is still false.
        EXPECT_EQ(sheet.ParseSheetName(north, east), c.parsed) << c.name.toStdString();
        if (c.parsed) {
            EXPECT_EQ(north, c.north) << c.name.toStdString();
            EXPECT_EQ(east, c.east) << c.name.toStdString();
        }
    }
}

// Traced for n = 7: (7 - 1) / 4 is 1, so north is 12000 - 250 = 11750, and (7 - 1) % 4 is 2, so
// east is 1000 + 500 = 1500.
TEST(MapSheet, SheetNumbersRunRowByRowFromTheNorthWest)
{
    for (int n = 1; n <= 16; ++n) {
        TEzMap500Entity sheet;
        sheet.SetSheetName(QStringLiteral("Б-XII-%1").arg(n));
        expectFrame(sheet, 12000 - 250 * ((n - 1) / 4), 1000 + 250 * ((n - 1) % 4), sheet.SheetName());
    }
}

// Text that is no integer throws, whereas an integer outside 1..16 is quietly treated as an
// invalid name. Callers of SetSheetName have to be ready for both.
TEST(MapSheet, ASheetPartThatIsNoIntegerRaisesTheConversionError)
{
    // "Б--XII" splits into "Б", "" and "XII"; a trailing "-" gives an empty last part.
    for (const QString& name : {QStringLiteral("Б-XII-x"), QStringLiteral("Б-XII-"), QStringLiteral("Б--XII"),
             QStringLiteral("Б-XII-3.5")}) {
        TEzMap500Entity sheet;
        EXPECT_THROW(sheet.SetSheetName(name), forms::ConvertError) << name.toStdString();
    }
}

TEST(MapSheet, RomanNumerals)
{
    struct Case {
        const char* text;
        int value;
    };
    // A digit smaller than the one after it is subtracted, otherwise it is added: XIV is 10 - 1 +
    // 5 = 14, IVI is -1 + 5 + 1 = 5, and VX is -5 + 10 = 5. Unknown and lower-case letters count
    // 0, and the form of the numeral is not checked, so IIII is 4.
    const Case cases[] = {
        {"", 0}, {"I", 1}, {"V", 5}, {"X", 10}, {"A", 0}, {"i", 0}, {"XII", 12}, {"XIV", 14}, {"IX", 9},
        {"XIX", 19}, {"IIII", 4}, {"XXX", 30}, {"IVI", 5}, {"VX", 5}, {"0V", 5}, {"XXIV", 24}, {"VIII", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEzMap500Entity::RomanToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(MapSheet, ANewSheetHasNoValidName)
{
    RegisterKvEntityKinds();
    const std::unique_ptr<gis::Entity> made = gis::EntityRegistry::instance().create(idMap500);
    const TEzMap500Entity constructed;
    // A sheet made by the registry and one constructed directly must start in the same state. The
    // registry's sheet stays owned by "made" while the loop looks at it.
    for (const auto* sheet : {dynamic_cast<const TEzMap500Entity*>(made.get()), &constructed}) {
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->SheetName(), kError);
        EXPECT_TRUE(sheet->IsNameInvalid());
        EXPECT_EQ(sheet->Caption().text(), kError);
        expectFrame(*sheet, 0, 0, QStringLiteral("new"));
    }
}

TEST(MapSheet, TheCaptionIsCentredAcrossTheFrameAtItsMiddle)
{
    // One ordinary name, one longer name with a wider caption, and one invalid name whose frame
    // lies at the origin.
    for (const QString& name : {QStringLiteral("Б-XII-3"), QStringLiteral("0Ж-XXX-16"), QStringLiteral("Ё-I-1")}) {
        TEzMap500Entity sheet;
        sheet.SetSheetName(name);
        const gis::Box frame = sheet.extent();
        const gis::TrueTypeText& caption = sheet.Caption();
        EXPECT_DOUBLE_EQ(caption.height(), 25);
        EXPECT_DOUBLE_EQ(caption.angle(), 0);
        EXPECT_NEAR(caption.extent().centre().x, frame.x1 + 125, 1e-9) << name.toStdString();
        // The margin left over is split evenly: a caption 100 wide would start 75 from the left
        // edge. The width is a computed value, hence the small tolerance.
        EXPECT_NEAR(caption.basePoint().x, frame.x1 + (250 - caption.blockWidth()) / 2, 1e-9);
        // The base point is at the top of the text, half its height of 25 above the middle. With
        // y1 = 11750 for "Б-XII-3" the middle is 11875 and the base 11887.5.
        EXPECT_DOUBLE_EQ(caption.basePoint().y, frame.y1 + 125 + 12.5);
        // A width of zero would satisfy the centring checks without any text having been measured.
        EXPECT_GT(caption.blockWidth(), 0);
    }
}

TEST(MapSheet, StreamHoldsTheNameBeforeTheFontRecord)
{
    TEzMap500Entity sheet;
    sheet.SetSheetName(QStringLiteral("Б-XII-3"));
    sheet.CaptionFont().setName(QStringLiteral("DejaVu Sans"));
    const QByteArray bytes = gis::saveEntity(sheet);
    const QByteArray head = rectangleStream(sheet);
    const QByteArray name = forms::toCp1251(sheet.SheetName());
    // After the rectangle come a four-byte length, the name with one byte per character, and a
    // font record of 49 bytes. "Б-XII-3" has 7 characters, so 60 bytes follow the rectangle part.
    ASSERT_EQ(bytes.size(), head.size() + 4 + name.size() + 49);
    EXPECT_EQ(bytes.left(head.size()), head);
    gis::ByteReader r(bytes.constData() + head.size(), bytes.size() - head.size());
    EXPECT_EQ(r.readInt32(), name.size());
    EXPECT_EQ(r.readBytes(name.size()), name);
    EXPECT_EQ(gis::FontTool::load(r), sheet.CaptionFont());
    // Nothing may follow the font record; extra bytes would go unnoticed by the reads above.
    EXPECT_TRUE(r.atEnd());
}

TEST(MapSheet, LoadingPlacesTheFrameFromTheNameThenReadsTheFont)
{
    RegisterKvEntityKinds();
    struct Case {
        QByteArray name;   // code page 1251 bytes
        // The length is kept apart from the bytes so that a row can state one that does not match
        // them: -5 with no bytes has to load like an empty name.
        std::int32_t length;
        QString nameAfter;
        double north, east;
    };
    const Case cases[] = {
        {forms::toCp1251(QStringLiteral("Б-XII-3")), 7, QStringLiteral("Б-XII-3"), 12000, 1500},
        {QByteArray(), 0, kError, 0, 0},
        {QByteArray(), -5, kError, 0, 0},
        {forms::toCp1251(QStringLiteral("Ё-I-1")), 5, QStringLiteral("Ё-I-1"), 0, 0},
    };
    for (const Case& c : cases) {
        // Stored corners that disagree with the name: the name wins.
        gis::Rectangle stored({5, 5}, {6, 7});
        stored.setId(11);
        gis::FontTool font(QStringLiteral("DejaVu Serif"), 30);
        font.setColour(0x0000FF);
        // Writes the stream by hand in the order load expects: rectangle, length, name, font. A
        // different order would make the font bytes be read as the name.
        gis::ByteWriter w;
        stored.save(w);
        w.writeInt32(c.length);
        w.writeBytes(c.name);
        font.save(w);
        const auto copy = gis::loadEntity(idMap500, w.bytes());
        const auto* sheet = dynamic_cast<const TEzMap500Entity*>(copy.get());
        ASSERT_TRUE(sheet) << c.nameAfter.toStdString();
        // The id still comes from the rectangle part, although the corners stored beside it are
        // replaced.
        EXPECT_EQ(sheet->id(), 11);
        EXPECT_EQ(sheet->SheetName(), c.nameAfter);
        EXPECT_EQ(sheet->Caption().text(), c.nameAfter);
        expectFrame(*sheet, c.north, c.east, c.nameAfter);
        EXPECT_EQ(sheet->CaptionFont(), font);
    }
}

TEST(MapSheet, DamagedStreamsFailAndLeaveTheSheetAsItWas)
{
    RegisterKvEntityKinds();
    TEzMap500Entity source;
    gis::ByteWriter w;
    source.gis::Rectangle::save(w);
    w.writeString(QStringLiteral("Б-XII-x"));   // a sheet part that is no number
    source.CaptionFont().save(w);
    const QByteArray badNumber = w.bytes();
    TEzMap500Entity good;
    good.SetSheetName(QStringLiteral("Б-XII-3"));
    const QByteArray bytes = gis::saveEntity(good);
    // The three streams fail at different stages: a whole one whose sheet part is "x", one without
    // the last byte of its font, and one cut after the length and two of the seven name bytes.
    const QByteArray damaged[] = {badNumber, bytes.left(bytes.size() - 1), bytes.left(rectangleStream(good).size() + 6)};
    for (const QByteArray& d : damaged) {
        // SetSheetName raises ConvertError for such a name, but loadEntity has to report it as a
        // stream error like any other damage. The direct load below is only required to throw
        // something.
        EXPECT_THROW(gis::loadEntity(idMap500, d), gis::StreamError);
        TEzMap500Entity sheet;
        sheet.SetSheetName(QStringLiteral("Я-X-1"));
        const QByteArray before = gis::saveEntity(sheet);
        gis::ByteReader r(d);
        EXPECT_ANY_THROW(sheet.load(r));
        // Comparing saved bytes covers the frame, name and font together. A load that took over
        // the new name before finding the font incomplete would fail here.
        EXPECT_EQ(gis::saveEntity(sheet), before);
    }
}

TEST(MapSheet, CaptionGoesAlongWhenTheSheetMoves)
{
    TEzMap500Entity sheet;
    sheet.SetSheetName(QStringLiteral("Б-XII-3"));
    const gis::Point base = sheet.Caption().basePoint();
    // The second value is northward, so -20 moves the sheet south: north 12000 becomes 11980 and
    // east 1500 becomes 1510. The caption must shift by the same amounts.
    sheet.move(10, -20);
    expectFrame(sheet, 12000 - 20, 1500 + 10, QStringLiteral("moved"));
    EXPECT_EQ(sheet.Caption().basePoint(), (gis::Point{base.x + 10, base.y - 20}));
}

TEST(MapSheet, DrawsTheCaptionInsideTheFrame)
{
    TEzMap500Entity sheet;
    sheet.SetSheetName(QStringLiteral("Б-XII-3"));
    sheet.setPen({0, 0, 0});   // no frame line: only the caption leaves ink
    QImage image(250, 250, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        const gis::ViewTransform t = gis::ViewTransform::fitted(sheet.box(), QSizeF(250, 250));
        sheet.draw(gis::DrawContext(painter, t, sheet.box()));
    }
    // Grows to the smallest rectangle around every pixel that is not pure white, which includes
    // the pale edges of smoothed letters.
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    // Centred across the frame, around its middle row.
    EXPECT_NEAR(inked.center().x(), 125, 3);
    // A caption 25 high around row 125 covers about rows 112 to 138. The wider limits leave room
    // for differences between fonts.
    EXPECT_TRUE(inked.top() > 90 && inked.bottom() < 160) << inked.top() << " " << inked.bottom();
}
