#pragma once
// Failures of the database layer: the engine's own texts, or plain texts of the layer.
#include "kit/forms/core/Errors.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// What kind of failure an error is, from the engine's error codes; the program turns the
// kinds it knows into its own messages.
enum class ErrorKind {
    Other,
    UpdateConflict,     // the row was changed by a concurrent transaction
    LockConflict,       // the row is locked by another transaction (no wait)
    LockTimeout,        // the lock wait ran out
    Deadlock,           // a deadlock between transactions
    ForeignKey,         // a reference to or from another table
    UniqueKey,          // a duplicate value of a unique or primary key
    StringTruncation,   // a text longer than its column
    Transliteration,    // a character the column's or the connection's code page cannot hold
    RowMissing,         // a statement that must change one row changed none
};

class Error : public forms::Error {
public:
    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0)
        : forms::Error(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
    {
        if (gdsCode)
            m_codes.push_back(gdsCode);
    }
    // The engine's status: every isc_arg_gds code in order, and the string arguments.
    Error(const QString& message, int sqlCode, std::vector<long> codes, QStringList arguments)
        : forms::Error(message), m_sqlCode(sqlCode), m_gdsCode(codes.empty() ? 0 : codes.front()),
          m_codes(std::move(codes)), m_arguments(std::move(arguments))
    {
    }
    // A failure of the layer itself of a known kind.
    Error(const QString& message, ErrorKind kind, QStringList arguments = {})
        : forms::Error(message), m_sqlCode(0), m_gdsCode(0), m_kind(kind), m_arguments(std::move(arguments))
    {
    }
    // SQLCODE of the engine's status, 0 for failures of the layer itself.
    int sqlCode() const { return m_sqlCode; }
    // First error code (isc_...) of the engine's status, 0 for failures of the layer itself.
    long gdsCode() const { return m_gdsCode; }
    const std::vector<long>& gdsCodes() const { return m_codes; }
    bool hasCode(long code) const;
    // String arguments of the status (constraint and table names, key values ...).
    const QStringList& arguments() const { return m_arguments; }
    ErrorKind kind() const;

private:
    int m_sqlCode;
    long m_gdsCode;
    ErrorKind m_kind = ErrorKind::Other;
    std::vector<long> m_codes;
    QStringList m_arguments;
};

} // namespace db
