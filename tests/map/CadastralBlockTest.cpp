// The cadastral-block entity: its name and centred label, its stream form and its drawing.
#include "kit/forms/core/Cp1251.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FontTool.h"
#include "kit/gis/Map.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/PlaneGeometry.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Follows the cadastral block from memory to bytes to pixels. Setting a name places the label on
// the centroid of the outline; saving writes the polygon's stream, then the label's font, the name
// length and the name. The label's position is not among these items, so loading has to work it
// out again, and several tests rely on that. Tests that create or load a block by its kind id call
// RegisterKvEntityKinds() first, because the registry must know the kind. The last test puts a
// block in a map layer and counts drawn pixels.
constexpr double eps = 1e-9;

// An L-shaped outline: its centroid is not the middle of its box.
gis::Vector lShape()
{
    // The lower bar (300 x 100, centre 150, 50) and the upright (100 x 200, centre 50, 200) have
    // areas 30000 and 20000, so the centroid is (110, 110), while the box has its middle at (150,
    // 150). The last point repeats the first to close the ring.
    return gis::Vector{{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 300}, {0, 300}, {0, 0}};
}

gis::Vector square() { return gis::Vector{{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}}; }

// The qualified call skips the block's own save() and writes the polygon part alone. Its size is
// the offset at which the font record starts in a full stream.
QByteArray polygonStream(const TEzCadastralBlockEntity& block)
{
    gis::ByteWriter w;
    block.gis::Polygon::save(w);
    return w.take();
}

void expectLabelCentredOn(const TEzCadastralBlockEntity& block, const gis::Point& c)
{
    // Compares the middle of the text's extent, not the base point, because the base point that
    // centres a text depends on its font, angle and length.
    const gis::Point middle = block.Label().extent().centre();
    EXPECT_NEAR(middle.x, c.x, eps);
    EXPECT_NEAR(middle.y, c.y, eps);
}

} // namespace

TEST(CadastralBlock, ANewBlockHasNoNameAndAVisibleLabel)
{
    RegisterKvEntityKinds();
    const std::unique_ptr<gis::Entity> made = gis::EntityRegistry::instance().create(idCadastralBlock);
    const TEzCadastralBlockEntity constructed;
    // A block made by the registry and one built directly must start out the same; the cast gives
    // null if the registry made another kind.
    for (const auto* block : {dynamic_cast<const TEzCadastralBlockEntity*>(made.get()), &constructed}) {
        ASSERT_TRUE(block);
        EXPECT_EQ(block->GetBlockName(), QString());
        EXPECT_EQ(block->Label().text(), QString());
        EXPECT_TRUE(block->LabelVisible());
        EXPECT_EQ(block->Label().basePoint(), (gis::Point{0, 0}));
        EXPECT_DOUBLE_EQ(block->LabelFont().height(), 25);
        EXPECT_DOUBLE_EQ(block->LabelFont().angle(), 0);
    }
}

TEST(CadastralBlock, ANameCentresTheLabelOnTheCentroid)
{
    TEzCadastralBlockEntity block(lShape());
    block.SetBlockName(QStringLiteral("24:58:0301001"));
    EXPECT_EQ(block.Label().text(), QStringLiteral("24:58:0301001"));
    const gis::Point c = gis::contoursCentroid(block.outlines());
    EXPECT_NEAR(c.x, 110, 1e-9);   // the L's centroid, not the middle of its box
    EXPECT_NEAR(c.y, 110, 1e-9);
    expectLabelCentredOn(block, c);

    // A turned label is centred as well.
    TEzCadastralBlockEntity turned(lShape());
    // Set before the name, so that the placement made by SetBlockName() already works with the
    // turned text.
    turned.LabelFont().setAngle(0.5);
    turned.SetBlockName(QStringLiteral("Квартал"));
    expectLabelCentredOn(turned, c);
}

TEST(CadastralBlock, TheSameNameAgainDoesNotMoveTheLabel)
{
    TEzCadastralBlockEntity block(lShape());
    block.SetBlockName(QStringLiteral("Q1"));
    const gis::Point placed = block.Label().basePoint();
    // Moving the corner from (300, 0) to (900, 0) shifts the centroid, so a label placed again
    // would have another base point.
    block.points().set(1, {900, 0});   // the outline changes; the label stays
    block.SetBlockName(QStringLiteral("Q1"));
    EXPECT_EQ(block.Label().basePoint(), placed);
    // Names compare with case: another case is another name and re-places the label.
    block.SetBlockName(QStringLiteral("q1"));
    EXPECT_NE(block.Label().basePoint(), placed);
    expectLabelCentredOn(block, gis::contoursCentroid(block.outlines()));
}

