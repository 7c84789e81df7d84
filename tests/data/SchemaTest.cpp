// The database schema script, run by isql-fb as the scripts run it, checked on a real
// embedded database: layout, generators, identity keys, cascades, widths and Cyrillic case folding.
#include "kit/forms/core/Cp1251.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <ostream>

#ifndef KV_SCHEMA_SQL
#error "KV_SCHEMA_SQL must name resources/db/schema.sql"
#endif

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The defaults stand for a run that gave no result: exitCode stays -1 when isql-fb did not start,
// when it crashed, and when run() could not write its script. A test that expects success then
// fails on the exit code even if err is empty.
struct IsqlResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs isql-fb in the test's own FIREBIRD_LOCK (inherited from the test main). Scripts go in
// as files: isql's line editor drops the 8-bit characters of text piped to it.
IsqlResult runIsql(const QStringList& arguments)
{
    // Standard input is the null device, so an isql that asks for more input reads end of file
    // instead of hanging the test.
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("isql-fb"), arguments);
    IsqlResult result;
    // A missing program ends here with exitCode still -1 and a text in err, so the caller's
    // assertion prints the cause.
    if (!process.waitForStarted()) {
        result.err = QStringLiteral("isql-fb could not be started");
        return result;
    }
    // -1 switches off the default time limit. QProcess buffers both streams while it waits, so
    // they are read in full only after the process has ended.
    process.waitForFinished(-1);
    // exitCode() means nothing after a crash, so a crash is turned into -1 and can't be taken for
    // success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The bytes are decoded as WIN1251 because run() connects with -ch WIN1251; another connection
    // character set would need another decoder here.
    result.out = forms::fromCp1251(process.readAllStandardOutput());
    result.err = forms::fromCp1251(process.readAllStandardError());
    return result;
}

// The schema with its CREATE DATABASE line pointed at path, the way the scripts do it.
QByteArray schemaFor(const QString& path)
{
    // KV_SCHEMA_SQL expands to a string literal, the path of the script. If it can't be opened the
    // result is empty, which SetUp() checks before it starts isql.
    QFile file(QStringLiteral(KV_SCHEMA_SQL));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to one character, so reading can't fail on odd bytes. The script
    // comes out of toUtf8() below unchanged only while it is plain ASCII, which the SchemaScript
    // test demands; the inserted path may hold other characters and is written as UTF-8.
    QString text = QString::fromLatin1(file.readAll());
    // MultilineOption lets ^ match at the start of any line, so the statement need not open the
    // file. The pattern ends at the closing quote, so whatever follows the path on that line, such
    // as page size or character set, stays as the schema has it.
    static const QRegularExpression createLine(QStringLiteral("^CREATE DATABASE '[^']*'"),
                                               QRegularExpression::MultilineOption);
    // If the pattern finds nothing, the text stays as it was and no database appears at path; the
    // exists check at the end of SetUp() catches that.
    text.replace(createLine, QStringLiteral("CREATE DATABASE '%1'").arg(path));
    return text.toUtf8();
}

