// Queries on a real embedded database: texts, NULLs, blobs, generators, parameters, field
// names and types, the cursor, refresh, locate and declared fields.
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Numbers.h"
#include "tests/support/TestDatabase.h"
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

// ID is the one mandatory column of T, so a test can insert just the columns it checks. STREETS
// and VILLAGES share the names ID and NAME, which the duplicate-name tests rely on.
const QString kSchema = QStringLiteral(
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(5), FLAG CHAR(1),"
    " DATA BLOB SUB_TYPE 0, MEMO BLOB SUB_TYPE TEXT, D DATE, TS TIMESTAMP, TM TIME, AMOUNT NUMERIC(15,2),"
    " SMALL SMALLINT, BIG BIGINT, F FLOAT, X DOUBLE PRECISION, B BOOLEAN);\n"
    "CREATE GENERATOR G;\n"
    "CREATE TABLE VILLAGES (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
    "CREATE TABLE STREETS (ID INTEGER NOT NULL PRIMARY KEY, VILLAGES_ID INTEGER, NAME VARCHAR(350));\n");

// Pins the decimal separator of shown numbers for one test.
struct SeparatorGuard {
    // The override is global to the process. The destructor clears it instead of restoring an
    // earlier one, so guards must not be nested; it also runs when an ASSERT leaves the test
    // early.
    explicit SeparatorGuard(QChar c) { forms::setDecimalSeparatorOverride(c); }
    ~SeparatorGuard() { forms::setDecimalSeparatorOverride(std::nullopt); }
};

// Each test gets its own database file built from kSchema. Queries made by the helpers share one
// transaction, so a later query sees rows an earlier one wrote without a commit.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        m_database = m_file.connect();
        m_transaction = std::make_unique<db::Transaction>(m_database.get());
    }

    // Sets up a query without preparing or running it, so the caller can still bind parameters or
    // declare fields. It holds a plain pointer to the fixture's transaction and must be gone
    // before the fixture is.
    std::unique_ptr<db::Query> query(const QStringList& lines)
    {
        auto q = std::make_unique<db::Query>();
        q->setTransaction(m_transaction.get());
        q->setSql(lines);
        return q;
    }
    std::unique_ptr<db::Query> query(const QString& sql) { return query(QStringList{sql}); }
    // Literals with Cyrillic text are decoded as UTF-8 here before they reach the connection's
    // code page.
    std::unique_ptr<db::Query> query(const char* sql) { return query(QString::fromUtf8(sql)); }

    // For statements that return no rows and need no parameters; errors reach the test as
    // exceptions.
    void exec(const QString& sql)
    {
        auto q = query(sql);
        q->execSQL();
    }

    // Declared first so that it is destroyed last, after the transaction and the connection that
    // use the file.
    TestDatabase m_file{kSchema};
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Transaction> m_transaction;
};

TEST_F(QueryTest, Cp1251TextRoundTripsByteExact)
{
    const QString text = QStringLiteral("Привет мир ёЁ іІїЇєЄ №");
    auto insert = query("INSERT INTO T (ID, NAME, MEMO) VALUES (1, :NAME, :NAME)");
    insert->paramByName("NAME").setString(text);
    insert->execSQL();
    // The cast to OCTETS returns the stored bytes without any character conversion. The 22
    // characters must give 22 bytes, ending with b9 for the number sign; comparing decoded text
    // alone would miss an error made both ways.
    auto read = query("SELECT NAME, MEMO, CAST(NAME AS VARCHAR(40) CHARACTER SET OCTETS) AS RAW FROM T");
    read->open();
    EXPECT_EQ(read->fieldByName("NAME").asString(), text);
    EXPECT_EQ(read->fieldByName("MEMO").asString(), text);
    EXPECT_EQ(read->fieldByName("RAW").asBytes().toHex(),
              QByteArray("cff0e8e2e5f220ece8f020b8a820b3b2bfafbaaa20b9"));
}

