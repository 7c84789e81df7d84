#pragma once
// One prepared statement of a connection: binding of "?" values, execution, fetching all
// rows. Internal to kit/db (used by Query).
#include "kit/db/RowSet.h"
#include "kit/db/Value.h"
#include <QByteArray>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class ITransaction;
} // namespace Firebird

namespace db {

class Database;

class Statement {
public:
    explicit Statement(Database& database);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Text with "?" placeholders; throws Error with the engine's text.
    void prepare(Firebird::ITransaction* transaction, const QString& sql);
    // Frees the engine's statement; quiet.
    void release();
    bool isPrepared() const { return m_statement != nullptr; }
    bool isSelect() const;
    int inputCount() const { return int(m_described.size()); }
    // The result's columns (their names not yet made unique).
    const std::vector<Column>& columns() const { return m_columns; }

    // One value per "?", in order; blobs are written on the transaction.
    void bind(Firebird::ITransaction* transaction, const std::vector<const Value*>& values);
    // Runs a statement that returns no rows (or one row of outputs, stored into outputs
    // when given); gives the number of rows it changed.
    qint64 execute(Firebird::ITransaction* transaction, RowSet* outputs = nullptr);
    // Runs a select and fetches every row into rows (columns reset to this result's).
    void fetchAll(Firebird::ITransaction* transaction, RowSet& rows);

private:
    struct Slot {
        unsigned sqlType = 0;
        int subType = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charset = 0;
        bool operator==(const Slot&) const = default;
    };
    struct Out {
        unsigned offset;
        unsigned nullOffset;
        unsigned sqlType;
        int scale;
        unsigned length;
        bool trimBlanks;
    };

    Slot slotFor(size_t index, const Value& value, qsizetype encodedSize) const;
    void rebuildInput(const std::vector<Slot>& layout);
    void writeValue(Firebird::ITransaction* transaction, size_t index, const Value& value, const QByteArray& encoded);
    void writeBlob(Firebird::ITransaction* transaction, unsigned char* at, const QByteArray& bytes);
    void readRow(Firebird::ITransaction* transaction, RowSet& rows);

    Database& m_database;
    Firebird::IStatement* m_statement = nullptr;
    unsigned m_type = 0;
    Firebird::IMessageMetadata* m_inDescribedMeta = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr; // built for the bound values' kinds
    std::vector<Slot> m_described;
    std::vector<Slot> m_layout;
    std::vector<unsigned> m_inOffsets;
    std::vector<unsigned> m_inNullOffsets;
    QByteArray m_inBuffer;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    std::vector<Column> m_columns;
    std::vector<Out> m_out;
    QByteArray m_outBuffer;
    std::vector<char> m_blobBuffer;
};

} // namespace db