// Each test gets its own fixture object, and with it an empty database built from the real schema,
// so tests may use ids from 1 and count on fresh generators. The helpers stack: value() calls
// values(), and values() and exec() call run(). Every run() is a new isql process with its own
// connection, so only committed data passes from one call to the next.
class SchemaTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp() makes the framework skip the test body, so no test runs against a
    // half-built database.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_database = m_dir.filePath(QStringLiteral("Kv.db"));
        const QString script = m_dir.filePath(QStringLiteral("schema.sql"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray text = schemaFor(m_database);
        ASSERT_FALSE(text.isEmpty()) << KV_SCHEMA_SQL;
        file.write(text);
        // Closing flushes the buffered text to disk; isql, a separate process, would otherwise
        // read a short or empty script.
        file.close();
        // No database is named on the command line, since the script creates and attaches its own.
        // -bail stops at the first error with a nonzero exit code; without it isql would go on to
        // the next statement and leave a partial schema.
        const IsqlResult created = runIsql({"-q", "-bail", "-i", script});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
        // Messages on the error stream fail the setup too, even when the exit code is 0.
        ASSERT_TRUE(created.err.isEmpty()) << created.err.toStdString();
        ASSERT_TRUE(QFile::exists(m_database));
    }

    // Runs statements over a WIN1251 connection, as the program connects; stops at the first error.
    IsqlResult run(const QString& statements)
    {
        // SET LIST ON prints each column on its own line as name and value, the form values()
        // reads. The closing COMMIT makes the changes visible to the next run(). It follows
        // directly, so the caller's last statement must carry its own semicolon; after an error
        // -bail stops before the COMMIT is reached.
        const QString text = QStringLiteral("SET LIST ON;\n") + statements + QStringLiteral("\nCOMMIT;\n");
        // All runs of a test share this one file name, so the runs must follow one another, and
        // each must replace the old text completely.
        const QString script = m_dir.filePath(QStringLiteral("statements.sql"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        // The script bytes and the -ch WIN1251 option belong together: the server reads the
        // literals in the connection's character set, so a UTF-8 script would store two wrong
        // characters for each Cyrillic letter.
        file.write(forms::toCp1251(text));
        file.close();
        // The user name goes without a password, which an embedded connection does not ask for.
        // m_database comes last as the database to attach.
        return runIsql({"-q", "-bail", "-ch", "WIN1251", "-user", "SYSDBA", "-i", script, m_database});
    }

    // Runs statements that must succeed and ignores their output. ASSERT leaves only this helper,
    // not the test that called it: the test is marked as failed but goes on with its next step, so
    // later failures may just follow from the first.
    void exec(const QString& statements)
    {
        const IsqlResult result = run(statements);
        ASSERT_EQ(result.exitCode, 0) << statements.toStdString() << "\n" << result.err.toStdString();
        ASSERT_TRUE(result.err.isEmpty()) << statements.toStdString() << "\n" << result.err.toStdString();
    }

    // The values of every output column named V, in order ("<null>" for a null).
    QStringList values(const QString& statements)
    {
        const IsqlResult result = run(statements);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After an error the rows printed before it are still returned.
        EXPECT_EQ(result.exitCode, 0) << statements.toStdString() << "\n" << result.err.toStdString();
        QStringList found;
        for (const QString& line : result.out.split(QLatin1Char('\n'))) {
            // The blank in "V " keeps out columns whose names merely begin with V, such as
            // VISIBLE_NAME. In list mode isql pads the name to a fixed width, so the value starts
            // at character 32: "V", 31 blanks and "8192" give "8192". Trailing blanks and a
            // carriage return are cut, but leading blanks of a value are kept.
            if (line.startsWith(QLatin1String("V ")))
                found << line.mid(32).remove(QRegularExpression(QStringLiteral("\\s+$")));
        }
        return found;
    }

    // For statements that give exactly one row with a column V. Any other number of rows is
    // reported as a failure, and with no row at all the result is an empty string, as
    // QStringList::value() does not fail on a missing index.
    QString value(const QString& statement)
    {
        const QStringList found = values(statement);
        EXPECT_EQ(found.size(), 1) << statement.toStdString();
        return found.value(0);
    }

    // Deletes the directory with the database and the scripts when the fixture object goes, after
    // each test.
    QTemporaryDir m_dir;
    QString m_database;
};

// The catalog queries have no ORDER BY, so their row order is not defined; both sides of a
// comparison go through here. Duplicates stay, so a name listed twice still makes the lists
// differ. The list is taken by value and the caller's copy keeps its order.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The demo-folder script pipes the schema into isql, whose line editor drops 8-bit characters.
TEST(SchemaScript, IsPlainAscii)
{
    // This test reads the script directly and needs neither the fixture nor isql.
    QFile file(QStringLiteral(KV_SCHEMA_SQL));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_FALSE(text.isEmpty());
    // Where char is signed, a byte such as 0xC0 is -64 and would pass a plain comparison; the cast
    // makes it 192, which is above 0x7E and is found. Tabs and line ends lie below the limit and
    // pass, while 0x7F is refused.
    const auto nonAscii = std::find_if(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 0x7E; });
    EXPECT_EQ(nonAscii, text.end()) << "offset " << (nonAscii - text.begin());
}

// The dialect decides how the script's SQL is read: in dialect 3 double quotes enclose names, not
// strings, and DATE holds no time of day. WIN1251 is checked as the database default, the set a
// text column takes when it names none.
TEST_F(SchemaTest, CreatesADialect3Win1251DatabaseWith8KPages)
{
    EXPECT_EQ(value("SELECT MON$SQL_DIALECT AS V FROM MON$DATABASE;"), "3");
    EXPECT_EQ(value("SELECT MON$PAGE_SIZE AS V FROM MON$DATABASE;"), "8192");
    // TRIM removes the blanks that pad names in the catalog.
    EXPECT_EQ(value("SELECT TRIM(RDB$CHARACTER_SET_NAME) AS V FROM RDB$DATABASE;"), "WIN1251");
}

// Whole sorted lists are compared, so an extra table or generator fails just as a missing one
// does. When the schema gains one, its name must be added here.
TEST_F(SchemaTest, HoldsEveryTableAndGeneratorOfTheProgram)
{
    const QStringList tables = values(
        "SELECT TRIM(RDB$RELATION_NAME) AS V FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0;");
    EXPECT_EQ(sorted(tables),
              sorted({"LOTS", "LOTS_POINTS", "LOTS_PARTS", "LOTS_SEMANTIC", "LOTS_OWNERS",
                      "LOTS_CONTOURS", "CADASTRAL_BLOCKS", "CADASTRAL_BLOCK_POINTS", "LAYERS",
                      "LOCAL_LAYERS", "REGIONS", "STREETS", "VILLAGES"}));
    // The identity columns have generators of their own, but the server marks those with a nonzero
    // system flag, so the filter leaves just the ones the schema creates by name.
    const QStringList generators = values(
        "SELECT TRIM(RDB$GENERATOR_NAME) AS V FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0;");
    EXPECT_EQ(sorted(generators),
              sorted({"LOTS_GEN", "LOTS_OWNERS_GEN", "LOTS_CONTOURS_GEN", "CADASTRAL_BLOCKS_GEN"}));
}

TEST_F(SchemaTest, ColumnsHaveTheTypesAndWidthsTheProgramNeeds)
{
    // table.column type [NOT NULL]; text columns carry their character set.
    const QStringList expected = {
        "CADASTRAL_BLOCKS.ID INTEGER NOT NULL",
        "CADASTRAL_BLOCKS.NAME VARCHAR(30) WIN1251",
        "CADASTRAL_BLOCK_POINTS.BLOCK_ID INTEGER NOT NULL",
        "CADASTRAL_BLOCK_POINTS.ID INTEGER NOT NULL",
        "CADASTRAL_BLOCK_POINTS.X DOUBLE",
        "CADASTRAL_BLOCK_POINTS.Y DOUBLE",
        "LAYERS.ID INTEGER NOT NULL",
        "LAYERS.LAYER_TYPE INTEGER",
        "LAYERS.NAME VARCHAR(100) WIN1251",
        "LAYERS.VISIBLE_NAME VARCHAR(250) WIN1251",
        "LOCAL_LAYERS.DBF BLOB",
        "LOCAL_LAYERS.EPJ BLOB",
        "LOCAL_LAYERS.EZD BLOB",
        "LOCAL_LAYERS.EZX BLOB",
        "LOCAL_LAYERS.LAYERS_ID INTEGER NOT NULL",
        "LOCAL_LAYERS.RTC BLOB",
        "LOCAL_LAYERS.RTX BLOB",
        "LOTS.ID INTEGER NOT NULL",
        "LOTS_CONTOURS.ID INTEGER NOT NULL",
        "LOTS_CONTOURS.LOT_ID INTEGER NOT NULL",
        "LOTS_CONTOURS.POSITIVE CHAR(1) WIN1251 NOT NULL",
        "LOTS_OWNERS.DOCUMENT VARCHAR(250) WIN1251",
        "LOTS_OWNERS.ID INTEGER NOT NULL",
        "LOTS_OWNERS.LOT_ID INTEGER",
        "LOTS_OWNERS.NAME VARCHAR(250) WIN1251",
        "LOTS_PARTS.ID INTEGER NOT NULL IDENTITY",
        "LOTS_PARTS.LOTS_ID INTEGER NOT NULL",
        "LOTS_PARTS.NUMBER INTEGER",
        "LOTS_POINTS.ID INTEGER NOT NULL IDENTITY",
        "LOTS_POINTS.LOTS_ID INTEGER NOT NULL",
        "LOTS_POINTS.NAME INTEGER",
        "LOTS_POINTS.X DOUBLE",
        "LOTS_POINTS.Y DOUBLE",
        "LOTS_SEMANTIC.ADDRESS VARCHAR(250) WIN1251",
        "LOTS_SEMANTIC.AREA DOUBLE",
        "LOTS_SEMANTIC.CUSTOMER VARCHAR(250) WIN1251",
        "LOTS_SEMANTIC.DOCS TEXT BLOB WIN1251",
        "LOTS_SEMANTIC.EXECUTOR VARCHAR(50) WIN1251",
        "LOTS_SEMANTIC.INFO TEXT BLOB WIN1251",
        "LOTS_SEMANTIC.KADASTR_PLAN_NUMBER VARCHAR(50) WIN1251",
        "LOTS_SEMANTIC.LOT_DATE DATE",
        "LOTS_SEMANTIC.LOT_ID INTEGER NOT NULL",
        "LOTS_SEMANTIC.LOT_KADASTR_NUMBER VARCHAR(50) WIN1251",
        "LOTS_SEMANTIC.LOT_NUMBER VARCHAR(50) WIN1251",
        "LOTS_SEMANTIC.NEIGHBOURS TEXT BLOB WIN1251",
        "LOTS_SEMANTIC.NOMENCLATURE VARCHAR(1000) WIN1251",
        "LOTS_SEMANTIC.PZ TEXT BLOB WIN1251",
        "LOTS_SEMANTIC.REGION_ID INTEGER",
        "LOTS_SEMANTIC.REGION_NAME VARCHAR(100) WIN1251",
        "LOTS_SEMANTIC.TARGET TEXT BLOB WIN1251",
        "REGIONS.ID INTEGER NOT NULL",
        "REGIONS.NAME VARCHAR(100) WIN1251",
        "REGIONS.NAME_1 VARCHAR(100) WIN1251",
        "REGIONS.UID INTEGER",
        "STREETS.FEDERAL_CODE VARCHAR(15) WIN1251",
        "STREETS.ID INTEGER NOT NULL",
        "STREETS.NAME VARCHAR(350) WIN1251 NOT NULL",
        "STREETS.POST_INDEX INTEGER",
        "STREETS.REGIONS_ID INTEGER",
        "STREETS.REGISTRY_NUMBER INTEGER",
        "STREETS.STREET_MARKING_ID INTEGER",
        "STREETS.STREET_MARKING_NAME VARCHAR(10) WIN1251",
        "STREETS.UID INTEGER",
        "STREETS.VILLAGES_ID INTEGER",
        "VILLAGES.ID INTEGER NOT NULL",
        "VILLAGES.NAME VARCHAR(20) WIN1251",
    };
    // Builds one line per column in the format of the expected list. LOTS_OWNERS.NAME has type 37
    // and length 250, which gives "LOTS_OWNERS.NAME VARCHAR(250) WIN1251". In SQL, joining a NULL
    // makes the whole text NULL, hence COALESCE around the character set and the null flag, both
    // of which may be absent. A type the CASE does not know shows as "TYPE n" in the failure. NOT
    // NULL is read from the column itself, so one declared in a domain would not show.
    const QStringList actual = values(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' ||\n"
        "  CASE F.RDB$FIELD_TYPE\n"
        "    WHEN 8 THEN 'INTEGER' WHEN 27 THEN 'DOUBLE' WHEN 12 THEN 'DATE'\n"
        "    WHEN 37 THEN 'VARCHAR(' || F.RDB$CHARACTER_LENGTH || ')'\n"
        "    WHEN 14 THEN 'CHAR(' || F.RDB$CHARACTER_LENGTH || ')'\n"
        "    WHEN 261 THEN IIF(F.RDB$FIELD_SUB_TYPE = 0, 'BLOB', 'TEXT BLOB')\n"
        "    ELSE 'TYPE ' || F.RDB$FIELD_TYPE END ||\n"
        "  COALESCE(IIF(F.RDB$FIELD_TYPE IN (14, 37) OR (F.RDB$FIELD_TYPE = 261 AND F.RDB$FIELD_SUB_TYPE = 1),\n"
        "               ' ' || TRIM(CS.RDB$CHARACTER_SET_NAME), ''), '') ||\n"
        "  IIF(COALESCE(RF.RDB$NULL_FLAG, 0) = 1, ' NOT NULL', '') ||\n"
        "  IIF(RF.RDB$IDENTITY_TYPE IS NULL, '', ' IDENTITY') AS V\n"
        "FROM RDB$RELATION_FIELDS RF\n"
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME\n"
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID\n"
        "WHERE R.RDB$SYSTEM_FLAG = 0;");
    // Comparing whole lines means that a changed width, a lost NOT NULL or an added column each
    // fail, and the message shows both lists.
    EXPECT_EQ(sorted(actual), sorted(expected));
}

// Every generator gives 1, then 2: one value per call, increment 1.
TEST_F(SchemaTest, GeneratorsGiveOneValuePerCall)
{
    const char* const generators[] = {"LOTS_GEN", "LOTS_OWNERS_GEN", "LOTS_CONTOURS_GEN",
                                      "CADASTRAL_BLOCKS_GEN"};
    for (const char* name : generators) {
        // RDB$DATABASE has exactly one row, so GEN_ID is evaluated once per SELECT; over a table
        // with more rows it would advance once for each.
        const QString select = QStringLiteral("SELECT GEN_ID(%1, 1) AS V FROM RDB$DATABASE;").arg(name);
        // Both SELECTs go in one script and print one V each, in order. GEN_ID returns the value
        // after the step, so a generator that starts at 0 gives 1 first.
        EXPECT_EQ(values(select + select), QStringList({"1", "2"})) << name;
    }
}

// The statements the program sends, with their parameters written in as literals, in the order
// in which a lot, its card, a block and the reference data are written, read and deleted.
TEST_F(SchemaTest, TakesEveryStatementOfTheProgram)
{
    // user names the part of the program that sends the statement and serves only the failure
    // message; sql is written without its closing semicolon, which the loop adds.
    struct Case {
        const char* user;
        const char* sql;
    };
    // The order matters, as each statement is committed before the next runs: the LOTS row must
    // exist before its points, parts, contours, owners and card, and the deletes come after the
    // reads. The ids are the literal 1 and do not depend on what the GEN_ID calls returned. Only
    // acceptance is tested: a SELECT passes whatever rows it returns, so results have to be
    // checked in other tests.
    const Case cases[] = {
        {"reference data", "INSERT INTO REGIONS (ID, UID, NAME, NAME_1) VALUES (1, 7, 'Центральный', 'Центрального')"},
        {"reference data", "INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Заречный')"},
        {"reference data", "INSERT INTO STREETS (UID, ID, REGIONS_ID, VILLAGES_ID, STREET_MARKING_ID, STREET_MARKING_NAME, POST_INDEX, FEDERAL_CODE, REGISTRY_NUMBER, NAME) VALUES (3, 1, 1, NULL, 2, 'ул.', 123456, '123456789012345', 17, 'Ленина')"},
        {"reference data", "INSERT INTO LAYERS (ID, NAME, VISIBLE_NAME, LAYER_TYPE) VALUES (1, 'STREETS', 'Улицы', 1)"},
        {"reference data", "INSERT INTO LOCAL_LAYERS (LAYERS_ID, EZX, EZD, EPJ, DBF, RTC, RTX) VALUES (1, 'x', 'd', 'p', NULL, NULL, '')"},
        {"geometry storage", "SELECT GEN_ID(LOTS_GEN, 1) FROM RDB$DATABASE"},
        {"geometry storage", "SELECT COUNT(ID) FROM LOTS WHERE ID=1"},
        {"geometry storage", "INSERT INTO LOTS (ID)\nVALUES (1)"},
        {"geometry storage", "DELETE FROM LOTS_PARTS WHERE LOTS_ID=1"},
        {"geometry storage", "INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER)\nVALUES (1, 0)"},
        {"geometry storage", "DELETE FROM LOTS_POINTS WHERE LOTS_ID=1"},
        {"geometry storage", "INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME)\nVALUES (1, 5000.123456789, 7000.987654321, 1)"},
        {"geometry storage", "SELECT COUNT(*) FROM LOTS"},
        {"geometry storage", "SELECT ID FROM LOTS WHERE ID=1"},
        {"geometry storage", "SELECT ID, X, Y, NAME FROM LOTS_POINTS WHERE LOTS_ID=1 ORDER BY ID"},
        {"geometry storage", "SELECT ID, NUMBER FROM LOTS_PARTS WHERE LOTS_ID=1 ORDER BY ID"},
        {"geometry storage", "SELECT ID FROM LOTS ORDER BY 1"},
        {"geometry storage", "SELECT * FROM LOTS_PARTS ORDER BY LOTS_ID, ID"},
        {"geometry storage", "SELECT * FROM LOTS_POINTS ORDER BY LOTS_ID, ID"},
        {"lots module", "SELECT COUNT(ID) FROM LOTS WHERE ID=1"},
        {"lots module", "SELECT GEN_ID(LOTS_CONTOURS_GEN, 1) FROM RDB$DATABASE"},
        {"lots module", "INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE)\nVALUES (1, 1, 'Y')"},
        {"lot card", "SELECT * FROM LOTS_SEMANTIC\nWHERE LOT_ID=1"},
        {"lot card", "SELECT * FROM LOTS_OWNERS\nWHERE LOT_ID=1"},
        {"lot card", "SELECT * FROM REGIONS"},
        {"lot card", "SELECT * FROM LOTS_CONTOURS\nWHERE LOT_ID=1\nORDER BY ID"},
        {"lot card", "SELECT GEN_ID(LOTS_OWNERS_GEN, 1) FROM RDB$DATABASE"},
        {"lot card", "INSERT INTO LOTS_OWNERS (LOT_ID, ID, NAME, DOCUMENT)\nVALUES (1, 1, 'Иванов Иван Иванович', 'Доверенность № 5')"},
        {"lot card", "UPDATE LOTS_OWNERS SET NAME = 'Петров Пётр', DOCUMENT = '' WHERE ID = 1"},
        {"lot card", "SELECT * FROM LOTS_OWNERS\nWHERE ID=1"},
        {"lot card", "SELECT LOT_ID FROM LOTS_SEMANTIC WHERE ADDRESS='ул. Ленина, 5'"},
        {"lot card", "insert into LOTS_SEMANTIC\n(LOT_ID, ADDRESS, LOT_DATE, LOT_NUMBER, REGION_ID, REGION_NAME, AREA, EXECUTOR, NOMENCLATURE, DOCS, NEIGHBOURS, PZ, INFO, LOT_KADASTR_NUMBER, TARGET, CUSTOMER, KADASTR_PLAN_NUMBER)\nvalues\n(1, 'ул. Ленина, 5', DATE '2024-03-15', '12/24', 1, 'Центральный', 612.345, 'Сидоров С. С.', '12-34-А, 12-34-Б', 'Постановление № 1\r\nРаспоряжение № 2', 'от А до Б: земли города', 'ПЗ 1', 'Отвод участка', '66:41:0101001:17', 'для ИЖС', 'Иванов И. И.', '66:41:0101001')"},
        {"lot card", "update LOTS_SEMANTIC\nset\nADDRESS = 'ул. Ленина, 5', LOT_DATE = DATE '2024-03-16', LOT_NUMBER = '13/24', REGION_ID = NULL, REGION_NAME = 'Северный', AREA = 600.5, EXECUTOR = 'Сидоров', NOMENCLATURE = '12-34-А', DOCS = 'Акт', NEIGHBOURS = 'нет', PZ = '', INFO = 'Описание', KADASTR_PLAN_NUMBER = '66:41:0101002', LOT_KADASTR_NUMBER = '66:41:0101002:3', TARGET = 'огород', CUSTOMER = 'Петров'\nwhere\n  LOT_ID = 1"},
        {"lot card", "Select *\nfrom LOTS_SEMANTIC\nwhere\n  LOT_ID = 1"},
        {"lot card", "update LOTS_CONTOURS\nset\n  POSITIVE = 'N'\nwhere\n  ID = 1"},
        {"lot card", "SELECT * FROM LOTS_CONTOURS\nWHERE ID=1"},
        {"lot card", "SELECT ID FROM LOTS_CONTOURS WHERE LOT_ID=1 ORDER BY ID"},
        {"lots module", "SELECT ADDRESS, NOMENCLATURE, AREA, EXECUTOR, KADASTR_PLAN_NUMBER FROM LOTS_SEMANTIC WHERE LOT_ID=1"},
        {"report values", "SELECT ADDRESS, AREA, CUSTOMER, DOCS, EXECUTOR, KADASTR_PLAN_NUMBER, LOT_DATE, LOT_KADASTR_NUMBER, LOT_NUMBER, NEIGHBOURS, NOMENCLATURE, PZ, REGION_NAME, TARGET FROM LOTS_SEMANTIC WHERE LOT_ID=1"},
        {"report values", "SELECT B.NAME FROM LOTS_SEMANTIC A LEFT JOIN REGIONS B ON (A.REGION_ID=B.ID)\nWHERE A.LOT_ID=1"},
        {"report values", "SELECT B.NAME_1 FROM LOTS_SEMANTIC A LEFT JOIN REGIONS B ON (A.REGION_ID=B.ID)\nWHERE A.LOT_ID=1"},
        {"property list", "SELECT ADDRESS, AREA, EXECUTOR, LOT_DATE, LOT_NUMBER FROM LOTS_SEMANTIC WHERE LOT_ID=1"},
        {"property list", "SELECT ID, STREET_MARKING_NAME, NAME FROM STREETS WHERE UID=3"},
        {"layers module", "SELECT * FROM LAYERS ORDER BY ID"},
        {"layers module", "SELECT LAYERS_ID FROM LOCAL_LAYERS WHERE LAYERS_ID=1"},
        {"layers module", "SELECT NAME FROM REGIONS WHERE UID=7"},
        {"layers module", "SELECT STREET_MARKING_NAME, NAME FROM STREETS WHERE UID=3"},
        {"streets module", "SELECT A.*, B.NAME \nFROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID\nORDER BY A.NAME"},
        {"streets module", "SELECT A.*, B.NAME \nFROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID\nWHERE A.ID=1"},
        {"lot finder", "SELECT LOT_ID FROM LOTS_SEMANTIC\nWHERE UPPER(ADDRESS) LIKE '%ЛЕНИНА%' AND UPPER(EXECUTOR) LIKE '%СИДОР%' AND UPPER(NOMENCLATURE) LIKE '%12%А%' AND UPPER(LOT_NUMBER) LIKE '%13%' AND UPPER(DOCS) LIKE '%АКТ%' AND ((LOT_DATE>=DATE '2024-01-01') AND (LOT_DATE<=DATE '2024-12-31')) AND (AREA=600.5) AND EXISTS (SELECT 1 FROM LOTS_OWNERS O WHERE O.LOT_ID = LOTS_SEMANTIC.LOT_ID AND UPPER(O.NAME) LIKE '%ПЁТР%')"},
        {"receipts report", "SELECT NAME, DOCUMENT FROM LOTS_OWNERS WHERE LOT_ID=1"},
        {"lot card", "DELETE FROM LOTS_OWNERS\nWHERE ID=1"},
        {"lot card", "delete from LOTS_SEMANTIC\nwhere\n  LOT_ID = 1"},
        {"geometry storage", "DELETE FROM LOTS WHERE ID=1"},
        {"blocks module", "SELECT COUNT(ID) FROM CADASTRAL_BLOCKS WHERE NAME=' 66:41:0101001 '"},
        {"blocks module", "SELECT COUNT(ID) FROM CADASTRAL_BLOCKS WHERE NAME='66:41:0101001' AND ID<>1"},
        {"blocks module", "SELECT GEN_ID(CADASTRAL_BLOCKS_GEN, 1) FROM RDB$DATABASE"},
        {"blocks module", "INSERT INTO CADASTRAL_BLOCKS(ID, NAME) VALUES(1, '66:41:0101001')"},
        {"blocks module", "INSERT INTO CADASTRAL_BLOCK_POINTS(ID, BLOCK_ID, X, Y) VALUES(0, 1, 100.25, 200.75)"},
        {"blocks module", "UPDATE CADASTRAL_BLOCKS SET NAME=' 66:41:0101001 ' WHERE ID=1"},
        {"blocks module", "DELETE FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=1"},
        {"blocks module", "INSERT INTO CADASTRAL_BLOCK_POINTS(ID, BLOCK_ID, X, Y) VALUES(0, 1, 100.25, 200.75)"},
        {"blocks module", "SELECT COUNT(*) FROM CADASTRAL_BLOCKS"},
        {"blocks module", "SELECT ID, NAME FROM CADASTRAL_BLOCKS ORDER BY ID"},
        {"blocks module", "SELECT X, Y FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=1 ORDER BY ID"},
        {"blocks module", "DELETE FROM CADASTRAL_BLOCKS WHERE ID=1"},
    };
    // A failure inside exec() is reported at exec()'s own line, so the trace adds which part of
    // the program sent the statement. The loop continues after a failure, and statements that need
    // the missing row may then fail as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The source literals are UTF-8 and become QString here; run() then encodes them as
        // WIN1251.
        exec(QString::fromUtf8(c.sql) + QLatin1Char(';'));
    }
}

