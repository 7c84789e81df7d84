// File layers: the six files, reopening, record numbers on disk, damaged and missing files.
#include "GisSamples.h"
#include "ProgramKinds.h"
#include "kit/gis/Errors.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/LayerFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>

using namespace gis;
using namespace gistest;

namespace {

// Returns empty bytes when the file cannot be opened, the same as for an empty file, so a missing
// file shows up only in the caller's checks of size or content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this function, and the calling test goes on. The file is closed on
// return, so the bytes are written out before the test opens the layer.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives each test its own temporary directory, removed together with the fixture, so layers with
// the same name cannot meet. The program's kinds are registered up front because NamedPolygon and
// NamedRectangle must come back from disk as their own types.
class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerProgramKinds();
    }
    QString base(const QString& name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileLayerTest, CreateMakesSixEmptyFilesNamedAfterThePath)
{
    const auto layer = FileLayer::create(base(QStringLiteral("STREETS.EZD")));
    EXPECT_EQ(layer->name(), QStringLiteral("STREETS"));
    // The data file is empty too until the first save(), so open() has to accept zero bytes as a
    // layer without records.
    for (const QString& ext : FileLayer::extensions()) {
        const QFileInfo info(base(QStringLiteral("STREETS.") + ext));
        EXPECT_TRUE(info.exists()) << ext.toStdString();
        EXPECT_EQ(info.size(), 0);
    }
    const auto reopened = FileLayer::open(base(QStringLiteral("STREETS")));
    EXPECT_EQ(reopened->recordCount(), 0);
    EXPECT_TRUE(reopened->extent().isEmpty());
}

TEST_F(FileLayerTest, EveryKindComesBackEntityByEntity)
{
    auto layer = FileLayer::create(base(QStringLiteral("ALL")));
    std::vector<std::unique_ptr<Entity>> written;
    for (const Sample& s : allSamples())
        written.push_back(s.make());
    // The two program kinds follow the ten samples, so they become records 11 and 12. The casts at
    // the end of the test rely on that order.
    auto block = std::make_unique<NamedPolygon>();
    block->setPoints(Vector{{0, 0}, {250, 0}, {250, 250}, {0, 250}});
    block->name = QStringLiteral("Квартал 7");
    written.push_back(std::move(block));
    auto sheet = std::make_unique<NamedRectangle>();
    sheet->setCorners({1500, 12000}, {1750, 11750});
    sheet->name = QStringLiteral("Б-XII-3");
    written.push_back(std::move(sheet));
    for (const auto& e : written)
        layer->add(*e);
    layer->save();
    EXPECT_FALSE(layer->isModified());

    const auto reopened = FileLayer::open(base(QStringLiteral("ALL")));
    ASSERT_EQ(reopened->recordCount(), int(written.size()));
    // Record numbers start at 1 and the vector at 0, hence the n - 1 below.
    for (int n = 1; n <= reopened->recordCount(); ++n) {
        SCOPED_TRACE(n);
        const std::unique_ptr<Entity> e = reopened->loadEntity(n);
        ASSERT_TRUE(e);
        EXPECT_TRUE(sameEntity(*e, *written[std::size_t(n - 1)]));
        EXPECT_EQ(reopened->recordExtent(n), written[std::size_t(n - 1)]->extent());
    }
    EXPECT_TRUE(dynamic_cast<NamedPolygon*>(reopened->loadEntity(int(written.size()) - 1).get()));
    EXPECT_TRUE(dynamic_cast<NamedRectangle*>(reopened->loadEntity(int(written.size())).get()));
}

TEST_F(FileLayerTest, RecordNumbersSurviveDeleteAndReopenUntilPack)
{
    auto layer = FileLayer::create(base(QStringLiteral("WARDS")));
    for (int i = 1; i <= 6; ++i)
        layer->add(lotPolygon(i * 10, 0, 5, i * 100));
    // Removing only marks a record: the count stays 6, four are live, and the lot with id 600 is
    // still record 6. Only pack() closes the gaps, moving records 1, 3, 4 and 6 to 1 to 4 in the
    // same order.
    layer->remove(2);
    layer->remove(5);
    layer->save();

    auto reopened = FileLayer::open(base(QStringLiteral("WARDS")));
    EXPECT_EQ(reopened->recordCount(), 6);
    EXPECT_EQ(reopened->liveCount(), 4);
    EXPECT_TRUE(reopened->isDeleted(2));
    EXPECT_TRUE(reopened->isDeleted(5));
    EXPECT_EQ(reopened->entityAt(6)->id(), 600);
    EXPECT_EQ(reopened->findById(400), 4);

    reopened->pack();
    reopened->save();
    const auto packed = FileLayer::open(base(QStringLiteral("WARDS")));
    ASSERT_EQ(packed->recordCount(), 4);
    const std::int32_t ids[] = {100, 300, 400, 600};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(packed->entityAt(n)->id(), ids[n - 1]);
}

