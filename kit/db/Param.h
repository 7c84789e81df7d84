#pragma once
// Named statement parameters (":NAME" in the statement text).
#include "kit/db/Value.h"
#include "kit/forms/core/Variant.h"
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

class Param {
public:
    explicit Param(const QString& name) : m_name(name) {}

    const QString& name() const { return m_name; }
    const Value& value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    void setInt(int v) { m_value = Value::fromInt(v); }
    void setInt64(qint64 v) { m_value = Value::fromInt64(v); }
    void setDouble(double v) { m_value = Value::fromDouble(v); }
    void setBool(bool v) { m_value = Value::fromBool(v); }
    // Encoded with the connection's character set when the statement runs.
    void setString(const QString& v) { m_value = Value::fromString(v); }
    void setDate(QDate v) { m_value = Value::fromDate(v); }
    void setTime(QTime v) { m_value = Value::fromTime(v); }
    void setDateTime(const QDateTime& v) { m_value = Value::fromDateTime(v); }
    // Written as a blob.
    void setBytes(const QByteArray& v) { m_value = Value::fromBytes(v); }
    void setNull() { m_value = Value(); }
    void setValue(const Value& v) { m_value = v; }
    // Unassigned and Null give NULL; Char and Currency go as text and float.
    void setVariant(const forms::Variant& v);
    forms::Variant asVariant() const;

private:
    QString m_name;
    Value m_value;
};

// The parameters of one statement, in order of first use; names match without case.
class Params {
public:
    int count() const { return int(m_params.size()); }
    Param& at(int index) { return *m_params.at(size_t(index)); }
    const Param& at(int index) const { return *m_params.at(size_t(index)); }
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws forms::DataSetError for an unknown name.
    Param& byName(const QString& name);
    int indexOf(const QString& name) const;
    QStringList names() const;
    // Replaces the list; a name kept from the old list keeps its value.
    void reset(const QStringList& names);

private:
    std::vector<std::unique_ptr<Param>> m_params;
};

} // namespace db