// The ID columns are left out of the inserts, so the identity supplies them. Reading with ORDER BY
// ID relies on these values growing, even when rows of other lots come in between and each insert
// uses a new connection.
TEST_F(SchemaTest, PointAndPartIdsAreGivenInInsertionOrder)
{
    // Lot 1 gets vertices 1..3, lot 2 its own, then lot 1 vertices 4..5: read back by ID they
    // come in the order written.
    exec("INSERT INTO LOTS (ID) VALUES (1);\nINSERT INTO LOTS (ID) VALUES (2);");
    struct Write {
        int lot;
        int name;
    };
    // Seven writes, five of them for lot 1. The two rows of lot 2 in the middle would show an
    // order that holds only for rows written in one go.
    const Write writes[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {1, 4}, {1, 5}};
    for (const Write& w : writes) {
        // Each arg() call fills the lowest marker left, in all its places: lot goes into both %1,
        // then name into both %2. The same number lands in LOTS_POINTS.NAME and LOTS_PARTS.NUMBER,
        // so both tables can be checked against 1 to 5.
        exec(QStringLiteral("INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (%1, 0.5, 1.5, %2);\n"
                            "INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (%1, %2);")
                 .arg(w.lot)
                 .arg(w.name));
    }
    struct Case {
        const char* table;
        const char* column;
    };
    const Case cases[] = {{"LOTS_POINTS", "NAME"}, {"LOTS_PARTS", "NUMBER"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(values(QStringLiteral("SELECT %1 AS V FROM %2 WHERE LOTS_ID=1 ORDER BY ID;")
                             .arg(c.column, c.table)),
                  QStringList({"1", "2", "3", "4", "5"}));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) AS V FROM %1 WHERE ID IS NULL;").arg(c.table)), "0");
        // COUNT(DISTINCT) skips nulls, so 7 means that each of the seven rows has an ID of its own
        // across both lots, not just within one lot.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT ID) AS V FROM %1;").arg(c.table)), "7");
    }
}

