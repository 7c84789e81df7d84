// Entity byte streams: round trips of every kind, the documented layouts, and bad input.
#include "GisSamples.h"
#include "ProgramKinds.h"
#include "kit/gis/ByteStream.h"
#include "kit/gis/Errors.h"
#include <gtest/gtest.h>
#include <cstring>
#include <utility>

using namespace gis;
using namespace gistest;

namespace {

// The tests save entities to bytes, load them back and compare, and they check fixed offsets so
// that a change of layout is noticed even when saving and loading still agree. Bad input is made
// from good streams, either by cutting them short or by overwriting one 32-bit field, and must end
// in a StreamError. Later tests cover the kind registry, which is shared by the whole process and
// needs the program's kinds registered before they are loaded, and the copying, parts and extent
// of entities in memory.
std::int32_t int32At(const QByteArray& b, int offset)
{
    std::int32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Overwrites four bytes in place, so offset + 4 must not pass the end. memcpy is used because
// fields need not be aligned: the polygon's point count sits at offset 26. data() detaches a
// shared array, so the stream it was copied from stays as it was.
void putInt32(QByteArray& b, int offset, std::int32_t v) { std::memcpy(b.data() + offset, &v, 4); }

} // namespace

TEST(EntityStream, EveryKindRoundTripsThroughItsStream)
{
    for (const Sample& s : allSamples()) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<Entity> original = s.make();
        const QByteArray bytes = saveEntity(*original);
        const std::unique_ptr<Entity> copy = loadEntity(original->kind(), bytes);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->kind(), original->kind());
        EXPECT_EQ(copy->id(), original->id());
        // Saving the copy again compares every streamed field at once, without code for each kind.
        EXPECT_EQ(saveEntity(*copy), bytes);
        EXPECT_EQ(copy->extent(), original->extent());
    }
}

TEST(EntityStream, PolygonKeepsPointsPartsAndStylesExactly)
{
    // The values are chosen to show any rounding: 0.1 has no exact binary form, and -0.0 equals
    // 0.0 in a plain comparison.
    Polygon p(Vector{{0.1, -0.0}, {1e9, 2}, {3, 4.5}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {0, 0}, {1, 1}});
    p.setParts({0, 4, 9});   // out-of-range entries are kept as given
    p.setPen({4, 0x0000FF, 0.2});
    p.setBrush({1, 0x008000, 0x123456});
    const QByteArray bytes = saveEntity(p);
    // header 4, pen 13, brush 9, points 4 + 9 * 16, parts 4 + 3 * 4
    ASSERT_EQ(bytes.size(), 4 + 13 + 9 + 4 + 9 * 16 + 4 + 3 * 4);
    EXPECT_EQ(quint8(bytes[4]), 4);                  // pen style
    EXPECT_EQ(int32At(bytes, 5), 0x0000FF);          // pen colour, red in the low byte
    // Offset 26 is header 4 + pen 13 + brush 9.
    EXPECT_EQ(int32At(bytes, 26), 9);                // point count
    auto copy = loadEntity(Kind::Polygon, bytes);
    auto& q = static_cast<Polygon&>(*copy);
    EXPECT_EQ(q.parts(), (Parts{0, 4, 9}));
    EXPECT_TRUE(q.points() == p.points());           // bit for bit, -0.0 included
    EXPECT_EQ(q.pen(), p.pen());
    EXPECT_EQ(q.brush(), p.brush());
}

TEST(EntityStream, TextStreamHoldsTheFortyNineByteFontRecord)
{
    TrueTypeText t({1, 2}, 25, QStringLiteral("Б-XII-3"));
    const QByteArray bytes = saveEntity(t);
    // The Cyrillic letter takes one byte here, so the seven characters give seven bytes; UTF-8
    // would need eight.
    const QByteArray text = QByteArray("\xc1-XII-3");
    ASSERT_EQ(bytes.size(), 4 + 16 + FontTool::RecordSize + 4 + text.size());
    // The font record starts at 20, after the header and one point. The explicit size keeps the
    // closing zero byte in the comparison.
    EXPECT_EQ(bytes.mid(20, 6), QByteArray("Arial\0", 6));
    EXPECT_EQ(int32At(bytes, 20 + 49), text.size());
    EXPECT_EQ(bytes.right(text.size()), text);       // code page 1251
}

TEST(EntityStream, EveryTruncatedStreamFailsCleanly)
{
    for (const Sample& s : allSamples()) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<Entity> e = s.make();
        const QByteArray bytes = saveEntity(*e);
        // Starts with the empty stream and stops one byte short of the full one, so a cut inside
        // each field is tried.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            EXPECT_THROW(loadEntity(e->kind(), bytes.left(n)), StreamError) << "prefix of " << n << " bytes";
        // Bytes after a complete entity are ignored.
        EXPECT_NO_THROW(loadEntity(e->kind(), bytes + QByteArray(7, '\x7f')));
    }
}

