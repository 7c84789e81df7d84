// Fetching 400,000 rows of (ID, X, Y): through db::Query (cursor and fields, and the fetched
// rows read directly) against a bare loop over the engine's interface into arrays.
#include "bench/BenchMain.h"
#include "kit/db/Client.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Times three ways of reading the same rows into a Points. Fixture builds a temporary Firebird
// database once and shares its connection. timeLoads gives each pass a new transaction and an
// empty Points, hands both to the load under test, then commits and checks the row count. The
// loads differ only in how they fetch, so their rows/s figures can be compared directly.
constexpr int kRows = 400000;
const char* const kSelect = "SELECT ID, X, Y FROM PTS";

struct Points {
    std::vector<int> ids;
    std::vector<double> xs;
    std::vector<double> ys;
    void reserve(size_t n)
    {
        ids.reserve(n);
        xs.reserve(n);
        ys.reserve(n);
    }
};

// One database with the rows, made once for the run.
class Fixture {
public:
    // The function-local static is built on the first call. timeLoads calls this before its timing
    // loop, so creating and filling the database is not measured.
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }
    db::Database& database() { return *m_database; }

private:
    Fixture()
    {
        const QString path = m_dir.filePath(QStringLiteral("bench.db"));
        db::Database::CreateOptions options;
        // Lets the engine leave page writes to the operating system's cache. That makes filling
        // the table quicker, and the database lives only as long as the temporary folder.
        options.forcedWrites = false;
        db::Database::createDatabase(path, QStringLiteral("SYSDBA"), options);
        m_database = std::make_unique<db::Database>();
        m_database->setDatabaseName(path);
        m_database->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        m_database->connect();
        // SET TERM changes the statement terminator to ^, so the semicolons inside the block do
        // not split it. The ids run from 0 to kRows - 1; the last row, I = 399999, gets X =
        // 5400000 + 99999.75 = 5499999.75 and Y = 7300000 - 199999.5 = 7100000.5.
        m_database->executeScript(QStringLiteral(
            "CREATE TABLE PTS (ID INTEGER NOT NULL, X DOUBLE PRECISION, Y DOUBLE PRECISION);\n"
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
            "  WHILE (I < %1) DO BEGIN\n"
            "    INSERT INTO PTS (ID, X, Y) VALUES (:I, 5400000 + :I * 0.25, 7300000 - :I * 0.5);\n"
            "    I = I + 1;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n")
                                       .arg(kRows));
    }

    // Declared before m_database, so it is destroyed after it: the database object goes first,
    // then the folder with its file is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_database;
};