TEST_F(FileLayerTest, ReadsCompletelySoDeletedFilesDoNotMatter)
{
    auto layer = FileLayer::create(base(QStringLiteral("LOTS")));
    layer->add(lotPolygon(0, 0, 1, 1));
    layer->save();
    auto reopened = FileLayer::open(base(QStringLiteral("LOTS")));
    // With all six files gone, the loaded layer must hold everything in memory. The save then has
    // to create the files again with the old record as well as the new one.
    for (const QString& ext : FileLayer::extensions())
        QFile::remove(base(QStringLiteral("LOTS.") + ext));
    EXPECT_EQ(reopened->loadEntity(1)->id(), 1);
    reopened->add(lotPolygon(5, 5, 1, 2));
    reopened->save();
    EXPECT_EQ(FileLayer::open(base(QStringLiteral("LOTS")))->recordCount(), 2);
}

TEST_F(FileLayerTest, IndexAndSideFilesMayBeMissingEmptyOrWrong)
{
    auto layer = FileLayer::create(base(QStringLiteral("L")));
    for (int i = 0; i < 3; ++i)
        layer->add(lotPolygon(i, i, 1, i));
    layer->save();
    const QByteArray goodIndex = readFile(base(QStringLiteral("L.EZX")));
    struct Case {
        const char* name;
        QByteArray ezx;
        bool removeSideFiles;
    };
    // The data file decides the result whatever the index says: lots of size 1 at 0, 1 and 2 give
    // an extent from 0 to 3. The garbage bytes need an explicit length because the text would
    // otherwise end at its first zero byte. The case that deletes the side files comes last, since
    // nothing restores them.
    const Case cases[] = {
        {"good index", goodIndex, false},
        {"empty index", QByteArray(), false},
        {"garbage index", QByteArray("KVEZX1\0\0\x05\0\0\0garbage", 19), false},
        {"index of another layer", goodIndex.left(goodIndex.size() - 49 * 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(base(QStringLiteral("L.EZX")), c.ezx);
        if (c.removeSideFiles)
            for (const char* ext : {"EPJ", "DBF", "RTC", "RTX"})
                QFile::remove(base(QStringLiteral("L.") + QLatin1String(ext)));
        const auto reopened = FileLayer::open(base(QStringLiteral("L")));
        ASSERT_EQ(reopened->recordCount(), 3);
        EXPECT_EQ(reopened->extent(), Box(0, 0, 3, 3));
    }
}

TEST_F(FileLayerTest, DamagedDataFileIsRefusedWithItsName)
{
    auto layer = FileLayer::create(base(QStringLiteral("D")));
    layer->add(lotPolygon(0, 0, 1, 1));
    layer->save();
    const QByteArray good = readFile(base(QStringLiteral("D.EZD")));
    struct Case {
        const char* name;
        QByteArray ezd;
    };
    // Each case is damaged in one way only. The two-byte file must be refused even though a file
    // of zero bytes counts as a new layer.
    const Case cases[] = {
        {"wrong magic", QByteArray("NOTEZD\0\0", 8) + good.mid(8)},
        {"truncated record", good.left(good.size() - 3)},
        {"truncated header", good.left(12)},
        {"short file", QByteArray("KV")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(base(QStringLiteral("D.EZD")), c.ezd);
        try {
            FileLayer::open(base(QStringLiteral("D")));
            // Without this an open() that succeeds would let the case pass unnoticed.
            ADD_FAILURE() << "opened";
        } catch (const LayerError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("D.EZD"))) << e.what();
        }
    }
    // Unlike the index and the side files, the data file is required.
    QFile::remove(base(QStringLiteral("D.EZD")));
    EXPECT_THROW(FileLayer::open(base(QStringLiteral("D"))), LayerError);
}

TEST_F(FileLayerTest, UndecodableRecordsKeepTheirNumberAndBytes)
{
    auto layer = FileLayer::create(base(QStringLiteral("U")));
    for (int i = 1; i <= 3; ++i)
        layer->add(lotPolygon(i, 0, 1, i));
    layer->save();
    auto records = layerfiles::readEzd(readFile(base(QStringLiteral("U.EZD"))), QStringLiteral("U.EZD"));
    // The vector counts from 0, so records[1] is record 2 and records[2] is record 3.
    records[1].kind = 9;                                   // a reserved kind
    records[2].bytes = records[2].bytes.left(20);          // a cut stream
    records[1].extent = Box(2, 0, 3, 1);                  // what the index says of record 2
    std::vector<std::int64_t> offsets;
    // writeEzd() fills in where each record landed, and writeEzx() needs those offsets for an
    // index that matches the damaged file. Record 2 cannot be decoded, so the index is where its
    // extent comes from.
    const QByteArray damaged = layerfiles::writeEzd(records, &offsets);
    writeFile(base(QStringLiteral("U.EZD")), damaged);
    writeFile(base(QStringLiteral("U.EZX")), layerfiles::writeEzx(records, offsets));

    auto reopened = FileLayer::open(base(QStringLiteral("U")));
    ASSERT_EQ(reopened->recordCount(), 3);
    // Records that cannot be decoded still count as live. Only loading them yields null.
    EXPECT_EQ(reopened->liveCount(), 3);
    EXPECT_TRUE(reopened->loadEntity(1));
    EXPECT_FALSE(reopened->loadEntity(2));
    EXPECT_FALSE(reopened->loadEntity(3));
    EXPECT_EQ(reopened->recordKind(2), 9);
    EXPECT_EQ(reopened->recordExtent(2), Box(2, 0, 3, 1));   // from the index file
    // The added lot makes the save write a file of four records, in which the unreadable ones must
    // reappear byte for byte.
    reopened->add(lotPolygon(9, 9, 1, 4));
    reopened->save();
    const auto again = layerfiles::readEzd(readFile(base(QStringLiteral("U.EZD"))), QStringLiteral("U.EZD"));
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1].kind, 9);
    EXPECT_EQ(again[1].bytes, records[1].bytes);
    EXPECT_EQ(again[2].bytes, records[2].bytes);
}

