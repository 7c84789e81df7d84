// The KvDemoTown executable: its command line, its exit codes and that a failed build leaves
// no database file behind.
#include "tests/tools/demo-town/TownDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace demotown {
namespace {

// An exit code of -1 means the tool did not end normally, which keeps a crash or a timeout apart
// from the 1 that the failure tests expect.
struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KV_DEMO_TOWN_EXE), args);
    // After two minutes the tool is killed, and the second wait lets the process really end before
    // p is destroyed. A killed process does not count as a normal exit, so the result is -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

// The ASSERT leaves this helper only, and the calling test runs on with the failure recorded.
// Closing f on return flushes the bytes, so a tool started afterwards sees the whole file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with expected contents fails
// instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(KvDemoTown, BuildsTheTownAskedFor)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kv.db"));
    const ToolRun run = runTool({QStringLiteral("--lots"), QStringLiteral("25"), QStringLiteral("--schema"),
                             QStringLiteral(KV_SCHEMA_SQL), path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    test::DatabaseReader db(path);
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM LOTS")), 25);
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM LOCAL_LAYERS")), 5);
    // Success must also leave no ".part" file beside the finished database.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(KvDemoTown, FailsWithAMessageAndLeavesNoFile)
{
    const QTemporaryDir dir;
    const QString brokenSchema = dir.filePath(QStringLiteral("broken.sql"));
    // The broken statement comes after the complete schema, so the script fails only once valid
    // statements have gone before it.
    writeFile(brokenSchema, readFile(QStringLiteral(KV_SCHEMA_SQL)) + "\nCREATE TABLE BROKEN (ID INTEGER,;\n");
    const QString badParcels = dir.filePath(QStringLiteral("parcels.csv"));
    // The second vertex has "x" where its east coordinate should be.
    writeFile(badParcels, "parcel_id;ring_index;vertex_index;x_east_m;y_north_m\nA;0;0;1;1\nA;0;1;x;2\n");
    struct Case {
        const char* what;
        QStringList args;
    };
    const QString target = dir.filePath(QStringLiteral("Kv.db"));
    const Case cases[] = {
        {"no database file named", {QStringLiteral("--lots"), QStringLiteral("5")}},
        {"lots not a number", {QStringLiteral("--lots"), QStringLiteral("many"), target}},
        {"negative lots", {QStringLiteral("--lots"), QStringLiteral("-3"), target}},
        {"unknown option", {QStringLiteral("--colour"), target}},
        {"option without value", {target, QStringLiteral("--schema")}},
        {"schema missing", {QStringLiteral("--schema"), dir.filePath(QStringLiteral("none.sql")), target}},
        {"schema failing half-way", {QStringLiteral("--lots"), QStringLiteral("5"), QStringLiteral("--schema"), brokenSchema, target}},
        {"parcels malformed", {QStringLiteral("--real"), badParcels, target}},
        {"folder missing", {QStringLiteral("--lots"), QStringLiteral("5"), dir.filePath(QStringLiteral("no/such/Kv.db"))}},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.errors.contains(QStringLiteral("KvDemoTown: "))) << c.what;
        // The folder is shared by all the cases and may hold just the two input files after each
        // run. The listing is sorted by name, so the order is fixed, and a database or a partly
        // written file under another name would show up here too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("broken.sql"), QStringLiteral("parcels.csv")}))
            << c.what;
    }
}

TEST(KvDemoTown, NeverReplacesAnExistingFile)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kv.db"));
    // The contents are no database at all, so the refusal has to come from the file being there.
    // They are compared again after the run.
    writeFile(path, "someone's data");
    const ToolRun run = runTool({QStringLiteral("--lots"), QStringLiteral("5"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(path)) << run.errors.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("someone's data"));
}

TEST(KvDemoTown, TakesItsLotsFromParcelsWhenAsked)
{
    const QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("parcels.csv"));
    // A square, a square with a square hole, a triangle.
    writeFile(csv,
              "parcel_id;ring_index;vertex_index;x_east_m;y_north_m\n"
              "P1;0;0;1000;11000\nP1;0;1;1030;11000\nP1;0;2;1030;11030\nP1;0;3;1000;11030\n"
              "P2;0;0;1100;11000\nP2;0;1;1160;11000\nP2;0;2;1160;11060\nP2;0;3;1100;11060\n"
              "P2;1;0;1120;11020\nP2;1;1;1120;11040\nP2;1;2;1140;11040\nP2;1;3;1140;11020\n"
              "P3;0;0;1200;11100\nP3;0;1;1240;11100\nP3;0;2;1220;11130\n");
    const QString path = dir.filePath(QStringLiteral("Kv.db"));
    // The folder is given here and the tool finds parcels.csv in it, while the malformed case
    // above names the file itself.
    const ToolRun run = runTool({QStringLiteral("--real"), dir.path(), path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    test::DatabaseReader db(path);
    struct Case {
        const char* sql;
        int expected;
    };
    // The points are 4 + (4 + 4) + 3 = 15. P2 is the second parcel and so lot 2: its contours
    // start at vertices 0 and 4, which gives two part rows with 4 as the largest number. Its area
    // is 60 * 60 - 20 * 20 = 3200, and its hole is the one contour marked 'N'.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM LOTS", 3},
        {"SELECT COUNT(*) FROM LOTS_POINTS", 15},
        {"SELECT COUNT(*) FROM LOTS_PARTS WHERE LOTS_ID=2", 2},
        {"SELECT MAX(NUMBER) FROM LOTS_PARTS WHERE LOTS_ID=2", 4},
        {"SELECT COUNT(*) FROM LOTS_CONTOURS WHERE POSITIVE='N'", 1},
        {"SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE LOT_ID=2 AND AREA=3200", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.count(QString::fromLatin1(c.sql)), c.expected) << c.sql;
}

} // namespace
} // namespace demotown
