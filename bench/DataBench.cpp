// The lots' geometry storage against bare loops over the engine's interface, in one run:
// loading 20,000 lots (about 400,000 points) into the layer "LOTS" against fetching the same
// three queries into plain arrays; the memory of the loaded layer against the raw point
// bytes; saving a lot of 1,000 points against a bare prepared-insert loop of the same rows.
#include "bench/BenchMain.h"
#include "data/uKvIB.h"
#include "kit/db/Client.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "tests/support/TestDatabase.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kLots = 20000;
constexpr int kSavedPoints = 1000;
const QString kTable = QStringLiteral("LOTS");

// The database of the run: 20,000 lots of 10..30 vertices, every tenth of two contours.
class Fixture {
public:
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }
    db::Database& database() { return *m_database; }
    qint64 points() const { return m_points; }

private:
    Fixture()
    {
        m_database = m_file.connect();
        m_database->executeScript(QStringLiteral(
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS\n"
            "  DECLARE L INTEGER = 1; DECLARE I INTEGER; DECLARE N INTEGER;\n"
            "BEGIN\n"
            "  WHILE (L <= %1) DO BEGIN\n"
            "    INSERT INTO LOTS (ID) VALUES (:L);\n"
            "    N = 10 + MOD(L * 13, 21);\n"
            "    I = 0;\n"
            "    WHILE (I < N) DO BEGIN\n"
            "      INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (:L,\n"
            "        5400000 + MOD(:L, 150) * 80 + 30.123456789 * COS(2 * PI() * :I / :N),\n"
            "        7300000 + (:L / 150) * 80 + 30.987654321 * SIN(2 * PI() * :I / :N), :I + 1);\n"
            "      I = I + 1;\n"
            "    END\n"
            "    IF (MOD(L, 10) = 0) THEN BEGIN\n"
            "      INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (:L, 0);\n"
            "      INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (:L, :N / 2);\n"
            "    END\n"
            "    L = L + 1;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n"
            "SET GENERATOR LOTS_GEN TO %1;\n")
                                       .arg(kLots));
        db::Transaction transaction(m_database.get());
        db::Query count;
        count.setTransaction(&transaction);
        count.setSql(QStringLiteral("SELECT COUNT(*) FROM LOTS_POINTS"));
        count.open();
        m_points = count.field(0).asInt64();
        count.close();
        transaction.commit();
    }

    testsupport::TestDatabase m_file;
    std::unique_ptr<db::Database> m_database;
    qint64 m_points = 0;
};

// A prepared statement of the engine's interface with its message buffers.
class BareStatement {
public:
    BareStatement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const char* sql)
        : m_transaction(transaction)
    {
        m_statement = attachment->prepare(&m_st, transaction, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_in = m_statement->getInputMetadata(&m_st);
        m_out = m_statement->getOutputMetadata(&m_st);
        m_inBuffer.assign(m_in->getMessageLength(&m_st), 0);
        m_outBuffer.assign(m_out->getMessageLength(&m_st), 0);
    }
    ~BareStatement()
    {
        m_in->release();
        m_out->release();
        m_statement->free(&m_st);
    }
    template <class T>
    void set(unsigned index, T value)
    {
        std::memset(m_inBuffer.data() + m_in->getNullOffset(&m_st, index), 0, sizeof(short));
        std::memcpy(m_inBuffer.data() + m_in->getOffset(&m_st, index), &value, sizeof value);
    }
    void execute() { m_statement->execute(&m_st, m_transaction, m_in, m_inBuffer.data(), nullptr, nullptr); }
    // Runs the select and calls row(this) for every fetched row.
    template <class Row>
    void fetchAll(Row row)
    {
        Firebird::IResultSet* cursor = m_statement->openCursor(&m_st, m_transaction, nullptr, nullptr, m_out, 0);
        const unsigned columns = m_out->getCount(&m_st);
        m_offsets.resize(columns);
        m_nulls.resize(columns);
        for (unsigned c = 0; c < columns; ++c) {
            m_offsets[c] = m_out->getOffset(&m_st, c);
            m_nulls[c] = m_out->getNullOffset(&m_st, c);
        }
        while (cursor->fetchNext(&m_st, m_outBuffer.data()) == Firebird::IStatus::RESULT_OK)
            row(*this);
        cursor->close(&m_st);
    }
    template <class T>
    T get(unsigned column) const
    {
        short isNull;
        std::memcpy(&isNull, m_outBuffer.data() + m_nulls[column], sizeof isNull);
        T value{};
        if (!isNull)
            std::memcpy(&value, m_outBuffer.data() + m_offsets[column], sizeof value);
        return value;
    }

private:
    db::client::Status m_st;
    Firebird::ITransaction* m_transaction;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_in = nullptr;
    Firebird::IMessageMetadata* m_out = nullptr;
    std::vector<unsigned char> m_inBuffer, m_outBuffer;
    std::vector<unsigned> m_offsets, m_nulls;
};

