#pragma once
// One database value: NULL or a value of one kind. Carries parameter values and the values
// of a row being edited.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

class Value {
public:
    enum class Kind { Null, Integer, Int64, Float, Boolean, String, Bytes, Date, Time, DateTime };

    Value() = default; // NULL
    static Value fromInt(int v) { return Value(Kind::Integer, qint64(v)); }
    static Value fromInt64(qint64 v) { return Value(Kind::Int64, v); }
    static Value fromDouble(double v);
    static Value fromBool(bool v) { return Value(Kind::Boolean, qint64(v)); }
    static Value fromString(const QString& v);
    static Value fromBytes(const QByteArray& v);
    static Value fromDate(QDate v);
    static Value fromTime(QTime v);
    static Value fromDateTime(const QDateTime& v);
    // An invalid or null QVariant gives NULL; throws forms::ConvertError for other kinds.
    static Value fromQVariant(const QVariant& v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions; NULL and impossible ones throw forms::ConvertError. Texts use ".".
    qint64 toInt64() const;
    double toDouble() const;
    bool toBool() const;
    QString toString() const; // NULL gives ""
    QByteArray toBytes() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    // NULL gives an invalid QVariant.
    QVariant toQVariant() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    Value(Kind kind, qint64 v) : m_kind(kind), m_int(v) {}
    [[noreturn]] void failConversion(const char* to) const;

    Kind m_kind = Kind::Null;
    qint64 m_int = 0;
    double m_float = 0;
    QString m_text;
    QByteArray m_bytes;
    QDateTime m_dateTime; // Date and Time kinds use its parts
};

} // namespace db