TEST_F(FileLayerTest, UndecodableBytesFollowTheirRecordThroughPackUntilReplaced)
{
    auto layer = FileLayer::create(base(QStringLiteral("P")));
    for (int i = 1; i <= 5; ++i)
        layer->add(lotPolygon(i, 0, 1, i));
    layer->save();
    auto records = layerfiles::readEzd(readFile(base(QStringLiteral("P.EZD"))), QStringLiteral("P.EZD"));
    // Cuts records 2, 3 and 5 to 11, 12 and 14 bytes. The different lengths reveal bytes that end
    // up with the wrong record.
    for (int i : {1, 2, 4})
        records[std::size_t(i)].bytes = records[std::size_t(i)].bytes.left(10 + i);
    writeFile(base(QStringLiteral("P.EZD")), layerfiles::writeEzd(records));
    QFile::remove(base(QStringLiteral("P.EZX")));

    auto reopened = FileLayer::open(base(QStringLiteral("P")));
    reopened->remove(1);
    reopened->remove(3);   // undecodable, dropped by the pack
    // The new entity must displace the cut bytes kept for record 5. After the pack, records 2, 4
    // and 5 are numbered 1, 2 and 3: one undecodable, one untouched and one replaced.
    reopened->replace(5, lotPolygon(50, 0, 1, 55));
    reopened->pack();
    ASSERT_EQ(reopened->recordCount(), 3);
    reopened->save();
    const auto again = layerfiles::readEzd(readFile(base(QStringLiteral("P.EZD"))), QStringLiteral("P.EZD"));
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].bytes, records[1].bytes);
    EXPECT_EQ(again[1].bytes, records[3].bytes);
    EXPECT_EQ(again[2].bytes, saveEntity(lotPolygon(50, 0, 1, 55)));
}

TEST_F(FileLayerTest, DbfIsADBaseTableOfRecordNumbers)
{
    auto layer = FileLayer::create(base(QStringLiteral("T")));
    for (int i = 1; i <= 3; ++i)
        layer->add(lotPolygon(i, 0, 1, i));
    layer->remove(2);
    layer->save();
    const QByteArray dbf = readFile(base(QStringLiteral("T.DBF")));
    auto u32 = [&](int at) { std::uint32_t v; std::memcpy(&v, dbf.constData() + at, 4); return v; };
    auto u16 = [&](int at) { std::uint16_t v; std::memcpy(&v, dbf.constData() + at, 2); return v; };
    // A dBase header takes 32 bytes, its single field descriptor 32 and the terminator 1, which
    // makes 65. A row is a deletion flag plus 10 digits, and one end mark closes the file. The
    // size is asserted first because the checks below read at fixed offsets.
    ASSERT_EQ(dbf.size(), 65 + 3 * 11 + 1);
    EXPECT_EQ(quint8(dbf[0]), 0x03);
    EXPECT_EQ(u32(4), 3u);
    EXPECT_EQ(u16(8), 65);
    EXPECT_EQ(u16(10), 11);
    EXPECT_EQ(dbf.mid(32, 4), QByteArray("UID\0", 4));
    EXPECT_EQ(dbf[43], 'N');
    EXPECT_EQ(quint8(dbf[48]), 10);
    EXPECT_EQ(quint8(dbf[64]), 0x0D);
    EXPECT_EQ(dbf.mid(65, 11), QByteArray("          1"));
    // Row 2 starts at 65 + 11 = 76. The removed record keeps its row, flagged with an asterisk, so
    // row numbers and record numbers agree.
    EXPECT_EQ(dbf.mid(76, 11), QByteArray("*         2"));
    EXPECT_EQ(quint8(dbf.back()), 0x1A);
    const QByteArray epj = readFile(base(QStringLiteral("T.EPJ")));
    EXPECT_EQ(epj, QByteArray("name=T\nversion=1\nunits=Meter\nvisible=1\n"));
}
