#pragma once
// A statement with named parameters on a transaction; a select is fetched whole into
// memory and read through a cursor and fields.
#include "kit/db/Param.h"
#include "kit/db/RowSet.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Variant.h"
#include <QObject>
#include <QStringList>
#include <memory>

namespace db {

class Database;
class Query;
class Statement;

// One column of an open query, read from the current row.
class Field {
public:
    Field(Query& query, int column, const QString& name, FieldType type);

    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    int index() const { return m_index; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    bool required() const { return m_required; }
    void setRequired(bool on) { m_required = on; }

    bool isNull() const;
    // NULL reads as "", 0, an invalid date, empty bytes.
    QString asString() const;
    QString displayText() const { return asString(); }
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    forms::Variant asVariant() const;
    Value value() const;
    // Writes the whole value; NULL or empty gives a zero-length file. Throws Error.
    void saveToFile(const QString& path) const;

private:
    friend class Query;
    Query& m_query;
    int m_column;
    int m_index = 0;
    QString m_name;
    FieldType m_type;
    int m_size = 0;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_required = false;
};

// A field declared before open(): the query then shows exactly the declared fields.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    QString displayLabel;
    int displayWidth = 0;
    bool visible = true;
    bool required = false;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class Query : public QObject, private TransactionClient {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    Transaction* transaction() const { return m_transaction; }
    // Closes and unprepares the query when the transaction changes.
    void setTransaction(Transaction* transaction);
    Database* database() const;

    // The statement as lines, sent joined with "\n".
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(QStringList{text}); }
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    Params& params() { return m_params; }
    int paramCount() const { return m_params.count(); }
    // Throws forms::DataSetError for an unknown name.
    Param& paramByName(const QString& name) { return m_params.byName(name); }
    Param* findParam(const QString& name) { return m_params.find(name); }

    // Starts the transaction when it is not active. Throws Error.
    void prepare();
    void unprepare();
    bool isPrepared() const;

    // Runs a statement that returns no rows (prepared once, run again with new values).
    void execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }

    // Starts the transaction when needed, runs the select and fetches every row.
    void open();
    void close();
    bool isActive() const { return m_active; }
    // Runs the select again on the same transaction and returns to the same row number.
    void refresh();

    // Cursor over the fetched rows; recNo() counts from 1 (0 when empty).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const { return m_active ? m_rows.rowCount() : 0; }
    int recNo() const { return m_recNo; }
    void setRecNo(int recNo);

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) { return *m_fields.at(size_t(index)); }
    // Throws forms::DataSetError for an unknown name; findField gives null.
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);

    // Declared (persistent) fields, used from the next open().
    void setFieldDefs(const std::vector<FieldDef>& defs) { m_fieldDefs = defs; }
    const std::vector<FieldDef>& fieldDefs() const { return m_fieldDefs; }

    // Searches from the first row (locate) or from the row after the current one
    // (locateNext); the cursor stays on the row found. fieldNames are separated by ";".
    bool locate(const QString& fieldNames, const QList<forms::Variant>& values, LocateOptions options = {});
    bool locateNext(const QString& fieldNames, const QList<forms::Variant>& values, LocateOptions options = {});

    // Internal: the fetched rows and the row the fields read (-1 when none).
    const RowSet& rows() const { return m_rows; }
    int currentRow() const { return m_active && m_recNo > 0 ? m_recNo - 1 : -1; }

private:
    void transactionEnding() override;
    void databaseReleasing() override;
    void transactionDestroyed() override;

    void checkTransaction();
    void ensurePrepared();
    std::vector<const Value*> boundValues() const;
    void notifyStatement() const;
    void buildFields();
    bool locateFrom(int startRow, const QString& fieldNames, const QList<forms::Variant>& values, LocateOptions options);

    Transaction* m_transaction = nullptr;
    QStringList m_sql;
    std::vector<int> m_placeholders;
    QString m_parsedText;
    Params m_params;
    std::unique_ptr<Statement> m_statement;
    qint64 m_rowsAffected = 0;

    bool m_active = false;
    RowSet m_rows;
    int m_recNo = 0;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<FieldDef> m_fieldDefs;
};

} // namespace db