TEST_F(SchemaTest, DeletingAHeadRowDeletesItsRowsOnly)
{
    // Two of each head row with dependent rows; the first is deleted, the second stays whole.
    exec("INSERT INTO LOTS (ID) VALUES (1);\n"
         "INSERT INTO LOTS (ID) VALUES (2);\n"
         "INSERT INTO CADASTRAL_BLOCKS (ID, NAME) VALUES (1, 'A');\n"
         "INSERT INTO CADASTRAL_BLOCKS (ID, NAME) VALUES (2, 'B');\n"
         "INSERT INTO LAYERS (ID, NAME, VISIBLE_NAME, LAYER_TYPE) VALUES (1, 'CITYBORDER', 'Граница', 1);\n"
         "INSERT INTO LAYERS (ID, NAME, VISIBLE_NAME, LAYER_TYPE) VALUES (2, 'STREETS', 'Улицы', 1);");
    // Head rows 1 and 2 get the same set of dependent rows, so the counts after the delete differ
    // only through the delete. Owners and contours take the head's number as their own ID, while
    // the block points use 0 and 1 for both blocks: their ID is unique only within a block.
    for (int id = 1; id <= 2; ++id) {
        // One arg() call replaces every %1 in the text, in the address literal too.
        exec(QStringLiteral(
                 "INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (%1, 1, 2, 1);\n"
                 "INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (%1, 3, 4, 2);\n"
                 "INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (%1, 0);\n"
                 "INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (%1, 'ул. Мира, %1');\n"
                 "INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (%1, %1, 'Владелец');\n"
                 "INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (%1, %1, 'Y');\n"
                 "INSERT INTO CADASTRAL_BLOCK_POINTS (ID, BLOCK_ID, X, Y) VALUES (0, %1, 1, 2);\n"
                 "INSERT INTO CADASTRAL_BLOCK_POINTS (ID, BLOCK_ID, X, Y) VALUES (1, %1, 3, 4);\n"
                 "INSERT INTO LOCAL_LAYERS (LAYERS_ID, EZX) VALUES (%1, 'layer');")
                 .arg(id));
    }
    // Only head rows are deleted; the dependent rows have to go through the foreign keys' cascade.
    // Without it the DELETE itself would be refused and exec() would fail.
    exec("DELETE FROM LOTS WHERE ID=1;\n"
         "DELETE FROM CADASTRAL_BLOCKS WHERE ID=1;\n"
         "DELETE FROM LAYERS WHERE ID=1;");
    // key is the column of the dependent table that refers to its head row.
    struct Case {
        const char* table;
        const char* key;
        const char* keptRows; // rows of head row 2
    };
    // The counts follow from the inserts for id 2: two lot points, two block points and one row in
    // each other table. A new insert in the loop above changes them.
    const Case cases[] = {
        {"LOTS_POINTS", "LOTS_ID", "2"},
        {"LOTS_PARTS", "LOTS_ID", "1"},
        {"LOTS_SEMANTIC", "LOT_ID", "1"},
        {"LOTS_OWNERS", "LOT_ID", "1"},
        {"LOTS_CONTOURS", "LOT_ID", "1"},
        {"CADASTRAL_BLOCK_POINTS", "BLOCK_ID", "2"},
        {"LOCAL_LAYERS", "LAYERS_ID", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The first count shows that the cascade reached the table, the second that it took no
        // rows of the other head row.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) AS V FROM %1 WHERE %2=1;").arg(c.table, c.key)), "0");
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) AS V FROM %1 WHERE %2=2;").arg(c.table, c.key)),
                  c.keptRows);
    }
}