TEST_F(QueryTest, TextTheCodePageCannotHoldIsRefusedBeforeSending)
{
    QStringList sent;
    // Records each statement the connection reports, to tell a refusal on the client side from an
    // error returned by the engine.
    m_database->setOnStatement([&](const QString& sql, const QList<db::StatementParam>&) { sent << sql; });
    auto insert = query("INSERT INTO T (ID, NAME) VALUES (1, :NAME)");
    insert->paramByName("NAME").setString(QStringLiteral("Участок ✓"));
    try {
        insert->execSQL();
        FAIL() << "stored a character outside code page 1251";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+2713"))) << e.what();
    }
    // Checked right after the refused insert, before the later queries can add entries to the
    // list.
    EXPECT_TRUE(sent.isEmpty());
    // The same limit holds for characters written into the SQL text itself, not just for parameter
    // values.
    EXPECT_THROW(query(QStringLiteral("SELECT * FROM T WHERE NAME='✓'"))->open(), db::Error);
    auto count = query("SELECT COUNT(*) FROM T");
    count->open();
    EXPECT_EQ(count->field(0).asInteger(), 0);
}

TEST_F(QueryTest, Utf8ConnectionTransliteratesToTheDatabaseCharset)
{
    auto utf8 = m_file.connect(QStringLiteral("UTF8"));
    db::Transaction transaction(utf8.get());
    db::Query insert;
    insert.setTransaction(&transaction);
    insert.setSql("INSERT INTO T (ID, NAME) VALUES (1, :NAME)");
    insert.paramByName("NAME").setString(QStringLiteral("Улица Ленина ё"));
    insert.execSQL();
    insert.paramByName("NAME").setString(QStringLiteral("✓"));
    EXPECT_THROW(insert.execSQL(), db::Error) << "the engine cannot store it in WIN1251";
    // The reader below uses another connection, which cannot see the row until it is committed.
    // The failed second insert does not undo the first.
    transaction.commit();

    auto read = query("SELECT NAME FROM T");
    read->open();
    EXPECT_EQ(read->fieldByName("NAME").asString(), QStringLiteral("Улица Ленина ё"));
}

TEST_F(QueryTest, NullAndEmptyAreDifferentStates)
{
    exec("INSERT INTO T (ID, NAME, CODE, MEMO, DATA) VALUES (1, NULL, NULL, NULL, NULL)");
    auto insert = query("INSERT INTO T (ID, NAME, CODE, MEMO, DATA) VALUES (2, :S, :S, :S, :B)");
    // QString("") is empty but not null, and so is QByteArray("") below. A default-constructed
    // value would not make the same point.
    insert->paramByName("S").setString(QString(""));
    insert->paramByName("B").setBytes(QByteArray(""));
    insert->execSQL();
    auto read = query("SELECT * FROM T ORDER BY ID");
    read->open();
    // Row 1 holds NULL and row 2 an empty value in each of these columns. Both give an empty
    // string, so code that cares about the difference has to ask isNull() or look at the variant.
    // CODE also shows that the blanks padding a CHAR column are not part of the text.
    for (const char* name : {"NAME", "CODE", "MEMO", "DATA"}) {
        read->first();
        EXPECT_TRUE(read->fieldByName(name).isNull()) << name;
        EXPECT_EQ(read->fieldByName(name).asString(), QString()) << name;
        EXPECT_TRUE(read->fieldByName(name).asVariant().isNull()) << name;
        read->next();
        EXPECT_FALSE(read->fieldByName(name).isNull()) << name;
        EXPECT_EQ(read->fieldByName(name).asString(), QString()) << name;
        // An empty value keeps the kind of its column: bytes for the binary blob, a string for the
        // other three.
        const forms::VarType kind = QByteArray(name) == "DATA" ? forms::VarType::Bytes : forms::VarType::String;
        EXPECT_EQ(read->fieldByName(name).asVariant().type(), kind) << name;
    }
}