TEST(CadastralBlock, NoLabelPlacementWithoutNameOrVertices)
{
    TEzCadastralBlockEntity empty;
    // Without vertices there is no centroid: the text is taken over, but the label stays at the
    // origin.
    empty.SetBlockName(QStringLiteral("Q"));
    EXPECT_EQ(empty.Label().basePoint(), (gis::Point{0, 0}));
    EXPECT_EQ(empty.Label().text(), QStringLiteral("Q"));

    TEzCadastralBlockEntity block(lShape());
    block.SetBlockName(QStringLiteral("Q"));
    const gis::Point placed = block.Label().basePoint();
    // Clearing the name empties the text and leaves the label where it was, so the old position
    // remains readable.
    block.SetBlockName(QString());
    EXPECT_EQ(block.Label().text(), QString());
    EXPECT_EQ(block.Label().basePoint(), placed);
}

// After the polygon come 49 bytes of font record, 4 bytes of length and one byte per character in
// code page 1251. "Квартал №5" has 10 characters and so takes 10 bytes, where UTF-8 would need 19.
TEST(CadastralBlock, StreamHoldsFontRecordThenLengthAndName)
{
    struct Case {
        QString name;
        qsizetype tail;   // bytes after the polygon's stream
    };
    const Case cases[] = {
        {QStringLiteral("123456789012345678901234567890"), 49 + 4 + 30},
        {QStringLiteral("Квартал №5"), 49 + 4 + 10},
        {QString(), 49 + 4},
    };
    for (const Case& c : cases) {
        TEzCadastralBlockEntity block(lShape());
        block.SetBlockName(c.name);
        const QByteArray bytes = gis::saveEntity(block);
        const QByteArray head = polygonStream(block);
        ASSERT_EQ(bytes.size(), head.size() + c.tail) << c.name.toStdString();
        EXPECT_EQ(bytes.left(head.size()), head);
        gis::ByteReader font(bytes.constData() + head.size(), qsizetype(gis::FontTool::RecordSize));
        EXPECT_EQ(gis::FontTool::load(font), block.LabelFont());
        gis::ByteReader rest(bytes.constData() + head.size() + 49, 4 + c.name.size());
        EXPECT_EQ(rest.readInt32(), c.name.size());
        EXPECT_EQ(rest.readBytes(c.name.size()), forms::toCp1251(c.name));
        // The storage size counts the polygon's stream and the name, but not the 53 bytes of font
        // record and length: for the 30-character name it is head + 30, while the stream has head
        // + 83.
        EXPECT_EQ(block.storageSize(), head.size() + c.name.size());
    }
}

TEST(CadastralBlock, LoadingReadsTheItemsAndCentresTheLabelAfresh)
{
    RegisterKvEntityKinds();
    TEzCadastralBlockEntity block(lShape());
    // Name and height are set away from a new block's values, so equal fonts after loading show
    // that the record was really read.
    block.LabelFont().setName(QStringLiteral("DejaVu Sans"));
    block.LabelFont().setHeight(10);
    block.SetBlockName(QStringLiteral("Q7"));
    block.move(1000, 0);   // outline and label move together
    // Changes the outline without placing the label again, which leaves the label off the centroid
    // before saving.
    block.points().set(0, {-500, -500});
    const gis::Point c = gis::contoursCentroid(block.outlines());
    // Makes sure the test can tell the difference: if the label were still centred here, the last
    // check would also pass for a position that was stored and read back.
    EXPECT_GT(std::abs(block.Label().extent().centre().x - c.x), 1);
    const auto copy = gis::loadEntity(idCadastralBlock, gis::saveEntity(block));
    const auto* loaded = dynamic_cast<const TEzCadastralBlockEntity*>(copy.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetBlockName(), QStringLiteral("Q7"));
    EXPECT_EQ(loaded->LabelFont(), block.LabelFont());
    EXPECT_EQ(loaded->points(), block.points());
    expectLabelCentredOn(*loaded, c);
}