TEST(EntityStream, DamagedCountsAndLengthsFail)
{
    const QByteArray polygon = saveEntity(*samplePolygon());
    const int pointCount = 4 + 13 + 9;
    // Skips the point count itself and the sample's eight points of 16 bytes: 26 + 4 + 128 = 158.
    const int partCount = pointCount + 4 + 8 * 16;
    const QByteArray text = saveEntity(*sampleText());
    const int textLength = 4 + 16 + 49;
    struct Case {
        const char* name;
        int kind;
        QByteArray base;
        int offset;
        std::int32_t value;
    };
    // Nine is just one more than the eight points stored. With 0x7fffffff points of 16 bytes the
    // total no longer fits 32 bits, so a size check done in 32-bit arithmetic could wrap and let
    // it through.
    const Case cases[] = {
        {"negative point count", Kind::Polygon, polygon, pointCount, -1},
        {"point count past the end", Kind::Polygon, polygon, pointCount, 9},
        {"huge point count", Kind::Polygon, polygon, pointCount, 0x7fffffff},
        {"negative part count", Kind::Polygon, polygon, partCount, -3},
        {"part count past the end", Kind::Polygon, polygon, partCount, 3},
        {"negative text length", Kind::TrueTypeText, text, textLength, -1},
        {"text length past the end", Kind::TrueTypeText, text, textLength, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that damage does not add up.
        QByteArray bytes = c.base;
        putInt32(bytes, c.offset, c.value);
        EXPECT_THROW(loadEntity(c.kind, bytes), StreamError);
    }
}

TEST(EntityStream, BoxEntitiesNeedExactlyTwoCorners)
{
    Rectangle r({0, 0}, {1, 1});
    // The point list can be changed freely in memory; the count of two is enforced when the entity
    // is saved, and again when it is loaded.
    r.points().append(2, 2);
    EXPECT_THROW(saveEntity(r), StreamError);
    QByteArray bytes = saveEntity(Rectangle({0, 0}, {1, 1}));
    putInt32(bytes, 4 + 13 + 9, 1);
    EXPECT_THROW(loadEntity(Kind::Rectangle, bytes), StreamError);
}

TEST(EntityStream, UnknownAndReservedKindsFail)
{
    const int kinds[] = {-1, 1, 2, 7, 12, 16, 20, 22, 27, 31, 1000};
    for (int kind : kinds) {
        // Caught by hand because the message is compared too, which shows that the kind was
        // refused and not the zero bytes.
        try {
            loadEntity(kind, QByteArray(64, '\0'));
            ADD_FAILURE() << "kind " << kind << " loaded";
        } catch (const StreamError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("unsupported entity kind %1").arg(kind));
        }
    }
}

TEST(EntityStream, GroupsNestSixteenDeepAtMost)
{
    // Wraps one line in the given number of groups, from the inside out, each group taking
    // ownership of what was built so far. The line itself is not counted as a level.
    auto nested = [](int depth) {
        std::unique_ptr<Entity> e = std::make_unique<Polyline>(Vector{{0, 0}, {1, 1}});
        for (int i = 0; i < depth; ++i) {
            auto g = std::make_unique<GroupEntity>();
            g->add(std::move(e));
            e = std::move(g);
        }
        return saveEntity(*e);
    };
    // The limit itself is allowed; one group more is refused.
    EXPECT_NO_THROW(loadEntity(Kind::Group, nested(MaxGroupDepth)));
    EXPECT_THROW(loadEntity(Kind::Group, nested(MaxGroupDepth + 1)), StreamError);
}

TEST(EntityStream, GroupMemberOfUnknownKindFails)
{
    GroupEntity g;
    // A valid member, so saving works and only the kind overwritten below can make loading fail.
    g.add(std::make_unique<EmptyEntity>());
    QByteArray bytes = saveEntity(g);
    putInt32(bytes, 8, 9);   // the member's kind
    EXPECT_THROW(loadEntity(Kind::Group, bytes), StreamError);
}

TEST(EntityStream, TextsOutsideCodePage1251AreRefused)
{
    // The Chinese character has no code in page 1251, and saving refuses it instead of writing a
    // substitute.
    TrueTypeText t({0, 0}, 1, QStringLiteral("ok \u4e2d"));
    EXPECT_THROW(saveEntity(t), StreamError);
    TrueTypeText longFont({0, 0}, 1, QStringLiteral("ok"));
    // Tests both sides of the limit: a font name of 28 characters is refused, 27 still fits.
    longFont.font().setName(QString(28, u'a'));
    EXPECT_THROW(saveEntity(longFont), StreamError);
    longFont.font().setName(QString(27, u'a'));
    EXPECT_NO_THROW(saveEntity(longFont));
}

