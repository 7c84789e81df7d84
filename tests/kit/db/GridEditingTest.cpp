// Typing into a grid over a query: the table model of the form layer drives a real query, so
// a cell written starts insert or edit state (the lot card's owner dialog opens from
// afterInsert / afterEdit) and leaving the row posts through the update statements.
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/DataSetTableModel.h"
#include "tests/support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

using testsupport::TestDatabase;

// The fixture builds the chain once per test: model, data source, query, transaction, connection.
// Nothing here commits, so the tests see their own rows because each query shares m_transaction.
class GridEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // missing connection.
        ASSERT_TRUE(m_file.isValid()) << m_file.error().toStdString();
        m_database = m_file.connect();
        m_transaction = std::make_unique<db::Transaction>(m_database.get());
        db::Query setup;
        setup.setTransaction(m_transaction.get());
        for (const char* sql : {"INSERT INTO LOTS (ID) VALUES (1)", "INSERT INTO LOTS (ID) VALUES (2)"}) {
            setup.setSql(sql);
            setup.execSQL();
        }
        // The parameters carry field names: the generator fills ID, afterInsert fills LOT_ID, and
        // the grid columns supply the other two.
        m_update.insertSQL = QStringList{"INSERT INTO LOTS_OWNERS (LOT_ID, ID, NAME, DOCUMENT)",
                                         "VALUES (:LOT_ID, :ID, :NAME, :DOCUMENT)"};
        m_update.modifySQL = QStringList{"UPDATE LOTS_OWNERS SET NAME = :NAME, DOCUMENT = :DOCUMENT", "WHERE ID = :ID"};
        m_owners.setTransaction(m_transaction.get());
        m_owners.setSql(QStringList{"SELECT * FROM LOTS_OWNERS", "WHERE LOT_ID=:LOT_ID"});
        m_owners.setUpdateObject(&m_update);
        m_owners.setGeneratorField("ID", "LOTS_OWNERS_GEN");
        // The generator value is already in ID when this runs, hence the logged number. LOT_ID has
        // no grid column, so without this assignment the new row would post with no lot.
        m_owners.afterInsert = [this](forms::DataSet& ds) {
            m_events << QStringLiteral("insert %1").arg(ds.fieldByName("ID").asInteger());
            ds.fieldByName("LOT_ID").setAsInteger(m_lotId);
        };
        m_owners.afterEdit = [this](forms::DataSet& ds) {
            m_events << QStringLiteral("edit %1").arg(ds.fieldByName("ID").asInteger());
        };
        m_source.setDataSet(&m_owners);
        m_model.setDataSource(&m_source);
        // The order fixes the column numbers used in index(): 0 is NAME, 1 is DOCUMENT.
        m_model.setColumns({forms::DataColumn{"NAME", QStringLiteral("Ф.И.О."), 266},
                            forms::DataColumn{"DOCUMENT", QStringLiteral("Доверенность"), 159}});
    }

    // Keeps m_lotId equal to the SELECT's filter, so a row inserted later belongs to the lot on
    // show. The parameter has to be set before open() runs the statement.
    void openFor(int lotId)
    {
        m_lotId = lotId;
        m_owners.close();
        m_owners.paramByName("LOT_ID").setInt(lotId);
        m_owners.open();
    }

    // Reads the table through a second query, bypassing the edit buffer of m_owners, so a row
    // appears here once it is posted. Each entry is lot/ID/name.
    QStringList storedNames()
    {
        db::Query query;
        query.setTransaction(m_transaction.get());
        query.setSql("SELECT LOT_ID, ID, NAME FROM LOTS_OWNERS ORDER BY ID");
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next())
            rows << QStringLiteral("%1/%2/%3").arg(query.field(0).asInteger()).arg(query.field(1).asInteger())
                        .arg(query.field(2).asString());
        return rows;
    }

    // Members are destroyed from the bottom up: model and source go before the query they point
    // to, and the query before its transaction and connection.
    TestDatabase m_file;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Transaction> m_transaction;
    db::UpdateSql m_update;
    db::Query m_owners;
    forms::DataSource m_source;
    forms::DataSetTableModel m_model;
    QStringList m_events;
    int m_lotId = 0;
};

TEST_F(GridEditingTest, TypingIntoTheBlankRowInsertsAndLeavingItPosts)
{
    openFor(1);
    ASSERT_EQ(m_model.rowCount(), 1) << "one blank row for an empty data set";
    ASSERT_TRUE(m_model.setData(m_model.index(0, 0), QStringLiteral("Иванов И. И.")));
    EXPECT_EQ(m_owners.state(), forms::DataSetState::Insert);
    EXPECT_EQ(m_events, QStringList{"insert 1"});
    EXPECT_TRUE(storedNames().isEmpty()) << "nothing is written before the row is left";
    m_owners.checkBrowseMode(); // what leaving the row does
    // Lot 1 came from afterInsert, ID 1 from the first generator value.
    EXPECT_EQ(storedNames(), QStringList{"1/1/Иванов И. И."});
    EXPECT_EQ(m_model.data(m_model.index(0, 0)).toString(), QStringLiteral("Иванов И. И."));
}

TEST_F(GridEditingTest, TypingIntoARowEditsItAndMovingAwayPostsTheChange)
{
    openFor(2);
    for (const char* name : {"Первый", "Второй"}) {
        m_owners.append();
        m_owners.fieldByName("NAME").setAsString(QString::fromUtf8(name));
        m_owners.post();
    }
    // The two appends logged "insert 1" and "insert 2"; clearing leaves the log for the edit
    // alone.
    m_events.clear();
    ASSERT_EQ(m_model.rowCount(), 2);
    // The cursor stands on the second row after the appends, so writing to row 0 must first make
    // that row current; "edit 1" below confirms it.
    ASSERT_TRUE(m_model.setData(m_model.index(0, 1), QStringLiteral("Доверенность №7")));
    EXPECT_EQ(m_owners.state(), forms::DataSetState::Edit);
    EXPECT_EQ(m_events, QStringList{"edit 1"});
    // Model rows count from 0 and recNo from 1, so row 1 becomes record 2.
    ASSERT_TRUE(m_model.moveToRow(1));
    EXPECT_EQ(m_owners.state(), forms::DataSetState::Browse);
    EXPECT_EQ(m_owners.recNo(), 2);

    db::Query document;
    document.setTransaction(m_transaction.get());
    document.setSql("SELECT DOCUMENT FROM LOTS_OWNERS WHERE ID=1");
    document.open();
    EXPECT_EQ(document.field(0).asString(), QStringLiteral("Доверенность №7"));
    EXPECT_EQ(m_model.data(m_model.index(0, 1)).toString(), QStringLiteral("Доверенность №7"));
}

} // namespace