TEST_F(QueryTest, BlobsRoundTripWholeAndSaveToFiles)
{
    QByteArray binary(256000, Qt::Uninitialized);
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char(QRandomGenerator::global()->bounded(256));
    const QString memo = QStringLiteral("Описание отвода\r\nвторая строка ").repeated(3000);
    auto insert = query("INSERT INTO T (ID, DATA, MEMO) VALUES (:ID, :DATA, :MEMO)");
    insert->paramByName("ID").setInt(1);
    insert->paramByName("DATA").setBytes(binary);
    insert->paramByName("MEMO").setString(memo);
    insert->execSQL();
    insert->paramByName("ID").setInt(2);
    insert->paramByName("DATA").setNull();
    insert->paramByName("MEMO").setNull();
    insert->execSQL();
    insert->paramByName("ID").setInt(3);
    insert->paramByName("DATA").setBytes(QByteArray(""));
    insert->execSQL();

    auto read = query("SELECT ID, DATA, MEMO FROM T ORDER BY ID");
    read->open();
    EXPECT_EQ(read->fieldByName("DATA").dataType(), db::FieldType::Blob);
    EXPECT_EQ(read->fieldByName("MEMO").dataType(), db::FieldType::Memo);
    EXPECT_EQ(read->fieldByName("DATA").asBytes(), binary);
    EXPECT_EQ(read->fieldByName("MEMO").asString(), memo);

    QTemporaryDir dir;
    struct Case {
        int id;
        qint64 size;
    };
    for (const Case c : {Case{1, binary.size()}, Case{2, 0}, Case{3, 0}}) {
        ASSERT_TRUE(read->locate("ID", {c.id}));
        const QString path = dir.filePath(QStringLiteral("layer%1.EZD").arg(c.id));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
        old.close();
        db::saveToFile(read->fieldByName("DATA"), path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), c.size) << c.id;
        if (c.id == 1) {
            EXPECT_EQ(file.readAll(), binary);
        }
    }
}

TEST_F(QueryTest, GeneratorValuesAreInt64AndSurviveRollback)
{
    // GEN_ID changes the generator as the SELECT runs, so each run of the query uses up a number.
    auto gen = query("SELECT GEN_ID(G, 1) FROM RDB$DATABASE");
    gen->open();
    EXPECT_EQ(gen->field(0).dataType(), db::FieldType::LargeInt);
    EXPECT_EQ(gen->field(0).asVariant().type(), forms::VarType::Int64);
    EXPECT_EQ(gen->field(0).asInt64(), 1);
    m_transaction->rollback();
    // Generators stand outside transaction control: the rollback does not give 1 back. Getting 2
    // also shows that open() ran the statement again instead of showing the old row.
    gen->open();
    EXPECT_EQ(gen->field(0).asInt64(), 2);
}

TEST_F(QueryTest, RepeatedParameterNamesBindOneValue)
{
    // The three spellings differ in case alone and make one parameter. The ":ID" inside the quoted
    // string is plain text and must arrive unchanged.
    auto insert = query("INSERT INTO T (ID, SMALL, BIG, NAME) VALUES (:ID, :id, :Id, ':ID -- /* text */')");
    EXPECT_EQ(insert->paramCount(), 1);
    insert->paramByName("iD").setInt(5);
    insert->execSQL();
    EXPECT_EQ(insert->rowsAffected(), 1);
    // Names after a colon inside either kind of comment are not parameters, which leaves ID as the
    // single name.
    auto read = query("SELECT ID, SMALL, BIG, NAME FROM T /* :NOT */ WHERE ID = :ID -- :ALSO_NOT\n");
    EXPECT_EQ(read->params().names(), QStringList{"ID"});
    read->paramByName("ID").setInt(5);
    read->open();
    ASSERT_EQ(read->recordCount(), 1);
    EXPECT_EQ(read->fieldByName("SMALL").asInteger(), 5);
    EXPECT_EQ(read->fieldByName("BIG").asInt64(), 5);
    EXPECT_EQ(read->fieldByName("NAME").asString(), QStringLiteral(":ID -- /* text */"));
    // NAME is a column here, not a parameter. paramByName throws for an unknown name, while
    // findParam returns null for callers that want to test first.
    EXPECT_THROW(read->paramByName("NAME"), forms::DataSetError);
    EXPECT_EQ(read->findParam("NAME"), nullptr);
}