TEST_F(SchemaTest, RowsOfALotNeedItsHeadRow)
{
    // The database holds no rows yet, so key 9 has no head row anywhere. The other values are
    // valid, which leaves the missing head as the reason for the refusal. Blocks and layers are
    // covered as well as lots.
    const char* const orphans[] = {
        "INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (9, 1, 2, 1);",
        "INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (9, 0);",
        "INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS) VALUES (9, 'ул. Мира, 9');",
        "INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (9, 9, 'Владелец');",
        "INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (9, 9, 'Y');",
        "INSERT INTO CADASTRAL_BLOCK_POINTS (ID, BLOCK_ID, X, Y) VALUES (0, 9, 1, 2);",
        "INSERT INTO LOCAL_LAYERS (LAYERS_ID) VALUES (9);",
    };
    for (const char* sql : orphans) {
        // run() is called directly because an error is the expected result here and exec() would
        // report it as a failure.
        const IsqlResult result = run(QString::fromUtf8(sql));
        EXPECT_NE(result.exitCode, 0) << sql;
        // The exit code alone would also accept a misspelt column or table name; the message
        // proves that the foreign key refused the row.
        EXPECT_TRUE(result.err.contains(QLatin1String("FOREIGN KEY"))) << sql << "\n" << result.err.toStdString();
    }
}

