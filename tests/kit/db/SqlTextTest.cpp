// Named parameters and script splitting.
#include "kit/db/SqlText.h"
#include <gtest/gtest.h>

namespace {

TEST(NamedParams, ReplacedOutsideLiteralsIdentifiersAndComments)
{
    // names holds each parameter once, in order of first appearance. placeholders has one entry
    // for each question mark in text, from left to right, and gives its index in names.
    struct Case {
        QString sql;
        QString text;
        QStringList names;
        std::vector<int> placeholders;
    };
    // In "A=:P OR B=:p OR C=:Q" the letter case is ignored: :p is the same parameter as :P and
    // keeps the first spelling. So names is P, Q and placeholders is 0, 0, 1. A doubled quote does
    // not end a literal, a q'{ literal ends only at }' so the lone quote inside is text, and a
    // colon followed by a space is left as it is.
    const Case cases[] = {
        {"SELECT * FROM T WHERE ID=:ID", "SELECT * FROM T WHERE ID=?", {"ID"}, {0}},
        {"INSERT INTO LOTS_POINTS (LOTS_ID, X) VALUES (:LOTS_ID, :X)",
         "INSERT INTO LOTS_POINTS (LOTS_ID, X) VALUES (?, ?)", {"LOTS_ID", "X"}, {0, 1}},
        {"WHERE A=:P OR B=:p OR C=:Q", "WHERE A=? OR B=? OR C=?", {"P", "Q"}, {0, 0, 1}},
        {"WHERE A=':NOT' AND B=:YES", "WHERE A=':NOT' AND B=?", {"YES"}, {0}},
        {"WHERE A='it''s :NOT' AND B=:YES", "WHERE A='it''s :NOT' AND B=?", {"YES"}, {0}},
        {"SELECT \":X\" FROM T WHERE ID=:ID", "SELECT \":X\" FROM T WHERE ID=?", {"ID"}, {0}},
        {"SELECT 1 -- :NOT\nFROM T WHERE ID=:ID", "SELECT 1 -- :NOT\nFROM T WHERE ID=?", {"ID"}, {0}},
        {"SELECT /* :NOT */ 1 FROM T WHERE ID=:ID", "SELECT /* :NOT */ 1 FROM T WHERE ID=?", {"ID"}, {0}},
        {"SELECT q'{:NOT'}' FROM T WHERE ID=:ID", "SELECT q'{:NOT'}' FROM T WHERE ID=?", {"ID"}, {0}},
        {"WHERE ID=:OLD_ID AND X=:A$1", "WHERE ID=? AND X=?", {"OLD_ID", "A$1"}, {0, 1}},
        {"WHERE NAME=:ИМЯ", "WHERE NAME=?", {"ИМЯ"}, {0}},
        {"SELECT 'a:b', 1 : 2 FROM T", "SELECT 'a:b', 1 : 2 FROM T", {}, {}},
        {"SELECT ':' FROM T WHERE 'x'=:X", "SELECT ':' FROM T WHERE 'x'=?", {"X"}, {0}},
    };
    for (const Case& c : cases) {
        const db::ParsedSql parsed = db::parseNamedParams(c.sql);
        // The cases have no titles, so the statement itself is printed to tell which one failed.
        EXPECT_EQ(parsed.text, c.text) << c.sql.toStdString();
        EXPECT_EQ(parsed.names, c.names) << c.sql.toStdString();
        // The text shows only identical question marks, so this list alone proves which name each
        // one takes its value from.
        EXPECT_EQ(parsed.placeholders, c.placeholders) << c.sql.toStdString();
    }
}

TEST(Script, SplitAtTerminatorsHonouringSetTerm)
{
    // statements holds the expected pieces without their terminators.
    struct Case {
        const char* what;
        QString script;
        QStringList statements;
    };
    // A comment before a statement stays with it, but a piece made of nothing except comments is
    // dropped. The last statement needs no terminator. SET TERM is ended by the old terminator,
    // takes effect at once and is not returned. With !! in force, "A; B!!" is therefore one
    // statement, "A; B", and the semicolon separates again after the switch back.
    const Case cases[] = {
        {"plain", "CREATE TABLE A (ID INTEGER);\nCREATE TABLE B (ID INTEGER);\n",
         {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)"}},
        {"no final terminator", "COMMIT;\nSELECT 1 FROM RDB$DATABASE", {"COMMIT", "SELECT 1 FROM RDB$DATABASE"}},
        {"terminators in literals and comments",
         "INSERT INTO A VALUES ('x;y'); /* a; b */ -- c;\nINSERT INTO \"B;\" VALUES (1);",
         {"INSERT INTO A VALUES ('x;y')", "/* a; b */ -- c;\nINSERT INTO \"B;\" VALUES (1)"}},
        {"only comments between", "A;\n/* nothing */\n-- here\n;B;", {"A", "B"}},
        {"set term",
         "SET TERM ^ ;\nCREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.ID = 1; END^\nSET TERM ; ^\nCOMMIT;",
         {"CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.ID = 1; END", "COMMIT"}},
        {"set term in lower case", "set term !! ;\nA; B!!\nset term ; !!\nC;", {"A; B", "C"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::splitScript(c.script), c.statements) << c.what;
}

TEST(Script, StatementKinds)
{
    struct Case {
        QString statement;
        db::ScriptCommand kind;
    };
    // The first word is not enough to decide: SET GENERATOR and SET STATISTICS go to the engine,
    // while SET SQL DIALECT, SET NAMES and SET AUTODDL are skipped. Likewise CREATE TABLE runs but
    // CREATE DATABASE does not. Letter case does not matter, and a leading comment is passed over
    // before the words are read.
    const Case cases[] = {
        {"CREATE TABLE A (ID INTEGER)", db::ScriptCommand::Execute},
        {"CREATE GENERATOR LOTS_GEN", db::ScriptCommand::Execute},
        {"SET GENERATOR LOTS_GEN TO 5", db::ScriptCommand::Execute},
        {"SET STATISTICS INDEX PK_A", db::ScriptCommand::Execute},
        {"commit", db::ScriptCommand::Skip},
        {"COMMIT WORK", db::ScriptCommand::Skip},
        {"SET SQL DIALECT 3", db::ScriptCommand::Skip},
        {"set names WIN1251", db::ScriptCommand::Skip},
        {"SET AUTODDL ON", db::ScriptCommand::Skip},
        {"CREATE DATABASE 'Kv.db' USER 'SYSDBA' PASSWORD 'masterkey'", db::ScriptCommand::Skip},
        {"/* head */ CONNECT 'x.db'", db::ScriptCommand::Skip},
        {"DROP DATABASE", db::ScriptCommand::Unsupported},
        {"INPUT other.sql", db::ScriptCommand::Unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::classifyScriptStatement(c.statement), c.kind) << c.statement.toStdString();
}

} // namespace