struct RawLots {
    std::vector<int> ids;
    struct Part {
        int lot, id, number;
    };
    std::vector<Part> parts;
    struct Point {
        int lot, id;
        double x, y;
        int name;
    };
    std::vector<Point> points;
};

// The three queries of the loader fetched into plain arrays.
RawLots fetchBare(db::Database& database)
{
    db::Transaction transaction(&database);
    transaction.setParams({"read", "read_committed", "rec_version", "nowait"});
    transaction.start();
    RawLots raw;
    {
        Firebird::IAttachment* attachment = database.attachment();
        BareStatement ids(attachment, transaction.handle(), "SELECT ID FROM LOTS ORDER BY 1");
        BareStatement parts(attachment, transaction.handle(), "SELECT * FROM LOTS_PARTS ORDER BY LOTS_ID, ID");
        BareStatement points(attachment, transaction.handle(), "SELECT * FROM LOTS_POINTS ORDER BY LOTS_ID, ID");
        ids.fetchAll([&](const BareStatement& s) { raw.ids.push_back(s.get<int>(0)); });
        parts.fetchAll([&](const BareStatement& s) { raw.parts.push_back({s.get<int>(0), s.get<int>(1), s.get<int>(2)}); });
        points.fetchAll([&](const BareStatement& s) {
            raw.points.push_back({s.get<int>(0), s.get<int>(1), s.get<double>(2), s.get<double>(3), s.get<int>(4)});
        });
    }
    transaction.commit();
    return raw;
}

// Bytes in use on the heap, every arena and the large blocks mapped separately included.
// Small blocks freed into the allocator's per-thread cache still count as in use, so a
// release is undercounted by at most a few tens of kilobytes.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// Each iteration fetches bare, then loads through the storage; the reported time is the
// storage's, the ratio that of the two totals.
void BM_LoadLotsLayer(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    TKvIBStorage storage;
    storage.SetDatabase(&fixture.database());
    double bare = 0, loaded = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        RawLots raw = fetchBare(fixture.database());
        bare += seconds(timer);
        benchmark::DoNotOptimize(raw.points.data());
        if (raw.points.size() != size_t(fixture.points()))
            state.SkipWithError("the bare loop missed rows");

        gis::MemoryLayer layer(kTable);
        timer.restart();
        storage.LoadLayer(kTable, layer);
        const double took = seconds(timer);
        loaded += took;
        state.SetIterationTime(took);
        if (layer.liveCount() != kLots)
            state.SkipWithError("lots missing from the layer");
    }
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = loaded / bare;
    state.counters["points"] = double(fixture.points());
}