TEST_F(QueryTest, PreparedStatementRunsAgainWithNewValues)
{
    auto insert = query(QStringList{"INSERT INTO T (ID, X, NAME)", "VALUES (:ID, :X, :NAME)"});
    insert->prepare();
    EXPECT_TRUE(insert->isPrepared());
    // The lengths go short, long, empty, short, so remains of a longer value in a reused buffer
    // would show up in the rows after it.
    const QString names[] = {"a", "длинное название", "", "b"};
    for (int i = 0; i < 4; ++i) {
        insert->paramByName("ID").setInt(i + 1);
        insert->paramByName("X").setDouble(i * 1.5);
        insert->paramByName("NAME").setString(names[i]);
        insert->execSQL();
    }
    insert->unprepare();
    EXPECT_FALSE(insert->isPrepared());
    // Runs without an explicit prepare(). It touches IDs 2 to 4, so X goes from 0, 1.5, 3, 4.5 to
    // 0, 2.5, 4, 5.5, which the last loop checks.
    auto update = query("UPDATE T SET X = X + 1 WHERE ID > :ID");
    update->paramByName("ID").setInt(1);
    update->execSQL();
    EXPECT_EQ(update->rowsAffected(), 3);
    auto read = query("SELECT NAME, X FROM T ORDER BY ID");
    read->open();
    for (int i = 0; i < 4; ++i, read->next()) {
        EXPECT_EQ(read->fieldByName("NAME").asString(), names[i]);
        EXPECT_DOUBLE_EQ(read->fieldByName("X").asFloat(), i * 1.5 + (i > 0 ? 1 : 0));
    }
}

TEST_F(QueryTest, TextParametersUpToTheDescribedLengthBind)
{
    exec("INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Ленинский')");
    // The pattern is bound against the 20-character NAME column, and that length is the limit for
    // the parameter too.
    auto find = query("SELECT ID FROM VILLAGES WHERE UPPER(NAME) LIKE :P");
    struct Case {
        QString pattern;
        int rows;
    };
    const Case cases[] = {
        {"%ЛЕНИН%", 1},
        {"%ЛЕНИН%СКИЙ%%%%%%%%%", 1}, // exactly the column's 20 characters
        {"%ЛУГ%", 0},
        {"%ЛЕНИН%", 1},               // a shorter value after a longer one
    };
    for (const Case& c : cases) {
        // The same query object serves every case; it is closed first so that open() runs with the
        // new pattern.
        find->close();
        find->paramByName("P").setString(c.pattern);
        find->open();
        EXPECT_EQ(find->recordCount(), c.rows) << c.pattern.toStdString();
    }
    find->close();
    // One percent sign more than the longest case above: 21 characters. It would match the same
    // row if it were accepted.
    find->paramByName("P").setString(QStringLiteral("%ЛЕНИН%СКИЙ%%%%%%%%%%"));
    try {
        find->open();
        FAIL() << "the engine takes no text longer than the column";
    } catch (const db::Error& e) {
        // A non-zero code shows that the text was sent and the engine refused it, unlike the code
        // page check, which stops before sending.
        EXPECT_NE(e.gdsCode(), 0) << "the engine's own error";
    }
}

TEST_F(QueryTest, DuplicateColumnNamesGetNumbers)
{
    exec("INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Посёлок')");
    exec("INSERT INTO STREETS (ID, VILLAGES_ID, NAME) VALUES (10, 1, 'Садовая')");
    // A.* already brings a NAME, so the village's name becomes NAME1.
    auto streets = query(QStringList{"SELECT A.*, B.NAME ", "FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID",
                                     "ORDER BY A.NAME"});
    streets->open();
    EXPECT_EQ(streets->fieldByName("NAME").asString(), QStringLiteral("Садовая"));
    EXPECT_EQ(streets->fieldByName("NAME1").asString(), QStringLiteral("Посёлок"));
    // Numbers skip names already taken. The second NAME becomes NAME1; the real NAME1 then
    // collides and gets its own suffix, NAME11; the last NAME finds NAME1 in use and becomes
    // NAME2.
    auto three = query("SELECT NAME, NAME, NAME1 AS NAME1, NAME FROM (SELECT NAME, NAME AS NAME1 FROM VILLAGES)");
    three->open();
    QStringList names;
    for (int i = 0; i < three->fieldCount(); ++i)
        names << three->field(i).fieldName();
    EXPECT_EQ(names, (QStringList{"NAME", "NAME1", "NAME11", "NAME2"}));
}

