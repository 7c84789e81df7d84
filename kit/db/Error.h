#pragma once
// Failures of the database layer: the engine's own texts, or plain texts of the layer.
#include "kit/forms/core/Errors.h"
#include <QString>

namespace db {

class Error : public forms::Error {
public:
    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0)
        : forms::Error(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
    {
    }
    // SQLCODE of the engine's status, 0 for failures of the layer itself.
    int sqlCode() const { return m_sqlCode; }
    // First error code (isc_...) of the engine's status, 0 for failures of the layer itself.
    long gdsCode() const { return m_gdsCode; }

private:
    int m_sqlCode;
    long m_gdsCode;
};

} // namespace db