TEST(EntityRegistry, ProgramKindsRegisterOnceAndStreamThroughTheirBase)
{
    registerProgramKinds();
    auto& registry = EntityRegistry::instance();
    // A kind can be registered once only, whether it came from the program or is built in like
    // Polygon. Number 31 is refused although nothing loads under it.
    EXPECT_THROW(registry.registerKind(Kind::CadastralBlock, [] { return std::make_unique<NamedPolygon>(); }), Error);
    EXPECT_THROW(registry.registerKind(Kind::Polygon, [] { return std::make_unique<Polygon>(); }), Error);
    EXPECT_THROW(registry.registerKind(31, [] { return std::make_unique<Polygon>(); }), Error);

    NamedPolygon block;
    block.setPoints(Vector{{0, 0}, {4, 0}, {4, 4}});
    // Plain ASCII, so the character count equals the byte count used in the size check below.
    block.name = QStringLiteral("29:01:010101");
    const QByteArray bytes = saveEntity(block);
    // A plain polygon with the same points gives the bytes that the block's stream must begin
    // with.
    Polygon plain(block.points());
    const QByteArray polygonPart = saveEntity(plain);
    // base polygon stream, font record, int32 length, name
    ASSERT_EQ(bytes.size(), polygonPart.size() + 49 + 4 + block.name.size());
    EXPECT_EQ(bytes.left(polygonPart.size()), polygonPart);
    const std::unique_ptr<Entity> copy = loadEntity(Kind::CadastralBlock, bytes);
    // The cast fails if loading made a plain Polygon, which would have lost the name.
    auto* loaded = dynamic_cast<NamedPolygon*>(copy.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, block.name);
    EXPECT_TRUE(loaded->points() == block.points());
}

TEST(Entity, AssignTakesOverValuesOfTheSameKindOnly)
{
    auto a = samplePolygon();
    Polygon b;
    b.assign(*a);
    EXPECT_TRUE(sameEntity(b, *a));
    // Both are lists of points, but the kinds differ, so assign() throws.
    EXPECT_THROW(b.assign(*samplePolyline()), Error);
    auto text = sampleText();
    TrueTypeText t;
    t.assign(*text);
    EXPECT_TRUE(sameEntity(t, *text));
}

TEST(Entity, PartsListGoesWithCopiesAndKeepsItsPlace)
{
    Polyline line(Vector{{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // as_const selects the reading overload; the call below on the non-const line hands out a list
    // that can be changed.
    EXPECT_TRUE(std::as_const(line).parts().empty());
    // This reference is kept across both setParts() calls, which must therefore change the list in
    // place and not replace it.
    Parts& parts = line.parts();
    line.setParts({0, 2});
    EXPECT_EQ(parts, (Parts{0, 2}));   // the reference sees what was set
    Polyline copy(line);
    line.setParts({});
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(copy.parts(), (Parts{0, 2}));
    copy = line;
    EXPECT_TRUE(copy.parts().empty());
    copy.assign(Polyline(Vector{{5, 5}, {6, 6}}));
    EXPECT_TRUE(copy.parts().empty());
    // The one start is 1, not 0, yet the four points give two outlines.
    line.parts().push_back(1);
    copy.assign(line);
    EXPECT_EQ(copy.parts(), (Parts{1}));
    EXPECT_EQ(copy.outlines().size(), 2u);
}

TEST(Entity, ExtentFollowsEveryChangeOfThePoints)
{
    Polygon p(Vector{{0, 0}, {1, 1}});
    EXPECT_EQ(p.extent(), Box(0, 0, 1, 1));
    // Changes the points through the returned reference, after extent() was already read, so a box
    // remembered from then would be wrong here.
    p.points().append(-5, 7);
    EXPECT_EQ(p.extent(), Box(-5, 0, 1, 7));
    p.points().set(0, {10, -1});
    EXPECT_EQ(p.extent(), Box(-5, -1, 1, 7).united(Box(10, -1, 10, -1)));
    // The extent must shrink as well as grow: with one point left it is a box of zero size.
    p.setPoints(Vector{{2, 2}});
    EXPECT_EQ(p.extent(), Box(2, 2, 2, 2));
    p.move(1, -1);
    EXPECT_EQ(p.extent(), Box(3, 1, 3, 1));
}