TEST_F(QueryTest, TypesValuesAndTexts)
{
    // The expected texts below contain a decimal comma, which would otherwise depend on the
    // machine's settings.
    SeparatorGuard comma(QLatin1Char(','));
    exec("INSERT INTO T (ID, NAME, CODE, FLAG, D, TS, TM, AMOUNT, SMALL, BIG, F, X, B) VALUES "
         "(1, 'Имя', 'ab', 'Y', '2024-03-05', '2024-03-05 13:04:05', '13:04:05', 12345.67, -3,"
         " 9000000000, 1.5, 2.25, TRUE)");
    exec("INSERT INTO T (ID, TS) VALUES (2, '2024-03-05 00:00:00')");
    auto read = query("SELECT * FROM T ORDER BY ID");
    read->open();
    // A field has two types: the column type it reports and the kind of variant it yields. They do
    // not map one to one: TM is a Time column but gives a DateTime variant, and both SMALL and ID
    // give Integer.
    struct Case {
        const char* field;
        db::FieldType type;
        forms::VarType variant;
        QString text;
    };
    const Case cases[] = {
        {"ID", db::FieldType::Integer, forms::VarType::Integer, "1"},
        {"NAME", db::FieldType::String, forms::VarType::String, "Имя"},
        {"CODE", db::FieldType::FixedChar, forms::VarType::String, "ab"},
        {"FLAG", db::FieldType::FixedChar, forms::VarType::String, "Y"},
        {"D", db::FieldType::Date, forms::VarType::Date, "05.03.2024"},
        {"TS", db::FieldType::DateTime, forms::VarType::DateTime, "05.03.2024 13:04:05"},
        {"TM", db::FieldType::Time, forms::VarType::DateTime, "13:04:05"},
        {"AMOUNT", db::FieldType::Float, forms::VarType::Float, "12345,67"},
        {"SMALL", db::FieldType::SmallInt, forms::VarType::Integer, "-3"},
        {"BIG", db::FieldType::LargeInt, forms::VarType::Int64, "9000000000"},
        {"F", db::FieldType::Float, forms::VarType::Float, "1,5"},
        {"X", db::FieldType::Float, forms::VarType::Float, "2,25"},
        {"B", db::FieldType::Boolean, forms::VarType::Boolean, "True"},
    };
    for (const Case& c : cases) {
        const forms::Field& field = read->fieldByName(c.field);
        EXPECT_EQ(field.dataType(), c.type) << c.field;
        EXPECT_EQ(field.asVariant().type(), c.variant) << c.field;
        EXPECT_EQ(field.asString(), c.text) << c.field;
    }
    // The size is the declared length, not that of the value: CODE holds "ab" and still reports 5.
    EXPECT_EQ(read->fieldByName("CODE").size(), 5);
    EXPECT_EQ(read->fieldByName("NAME").size(), 40);
    EXPECT_DOUBLE_EQ(read->fieldByName("AMOUNT").asFloat(), 12345.67);
    EXPECT_EQ(read->fieldByName("D").asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(read->fieldByName("TS").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(13, 4, 5)));
    read->next();
    EXPECT_EQ(read->fieldByName("TS").asString(), QStringLiteral("05.03.2024")) << "no time part at midnight";
    EXPECT_EQ(read->fieldByName("ID").asString(), QStringLiteral("2"));
    // As with parameters, the ByName call throws for an unknown name and the find call returns
    // null.
    EXPECT_THROW(read->fieldByName("MISSING"), forms::DataSetError);
    EXPECT_EQ(read->findField("MISSING"), nullptr);
}