TEST(CadastralBlock, NameLengthsOfZeroOrLessLoadAsNoName)
{
    RegisterKvEntityKinds();
    for (const std::int32_t length : {0, -1, -100000}) {
        TEzCadastralBlockEntity block(lShape());
        // The stream is built by hand, since saving a block cannot give a negative length. No name
        // bytes follow the length, so a load that tried to read some would fail.
        gis::ByteWriter w;
        block.gis::Polygon::save(w);
        block.LabelFont().save(w);
        w.writeInt32(length);
        const auto copy = gis::loadEntity(idCadastralBlock, w.bytes());
        const auto* loaded = dynamic_cast<const TEzCadastralBlockEntity*>(copy.get());
        ASSERT_TRUE(loaded) << length;
        EXPECT_EQ(loaded->GetBlockName(), QString());
        // The outline has vertices, but without a name no placement takes place and the label
        // stays at the origin.
        EXPECT_EQ(loaded->Label().basePoint(), (gis::Point{0, 0}));
    }
}

TEST(CadastralBlock, DamagedStreamsFailAndLeaveTheBlockAsItWas)
{
    RegisterKvEntityKinds();
    TEzCadastralBlockEntity source(lShape());
    source.SetBlockName(QStringLiteral("LONG NAME"));
    const QByteArray bytes = gis::saveEntity(source);
    const qsizetype head = polygonStream(source).size();
    const QByteArray cuts[] = {
        bytes.left(head + 20),          // inside the font record
        bytes.left(head + 49 + 2),      // inside the name length
        bytes.left(bytes.size() - 1),   // the name shorter than its length
    };
    for (const QByteArray& cut : cuts) {
        EXPECT_THROW(gis::loadEntity(idCadastralBlock, cut), gis::StreamError) << cut.size();
        TEzCadastralBlockEntity block(square());
        // Outline and name both differ from the source, so anything taken over from the damaged
        // stream would show in the bytes compared below.
        block.SetBlockName(QStringLiteral("KEEP"));
        const QByteArray before = gis::saveEntity(block);
        gis::ByteReader reader(cut);
        EXPECT_THROW(block.load(reader), gis::StreamError);
        // load() must not change the block until the whole stream has been read: even the last
        // cut, which has 8 of the 9 name bytes, leaves outline, font and name as they were.
        EXPECT_EQ(gis::saveEntity(block), before);
    }
}

TEST(CadastralBlock, ANameOutsideCodePage1251IsNotWritten)
{
    TEzCadastralBlockEntity block(lShape());
    // U+4E00 has no code in code page 1251, so the name cannot be encoded. The error must come
    // before the layer takes a record, which is why the count stays 0.
    block.SetBlockName(QStringLiteral("Q\u4E00"));
    EXPECT_THROW(gis::saveEntity(block), gis::StreamError);
    TKvGIS map;
    gis::Layer* layer = map.createLayer(QStringLiteral("CADASTRAL_BLOCKS"), gis::LayerKind::Primary);
    EXPECT_THROW(layer->add(block), gis::StreamError);
    EXPECT_EQ(layer->recordCount(), 0);
}

namespace {

// The count of pixels that are not white after drawing the map over a 300 x 300 m square.
int inkedPixels(const gis::Map& map)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        const gis::ViewTransform t = gis::ViewTransform::fitted(gis::Box(0, 0, 300, 300), QSizeF(300, 300));
        gis::MapRenderer::render(painter, map, t, QRectF(0, 0, 300, 300));
    }
    // Pixels partly covered by smoothed glyph edges count too, so results are compared with a
    // bound or with zero, not with an exact number.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

} // namespace

TEST(CadastralBlock, DrawsTheLabelOnlyWhenVisible)
{
    TEzCadastralBlockEntity block(square());
    block.setPen({0, 0, 0});   // no outline: only the label can leave ink
    block.LabelFont().setHeight(40);
    block.SetBlockName(QStringLiteral("ЖЖЖ"));
    TKvGIS map;
    gis::Layer* layer = map.createLayer(QStringLiteral("CADASTRAL_BLOCKS"), gis::LayerKind::Primary);
    const int recNo = layer->add(block);
    EXPECT_GT(inkedPixels(map), 100);
    block.SetLabelVisible(false);
    // The changed block is handed to the layer again under its record number, so the second
    // drawing shows the hidden label. A count of 0 also proves that the outline left no ink in the
    // first drawing.
    layer->replace(recNo, block);
    EXPECT_EQ(inkedPixels(map), 0);
}