// In WIN1251 the letters а to я lie 32 above their capitals, but ё (0xB8) lies 16 above Ё (0xA8)
// and і (0xB3) just 1 above І (0xB2). Folding by a fixed step would miss these, so they have cases
// of their own. The lot finder's searches compare UPPER(column) with capital patterns and depend
// on this.
TEST_F(SchemaTest, UpperFoldsCyrillicOfLiteralsAndColumns)
{
    exec("INSERT INTO LOTS (ID) VALUES (1);\n"
         "INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, EXECUTOR, NOMENCLATURE, LOT_NUMBER, DOCS) VALUES "
         "(1, 'ул. Ёлочная, 3', 'Сидоров', 'щ-1-ъ', 'заказ №7', 'Постановление главы');\n"
         "INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (1, 1, 'Пётр Иванович');");
    struct Case {
        const char* expression;
        const char* expected;
    };
    // An expression is either a plain call or a SELECT in brackets that yields one value, so each
    // fits the same outer query. The LIKE cases expect the count 1 for the single inserted row;
    // DOCS is a text blob, so folding is tested on blobs too.
    const Case cases[] = {
        {"UPPER('ёлка')", "ЁЛКА"},
        {"UPPER('абвгдеёжзийклмнопрстуфхцчшщъыьэюя')", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"UPPER('іїєґў')", "ІЇЄҐЎ"},
        {"(SELECT UPPER(ADDRESS) FROM LOTS_SEMANTIC WHERE LOT_ID=1)", "УЛ. ЁЛОЧНАЯ, 3"},
        {"(SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(ADDRESS) LIKE '%ЁЛОЧН%3%')", "1"},
        {"(SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(EXECUTOR) LIKE '%СИДОР%')", "1"},
        {"(SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(NOMENCLATURE) LIKE '%Щ%Ъ%')", "1"},
        {"(SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(LOT_NUMBER) LIKE '%ЗАКАЗ%7%')", "1"},
        {"(SELECT COUNT(*) FROM LOTS_SEMANTIC WHERE UPPER(DOCS) LIKE '%ПОСТАНОВЛЕНИЕ%ГЛАВЫ%')", "1"},
        {"(SELECT COUNT(*) FROM LOTS_OWNERS WHERE UPPER(NAME) LIKE '%ПЁТР%')", "1"},
    };
    for (const Case& c : cases) {
        // The expression must stay the only argument. Patterns such as '%ЁЛОЧН%3%' contain "%3",
        // which a further chained arg() call would take for a marker and replace.
        EXPECT_EQ(value(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE;").arg(QString::fromUtf8(c.expression))),
                  QString::fromUtf8(c.expected))
            << c.expression;
    }
}

// A text of the column's width is stored whole; one character more is refused.
TEST_F(SchemaTest, TextColumnsHoldTheirWidthAndRefuseMore)
{
    // The rows start with little more than their keys, so that the UPDATEs below have something to
    // change. STREETS.NAME is NOT NULL and needs a text from the start.
    exec("INSERT INTO LOTS (ID) VALUES (1);\n"
         "INSERT INTO LOTS_SEMANTIC (LOT_ID) VALUES (1);\n"
         "INSERT INTO CADASTRAL_BLOCKS (ID) VALUES (1);\n"
         "INSERT INTO STREETS (ID, NAME) VALUES (1, 'Мира');\n"
         "INSERT INTO VILLAGES (ID) VALUES (1);");
    // width repeats the length the schema declares and must change with it; row is the WHERE
    // condition that picks the one row to update.
    struct Case {
        const char* table;
        const char* column;
        int width;
        const char* row;
    };
    const Case cases[] = {
        {"CADASTRAL_BLOCKS", "NAME", 30, "ID=1"},
        {"LOTS_SEMANTIC", "EXECUTOR", 50, "LOT_ID=1"},
        {"LOTS_SEMANTIC", "LOT_KADASTR_NUMBER", 50, "LOT_ID=1"},
        {"STREETS", "STREET_MARKING_NAME", 10, "ID=1"},
        {"STREETS", "FEDERAL_CODE", 15, "ID=1"},
        {"STREETS", "NAME", 350, "ID=1"},
        {"VILLAGES", "NAME", 20, "ID=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.column).toStdString());
        // The letter takes two bytes in UTF-8, so a column that counted UTF-8 bytes would refuse
        // this text at half the width. For CADASTRAL_BLOCKS.NAME it is 30 letters long, and the
        // refused text has 31.
        const QString whole(c.width, QChar(0x0436)); // Cyrillic, one byte in WIN1251
        // The four values are filled in by one arg() call, so a value put in early is not searched
        // for markers again. The template itself stays unchanged and serves both updates.
        const QString update = QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %4;");
        const IsqlResult tooLong = run(update.arg(c.table, c.column, whole + QChar(0x0436), c.row));
        EXPECT_NE(tooLong.exitCode, 0);
        // The message ties the refusal to the length; a wrong table or column name would also give
        // a nonzero exit code.
        EXPECT_TRUE(tooLong.err.contains(QLatin1String("string right truncation"))) << tooLong.err.toStdString();
        exec(update.arg(c.table, c.column, whole, c.row));
        // Reading the text back shows that nothing was cut without an error and that the WHERE
        // condition did match a row; an UPDATE that changes no row succeeds as well.
        EXPECT_EQ(value(QStringLiteral("SELECT %1 AS V FROM %2 WHERE %3;").arg(c.column, c.table, c.row)), whole);
    }
}

} // namespace