void reportRows(benchmark::State& state)
{
    // The library multiplies the value by the iterations and divides by the elapsed time, so the
    // value must be the rows of one pass. A pass of 0.1 s gives 4,000,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

// One pass per iteration: a read-only transaction, `load` fills the points through it, and
// the pass is checked for the full row count.
template <class Load>
void timeLoads(benchmark::State& state, Load load)
{
    db::Database& database = Fixture::instance().database();
    for (auto _ : state) {
        db::Transaction transaction(&database);
        transaction.setParams({"read", "read_committed", "rec_version", "nowait"});
        // Made anew in each pass, so allocating and freeing the arrays is part of the time of all
        // three loads alike.
        Points points;
        load(database, transaction, points);
        transaction.commit();
        if (points.ids.size() != size_t(kRows))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(points.xs.data());
    }
    reportRows(state);
}

// The bare loop: prepare, open a cursor, fetch each row into the message buffer and copy
// its three values into arrays.
void BM_BareLoop(benchmark::State& state)
{
    timeLoads(state, [](db::Database& database, db::Transaction& transaction, Points& points) {
        // The bare loop talks to the engine itself and needs a started transaction before it can
        // use the handle; the two query loads make no such call.
        transaction.start();
        db::client::Status st;
        // The zero length tells the engine that the statement text is null-terminated, and 3 is
        // the SQL dialect. Prefetching the metadata saves a further request for the output layout
        // asked for next.
        Firebird::IStatement* statement = database.attachment()->prepare(
            &st, transaction.handle(), 0, kSelect, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&st);
        // Offsets are looked up once, before the loop, because the layout of the message is the
        // same for every row.
        const unsigned offsets[3] = {meta->getOffset(&st, 0), meta->getOffset(&st, 1), meta->getOffset(&st, 2)};
        const unsigned nulls[3] = {meta->getNullOffset(&st, 0), meta->getNullOffset(&st, 1), meta->getNullOffset(&st, 2)};
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        // The statement has no parameters, hence the two null input arguments. Passing meta makes
        // the rows arrive in the layout whose offsets were just read.
        Firebird::IResultSet* cursor = statement->openCursor(&st, transaction.handle(), nullptr, nullptr, meta, 0);
        points.reserve(kRows);
        while (cursor->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            int id = 0;
            double x = 0;
            double y = 0;
            // A null indicator is a two-byte value in the message, nonzero when the column is
            // NULL. A NULL then leaves the zero set above. Values are copied with memcpy because
            // the buffer is plain bytes.
            short isNull;
            std::memcpy(&isNull, buffer.data() + nulls[0], sizeof isNull);
            if (!isNull)
                std::memcpy(&id, buffer.data() + offsets[0], sizeof id);
            std::memcpy(&isNull, buffer.data() + nulls[1], sizeof isNull);
            if (!isNull)
                std::memcpy(&x, buffer.data() + offsets[1], sizeof x);
            std::memcpy(&isNull, buffer.data() + nulls[2], sizeof isNull);
            if (!isNull)
                std::memcpy(&y, buffer.data() + offsets[2], sizeof y);
            points.ids.push_back(id);
            points.xs.push_back(x);
            points.ys.push_back(y);
        }
        // Everything taken from the engine is given back here, before timeLoads commits the
        // transaction the cursor was opened in.
        cursor->close(&st);
        meta->release();
        statement->free(&st);
    });
}

// db::Query walked with next() and read through its fields, as callers of the data set do.
void BM_QueryFields(benchmark::State& state)
{
    timeLoads(state, [](db::Database&, db::Transaction& transaction, Points& points) {
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(QString::fromLatin1(kSelect));
        query.open();
        // The three fields are fetched once and stay bound to the query's current row, so the loop
        // pays for next() and the conversions but not for a field lookup per row.
        forms::Field& id = query.field(0);
        forms::Field& x = query.field(1);
        forms::Field& y = query.field(2);
        points.reserve(size_t(query.recordCount()));
        for (; !query.eof(); query.next()) {
            points.ids.push_back(id.asInteger());
            points.xs.push_back(x.asFloat());
            points.ys.push_back(y.asFloat());
        }
        query.close();
    });
}

// db::Query opened, its fetched rows read directly (the loader's fast path).
void BM_QueryRows(benchmark::State& state)
{
    timeLoads(state, [](db::Database&, db::Transaction& transaction, Points& points) {
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(QString::fromLatin1(kSelect));
        query.open();
        // A reference into the query, so the rows are read to the end before query.close().
        const db::RowSet& rows = query.rows();
        points.reserve(size_t(rows.rowCount()));
        for (int r = 0; r < rows.rowCount(); ++r) {
            // A NULL becomes 0, as in the bare loop. Narrowing the id to int loses nothing, since
            // ids stop at 399999.
            points.ids.push_back(rows.isNull(r, 0) ? 0 : int(rows.integer(r, 0)));
            points.xs.push_back(rows.isNull(r, 1) ? 0 : rows.real(r, 1));
            points.ys.push_back(rows.isNull(r, 2) ? 0 : rows.real(r, 2));
        }
        query.close();
    });
}

BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Called before the benchmarks run, because the first of them attaches to the engine.
    bench::defaultFirebirdLock();
    return bench::runBenchmarks(argc, argv);
}