TEST_F(QueryTest, VariantParametersBindByTheirKind)
{
    struct Case {
        const char* column;
        forms::Variant value;
        QString text; // as the field shows it back
    };
    SeparatorGuard comma(QLatin1Char(','));
    // The bytes are given with an explicit length because the literal starts with a zero, which
    // would otherwise end it. The last two cases, a null and an unset variant, must both be stored
    // as NULL.
    const Case cases[] = {
        {"SMALL", forms::Variant(7), "7"},
        {"BIG", forms::Variant(qint64(9000000000)), "9000000000"},
        {"X", forms::Variant(2.5), "2,5"},
        {"AMOUNT", forms::Variant(forms::Currency::fromDouble(12.34)), "12,34"},
        {"NAME", forms::Variant(QStringLiteral("Текст")), "Текст"},
        {"FLAG", forms::Variant(QChar(u'Y')), "Y"},
        {"D", forms::Variant(QDate(2020, 2, 29)), "29.02.2020"},
        {"DATA", forms::Variant::fromBytes(QByteArray("\x00\x01", 2)), QString::fromLatin1("\x00\x01", 2)},
        {"B", forms::Variant(false), "False"},
        {"NAME", forms::Variant::null(), ""},
        {"NAME", forms::Variant(), ""},
    };
    int id = 0;
    for (const Case& c : cases) {
        // A column name cannot be a parameter, so it is put into the text; the value itself is
        // bound. Each case writes a row of its own under a new ID, so NAME can appear three times.
        auto insert = query(QStringLiteral("INSERT INTO T (ID, %1) VALUES (:ID, :V)").arg(QLatin1String(c.column)));
        insert->paramByName("ID").setInt(++id);
        insert->paramByName("V").setVariant(c.value);
        insert->execSQL();
        auto read = query(QStringLiteral("SELECT %1 FROM T WHERE ID=:ID").arg(QLatin1String(c.column)));
        read->paramByName("ID").setInt(id);
        read->open();
        EXPECT_EQ(read->field(0).asString(), c.text) << c.column;
        // isClear() is true for null and for unset variants, so this one check covers both the
        // values that must be NULL and those that must not.
        EXPECT_EQ(read->field(0).isNull(), c.value.isClear()) << c.column;
    }
}

TEST_F(QueryTest, ParametersWithoutAColumnType)
{
    // Neither use of :P is compared with or stored in a column that would give it a type, and the
    // one value has to serve both places.
    auto check = query("SELECT COALESCE(:P, -1), CASE WHEN :P IS NULL THEN 'null' ELSE 'set' END FROM RDB$DATABASE");
    struct Case {
        forms::Variant value;
        QString first;
        QString second;
    };
    // NULL comes again after 5 to show that neither the value nor its type is left over from the
    // previous run.
    const Case cases[] = {
        {forms::Variant::null(), "-1", "null"},
        {forms::Variant(5), "5", "set"},
        {forms::Variant::null(), "-1", "null"},
    };
    for (const Case& c : cases) {
        check->close();
        check->paramByName("P").setVariant(c.value);
        check->open();
        EXPECT_EQ(check->field(0).asString(), c.first);
        EXPECT_EQ(check->field(1).asString(), c.second);
    }
}

TEST_F(QueryTest, DateAndTimeParametersRoundTrip)
{
    auto insert = query("INSERT INTO T (ID, D, TS, TM) VALUES (1, :D, :TS, :TM)");
    // This is the day before the engine's day zero, 17 November 1858, so the date is sent as a
    // negative day number.
    insert->paramByName("D").setDate(QDate(1858, 11, 16));
    // The 123 milliseconds must survive both binding and reading.
    insert->paramByName("TS").setDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 123)));
    insert->paramByName("TM").setTime(QTime(7, 8, 9));
    insert->execSQL();
    auto read = query("SELECT D, TS, TM FROM T WHERE D < :D");
    read->paramByName("D").setDate(QDate(1900, 1, 1));
    read->open();
    ASSERT_EQ(read->recordCount(), 1);
    EXPECT_EQ(read->fieldByName("D").asDate(), QDate(1858, 11, 16));
    EXPECT_EQ(read->fieldByName("TS").asDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 123)));
    // A time column is read through asDateTime(), and just the time part has a meaning.
    EXPECT_EQ(read->fieldByName("TM").asDateTime().time(), QTime(7, 8, 9));
}

