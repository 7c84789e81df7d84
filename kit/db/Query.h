#pragma once
// A statement with named parameters on a transaction. A select is fetched whole into memory
// and read as a data set of the form layer; with an update object its rows are written by
// the update statements as soon as they are posted or deleted.
#include "kit/db/Param.h"
#include "kit/db/RowSet.h"
#include "kit/db/Transaction.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/DataSet.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace db {

class Database;
class Statement;

class Query : public QObject, public forms::DataSet, private TransactionClient {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    Transaction* transaction() const { return m_transaction; }
    // Closes and unprepares the query when the transaction changes.
    void setTransaction(Transaction* transaction);
    Database* database() const;

    // The statement as lines, sent joined with "\n". Setting it closes and unprepares.
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(QStringList{text}); }
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    Params& params() { return m_params; }
    int paramCount() const { return m_params.count(); }
    // Throws forms::DataSetError for an unknown name.
    Param& paramByName(const QString& name) { return m_params.byName(name); }
    Param* findParam(const QString& name) { return m_params.find(name); }

    // Start the transaction when it is not active. Throw Error.
    void prepare();
    void unprepare();
    bool isPrepared() const;

    // Runs a statement that returns no rows (prepared once, run again with new values).
    void execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }

    // open() (of the data set) starts the transaction when needed, runs the select and
    // fetches every row. refresh() runs it again on the same transaction and stays on the
    // same row number (clamped); a closed query is opened.
    void refresh();
    // Runs the update object's refresh statement for the current row and takes its values.
    void refreshRecord();
    // Every row is fetched at open: fetching all and the row-buffer chunk size change nothing.
    void fetchAll() {}
    void setBufferChunks(int) {}

    // Without an update object the query is read-only.
    UpdateSql* updateObject() const { return m_updateObject; }
    void setUpdateObject(UpdateSql* updateObject) { m_updateObject = updateObject; }

    // The field takes GEN_ID(generator, increment) read on the query's transaction when a
    // row is inserted or appended, before afterInsert. An empty field name removes it.
    void setGeneratorField(const QString& fieldName, const QString& generator, int increment = 1);

    // The fetched rows (tests, fast readers).
    const RowSet& rows() const { return m_rows; }

    forms::Variant readFieldAt(int recNo, const forms::Field& field) override;
    bool bookmarkValid(const QByteArray& bookmark) const override;

protected:
    void internalOpen() override;
    void internalClose() override;
    bool isCursorOpen() const override { return m_cursorOpen; }
    void internalInitFieldDefs() override;
    int getRecordCount() const override { return m_cursorOpen ? m_rows.rowCount() : 0; }
    forms::GetResult getRecord(forms::RecordBuffer& buffer, forms::GetMode mode, bool doCheck) override;
    void internalSetRecNo(int recNo) override { m_cursor = recNo - 1; }
    void internalFirst() override { m_cursor = -1; }
    void internalLast() override { m_cursor = m_rows.rowCount(); }
    void internalSetToRecord(const forms::RecordBuffer& buffer) override { m_cursor = buffer.recNo - 1; }
    void internalInitRecord(forms::RecordBuffer& buffer) override;
    void internalInsert() override;
    void internalEdit() override;
    void internalPost() override;
    void internalCancel() override;
    void internalDelete() override;
    void internalAddRecord(bool append) override;
    void internalRefresh() override;
    forms::Variant getFieldData(const forms::Field& field) const override;
    void setFieldData(const forms::Field& field, const forms::Variant& value) override;
    bool getCanModify() const override { return m_updateObject != nullptr; }
    QByteArray getBookmarkData(const forms::RecordBuffer& buffer) const override;
    void internalGotoBookmark(const QByteArray& bookmark) override;

private:
    struct UpdateStatement;

    void transactionEnding() override;
    void databaseReleasing() override;
    void transactionDestroyed() override;

    void checkTransaction();
    // Writing needs the update object (also when the framework does not ask canModify).
    void checkUpdateObject() const;
    std::vector<const Value*> boundValues() const;
    void notifyStatement(const QString& sql, const QStringList& names, const std::vector<Value>& values) const;
    void fetch();
    int columnOf(const forms::Field& field) const { return field.fieldNo() - 1; }
    bool readingEditRow() const;
    // Prepares one of the update object's statements (once per text) and binds the values
    // of the fields: the edit row's when useEditRow, else row's; ":OLD_" names take row's.
    Statement& bindUpdate(UpdateStatement& update, const QStringList& lines, int row, bool useEditRow,
                          const char* what);
    Value columnValue(int row, int column) const;
    void storeEditRow(int row);
    // Throws for a modify or delete that changed no row when the update object requires one.
    void checkRowChanged(qint64 changed) const;
    void insertEditRowAt(int position);

    Transaction* m_transaction = nullptr;
    QStringList m_sql;
    std::vector<int> m_placeholders;
    QString m_parsedText;
    Params m_params;
    std::unique_ptr<Statement> m_statement;
    qint64 m_rowsAffected = 0;

    bool m_cursorOpen = false;
    RowSet m_rows;
    int m_cursor = -1;
    std::vector<Value> m_editRow; // one value per column while editing or inserting

    QPointer<UpdateSql> m_updateObject;
    std::unique_ptr<UpdateStatement> m_insert, m_modify, m_delete, m_refresh;
    QString m_generatorField;
    QString m_generator;
    int m_generatorIncrement = 1;
};

// Writes a field's whole value to a file (replaced when present); NULL or empty gives a
// zero-length file. A file that cannot be written throws forms::FileWriteError and keeps its
// old bytes.
void saveToFile(const forms::Field& field, const QString& path);

} // namespace db
