// Scripts run on a real database, and the program's schema through the test fixture.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "tests/kit/db/DbTestQueries.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

using dbtest::scalar;
using testsupport::TestDatabase;

TEST(ScriptRun, RunsStatementsTriggersAndSkipsToolCommands)
{
    TestDatabase file{QString()};
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    auto database = file.connect();
    // The first two statements are skipped because a database is already attached. SET TERM makes
    // ^ the terminator, so the semicolons inside the trigger body do not cut it into pieces. Both
    // inserts pass a NULL ID, which the trigger replaces with the next generator value, 1 and then
    // 2.
    database->executeScript(QStringLiteral(
        "CREATE DATABASE 'ignored.db' USER 'SYSDBA' PASSWORD 'masterkey';\n"
        "SET SQL DIALECT 3;\n"
        "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
        "CREATE GENERATOR A_GEN;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER A_BI FOR A BEFORE INSERT AS BEGIN\n"
        "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(A_GEN, 1);\n"
        "  NEW.NAME = 'Имя ' || NEW.ID;\n"
        "END^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "INSERT INTO A (ID) VALUES (NULL);\n"
        "INSERT INTO A (ID) VALUES (NULL); -- ':' and ';' in a comment\n"));
    // Two rows also show that the comment after the last terminator did not become a statement of
    // its own, despite the quoted semicolon in it.
    EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM A"), 2);
    db::Transaction transaction(database.get());
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql("SELECT NAME FROM A WHERE ID=2");
    query.open();
    // The second row got ID 2 from the generator, and the trigger joined 'Имя ' with it, so one
    // value checks the trigger, the generator and the Cyrillic literal.
    EXPECT_EQ(query.field(0).asString(), QStringLiteral("Имя 2"));
}

TEST(ScriptRun, AFailingStatementStopsTheScriptAfterTheCommittedOnes)
{
    TestDatabase file{QString()};
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    auto database = file.connect();
    try {
        // The first statement succeeds, the second fails because A exists, and the third must not
        // be reached.
        database->executeScript(QStringLiteral("CREATE TABLE A (ID INTEGER);\nCREATE TABLE A (ID INTEGER);\n"
                                               "CREATE TABLE B (ID INTEGER);"));
        FAIL() << "a table made twice";
    } catch (const db::Error& e) {
        // The message ends with a line break and the failing statement without its terminator, so
        // the user can see where the script stopped.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\nCREATE TABLE A (ID INTEGER)"))) << e.what();
        EXPECT_NE(e.gdsCode(), 0);
    }
    // Unquoted names are stored in upper case, hence 'A' and 'B'. A stays because the failure does
    // not undo the statements before it.
    EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='A'"), 1);
    EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='B'"), 0);
    // This command is refused with an error, unlike CREATE DATABASE above, which is passed over
    // silently.
    EXPECT_THROW(database->executeScript("DROP DATABASE;"), db::Error);
}

TEST(ScriptRun, FixtureMakesTheProgramSchema)
{
    TestDatabase file;
    ASSERT_TRUE(file.isValid()) << file.error().toStdString();
    auto database = file.connect();
    // Each count checks two things: a missing table raises an error, and a table with rows gives a
    // number other than 0.
    for (const char* table : {"LOTS", "LOTS_POINTS", "LOTS_PARTS", "LOTS_SEMANTIC", "LOTS_OWNERS", "LOTS_CONTOURS",
                              "CADASTRAL_BLOCKS", "CADASTRAL_BLOCK_POINTS", "LAYERS", "LOCAL_LAYERS", "REGIONS",
                              "STREETS", "VILLAGES"})
        EXPECT_EQ(scalar(*database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    // GEN_ID adds the step before it returns, so 1 means that the generator stood at 0. The call
    // also moves the generator, so a second call on the same file would give 2. RDB$DATABASE
    // serves as a table with exactly one row.
    for (const char* generator : {"LOTS_GEN", "LOTS_OWNERS_GEN", "LOTS_CONTOURS_GEN", "CADASTRAL_BLOCKS_GEN"})
        EXPECT_EQ(scalar(*database, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(generator))), 1)
            << generator;
}

} // namespace