TEST_F(QueryTest, CursorWalksAndStaysOnTheLastRow)
{
    for (int id = 1; id <= 3; ++id)
        exec(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(id));
    auto read = query("SELECT ID FROM T ORDER BY ID");
    read->open();
    struct Step {
        const char* move;
        int recNo;
        bool bof;
        bool eof;
    };
    // Reaching the last row does not set eof; one more next() does, and the cursor stays on row 3.
    // That lets a loop on !eof() visit the last row. last() sets eof at once. A record number
    // outside 1 to 3 leaves the cursor where it was.
    const Step steps[] = {
        {"open", 1, true, false},  {"next", 2, false, false}, {"next", 3, false, false},
        {"next", 3, false, true},  {"next", 3, false, true},  {"prior", 2, false, false},
        {"first", 1, true, false}, {"prior", 1, true, false}, {"last", 3, false, true},
        {"setRecNo 2", 2, false, false}, {"setRecNo 9", 2, false, false},
    };
    for (const Step& s : steps) {
        // "open" matches no branch, so the first step checks the state left by open(). For
        // setRecNo, section(' ', 1) takes the number after the blank.
        const QString move = QString::fromLatin1(s.move);
        if (move == "next")
            read->next();
        else if (move == "prior")
            read->prior();
        else if (move == "first")
            read->first();
        else if (move == "last")
            read->last();
        else if (move.startsWith("setRecNo"))
            read->setRecNo(move.section(' ', 1).toInt());
        EXPECT_EQ(read->recNo(), s.recNo) << s.move;
        EXPECT_EQ(read->bof(), s.bof) << s.move;
        EXPECT_EQ(read->eof(), s.eof) << s.move;
        // The IDs run from 1 in order, so the value proves that the row itself moved along with
        // its number.
        EXPECT_EQ(read->field(0).asInteger(), s.recNo) << s.move;
    }
    // Without rows bof and eof are both true, the record number is 0 and a field reads as NULL
    // instead of failing.
    auto empty = query("SELECT ID FROM T WHERE ID < 0");
    empty->open();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
    EXPECT_TRUE(empty->field(0).isNull());
}

TEST_F(QueryTest, OpenStartsTheTransactionAndRefreshReadsAgain)
{
    exec("INSERT INTO T (ID) VALUES (1)");
    // Ends the transaction that exec() started, so the check after open() shows that the query
    // begins a new one by itself.
    m_transaction->commit();
    auto read = query("SELECT ID FROM T ORDER BY ID");
    read->open();
    EXPECT_TRUE(m_transaction->inTransaction());
    exec("INSERT INTO T (ID) VALUES (2)");
    exec("INSERT INTO T (ID) VALUES (3)");
    // Going to the end would bring in any row still to be read, yet the count stays 1: rows added
    // after open() need a refresh.
    read->last();
    EXPECT_EQ(read->recordCount(), 1);
    read->refresh();
    EXPECT_EQ(read->recordCount(), 3);
    EXPECT_EQ(read->recNo(), 1);
    // Puts the cursor on record 3. After the delete one row is left, so refresh cannot return to 3
    // and stops at 1.
    read->last();
    exec("DELETE FROM T WHERE ID > 1");
    read->refresh();
    EXPECT_EQ(read->recordCount(), 1);
    EXPECT_EQ(read->recNo(), 1) << "clamped to the rows there are";
    read->close();
    // On a closed query refresh() acts as open().
    read->refresh();
    EXPECT_TRUE(read->isActive());
    EXPECT_EQ(read->recNo(), 1);
}

TEST_F(QueryTest, LocateAndLocateNextMoveTheCursor)
{
    // Rows 1 and 4 differ in case alone, and row 2 shares just the first letters with them, which
    // separates whole from partial matches.
    const QString names[] = {"Садовая", "садовый переулок", "Луговая", "САДОВАЯ"};
    auto insert = query("INSERT INTO STREETS (ID, NAME) VALUES (:ID, :NAME)");
    for (int i = 0; i < 4; ++i) {
        insert->paramByName("ID").setInt(i + 1);
        insert->paramByName("NAME").setString(names[i]);
        insert->execSQL();
    }
    auto streets = query("SELECT ID, NAME FROM STREETS ORDER BY ID");
    streets->open();
    struct Case {
        const char* what;
        QString key;
        forms::LocateOptions options;
        bool next;
        int id; // 0: not found
    };
    // The order matters, since locateNext goes on from the row the previous case left. Whole
    // matches without case go from row 1 to 4, skipping 2, and then fail on 4. The following
    // locate still finds row 1, because it starts from the top. With case kept, "сад" matches row
    // 2 first.
    const Case cases[] = {
        {"exact", "Луговая", {}, false, 3},
        {"exact is case-sensitive", "луговая", {}, false, 0},
        {"case-insensitive", "садовая", {true, false}, false, 1},
        {"next case-insensitive", "садовая", {true, false}, true, 4},
        {"past the last match", "садовая", {true, false}, true, 0},
        {"partial from the first row", "сад", {true, true}, false, 1},
        {"partial next", "сад", {true, true}, true, 2},
        {"partial sensitive", "сад", {false, true}, false, 2},
    };
    for (const Case& c : cases) {
        const int before = streets->recNo();
        const bool found = c.next ? streets->locateNext("NAME", {c.key}, c.options)
                                  : streets->locate("NAME", {c.key}, c.options);
        EXPECT_EQ(found, c.id != 0) << c.what;
        if (found)
            EXPECT_EQ(streets->fieldByName("ID").asInteger(), c.id) << c.what;
        else
            EXPECT_EQ(streets->recNo(), before) << c.what << ": the cursor stays";
    }
    // Several key fields are separated by semicolons, with the values in the same order; both must
    // match.
    EXPECT_TRUE(streets->locate("ID;NAME", {2, QStringLiteral("садовый переулок")}));
    EXPECT_EQ(streets->recNo(), 2);
}