// Heap bytes the loaded layer holds once it has answered its first query (a draw or a pick
// builds its spatial index), measured as what freeing it gives back, against 16 bytes per
// point. entities_MB is the share of the polygons themselves (copies of them: a copy holds
// exactly what the layer's own does), index_MB that of the spatial index; the rest is the
// layer's record table and its ID index.
void BM_LoadedLayerMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    TKvIBStorage storage;
    storage.SetDatabase(&fixture.database());
    double held = 0, entities = 0, index = 0;
    for (auto _ : state) {
        auto layer = std::make_unique<gis::MemoryLayer>(kTable);
        storage.LoadLayer(kTable, *layer);
        size_t before = heapInUse();
        const gis::Point centre = layer->extent().centre();
        benchmark::DoNotOptimize(layer->pick(centre, 0, true));
        index = double(heapInUse() - before);

        std::vector<std::unique_ptr<gis::Entity>> copies;
        copies.reserve(size_t(layer->recordCount()));
        before = heapInUse();
        for (int n = 1; n <= layer->recordCount(); ++n)
            copies.push_back(layer->loadEntity(n));
        entities = double(heapInUse() - before);
        copies.clear();
        copies.shrink_to_fit();

        before = heapInUse();
        layer.reset();
        held = double(before - heapInUse());
    }
    const double raw = 16.0 * double(fixture.points());
    state.counters["layer_MB"] = held / 1e6;
    state.counters["entities_MB"] = entities / 1e6;
    state.counters["index_MB"] = index / 1e6;
    state.counters["points_MB"] = raw / 1e6;
    state.counters["ratio"] = held / raw;
}

gis::Polygon savedLot()
{
    gis::Vector points;
    for (int i = 0; i < kSavedPoints; ++i)
        points.append(5500000 + 200.123456789 * std::cos(2 * M_PI * i / kSavedPoints),
                      7400000 + 150.987654321 * std::sin(2 * M_PI * i / kSavedPoints));
    return gis::Polygon(points);
}

// The bare save: the same rows through one prepared insert, in one transaction. An existing
// lot's points are deleted first, as a save of an edited lot does.
void saveBare(db::Database& database, const gis::Polygon& lot, int& id, bool rewrite)
{
    db::Transaction transaction(&database);
    transaction.setParams({"read", "write", "read_committed", "rec_version", "nowait"});
    transaction.start();
    {
        Firebird::IAttachment* attachment = database.attachment();
        if (rewrite) {
            BareStatement remove(attachment, transaction.handle(), "DELETE FROM LOTS_POINTS WHERE LOTS_ID=?");
            remove.set<int>(0, id);
            remove.execute();
        } else {
            BareStatement generator(attachment, transaction.handle(), "SELECT GEN_ID(LOTS_GEN, 1) FROM RDB$DATABASE");
            generator.fetchAll([&](const BareStatement& s) { id = int(s.get<qint64>(0)); });
            BareStatement head(attachment, transaction.handle(), "INSERT INTO LOTS (ID) VALUES (?)");
            head.set<int>(0, id);
            head.execute();
        }
        BareStatement insert(attachment, transaction.handle(), "INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (?, ?, ?, ?)");
        insert.set<int>(0, id);
        for (int i = 0; i < lot.points().count(); ++i) {
            insert.set<double>(1, lot.points()[i].x);
            insert.set<double>(2, lot.points()[i].y);
            insert.set<int>(3, i + 1);
            insert.execute();
        }
    }
    transaction.commit();
}

// state.range(0): 0 saves a new lot each time, 1 rewrites the same lot each time.
void BM_SaveLot1000(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    TKvIBStorage storage;
    storage.SetDatabase(&fixture.database());
    const bool rewrite = state.range(0) == 1;
    gis::Polygon lot = savedLot();
    int bareId = 0;
    if (rewrite) {
        storage.SaveEntity(kTable, lot);
        saveBare(fixture.database(), lot, bareId, false);
    }
    double bare = 0, saved = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        saveBare(fixture.database(), lot, bareId, rewrite);
        bare += seconds(timer);

        if (!rewrite)
            lot.setId(0);
        timer.restart();
        storage.SaveEntity(kTable, lot);
        const double took = seconds(timer);
        saved += took;
        state.SetIterationTime(took);
    }
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = saved / bare;
}

BENCHMARK(BM_LoadLotsLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_LoadedLayerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveLot1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    bench::defaultToOffscreenPlatform();
    QGuiApplication app(argc, argv);
    bench::defaultFirebirdLock();
    return bench::runBenchmarks(argc, argv);
}