TEST_F(QueryTest, DeclaredFieldsAreExactlyTheFieldsShown)
{
    exec("INSERT INTO VILLAGES (ID, NAME) VALUES (1, 'Посёлок')");
    exec("INSERT INTO STREETS (ID, VILLAGES_ID, NAME) VALUES (10, 1, 'Садовая')");
    auto streets = query(QStringList{"SELECT A.*, B.NAME ", "FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID"});
    // Declaring fields before open() replaces the automatic list. The SELECT returns ID,
    // VILLAGES_ID, NAME and NAME1, but the query shows these three in the order they are added.
    forms::Field& name = streets->addField("NAME", forms::FieldType::String, 350);
    name.setDisplayLabel(QStringLiteral("Наименование"));
    name.setDisplayWidth(60);
    name.setRequired(true);
    // The declared name has to be the numbered one that the second NAME column receives.
    streets->addField("NAME1", forms::FieldType::String, 20).setDisplayLabel(QStringLiteral("Поселок"));
    streets->addField("ID", forms::FieldType::Integer).setVisible(false);
    streets->open();
    ASSERT_EQ(streets->fieldCount(), 3);
    EXPECT_EQ(streets->field(0).fieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(streets->field(0).displayLabel(), QStringLiteral("Наименование"));
    EXPECT_EQ(streets->field(0).displayWidth(), 60);
    EXPECT_EQ(streets->field(0).asString(), QStringLiteral("Садовая"));
    EXPECT_EQ(streets->field(1).asString(), QStringLiteral("Посёлок"));
    // A hidden field still holds its value and can be read, unlike VILLAGES_ID, which was not
    // declared and cannot be found at all.
    EXPECT_FALSE(streets->field(2).visible());
    EXPECT_EQ(streets->field(2).asInteger(), 10);
    EXPECT_EQ(streets->findField("VILLAGES_ID"), nullptr);

    streets->close();
    EXPECT_EQ(streets->fieldCount(), 3) << "declared fields stay";
    // The SELECT has no such column, so the next open() must fail and name the field in its
    // message.
    streets->addField("POST_INDEX", forms::FieldType::Integer);
    try {
        streets->open();
        FAIL() << "opened without a declared field";
    } catch (const forms::DataSetError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("POST_INDEX"))) << e.what();
    }
    // The failed open() must leave the query closed, not half open with some fields bound.
    EXPECT_FALSE(streets->isActive());
}

TEST_F(QueryTest, OpenRefusesAStatementWithoutRows)
{
    auto insert = query("INSERT INTO T (ID) VALUES (1)");
    // A statement without a result set belongs to execSQL(); open() reports it as an error instead
    // of showing an empty set.
    EXPECT_THROW(insert->open(), db::Error);
    // Built by hand because the query() helper would attach a transaction, and this case needs a
    // query without one.
    auto unbound = std::make_unique<db::Query>();
    unbound->setSql("SELECT * FROM T");
    EXPECT_THROW(unbound->open(), db::Error);
}

} // namespace
