/*
 * Stores one tagged value and converts it to and from C++ and Qt types. The kind decides which
 * member holds the data: m_int for both integer kinds and Boolean, m_dateTime for the three date
 * and time kinds, and a member of its own for Float, String and Bytes. The readers switch on the
 * kind, and a conversion with no result for that kind or text ends in failConversion(), which
 * throws. So a wrong kind is reported and does not turn into zero.
 */
#include "kit/db/Value.h"
#include "kit/forms/core/Errors.h"
#include <cmath>

namespace db {

Value Value::fromDouble(double v)
{
    Value value(Kind::Float, 0);
    value.m_float = v;
    return value;
}

Value Value::fromString(const QString& v)
{
    Value value(Kind::String, 0);
    value.m_text = v;
    return value;
}

Value Value::fromBytes(const QByteArray& v)
{
    Value value(Kind::Bytes, 0);
    value.m_bytes = v;
    return value;
}

Value Value::fromDate(QDate v)
{
    // An invalid date becomes NULL, not a Date value with nothing in it; fromTime() and
    // fromDateTime() follow the same rule.
    if (!v.isValid())
        return {};
    Value value(Kind::Date, 0);
    value.m_dateTime = QDateTime(v, QTime(0, 0));
    return value;
}

Value Value::fromTime(QTime v)
{
    if (!v.isValid())
        return {};
    Value value(Kind::Time, 0);
    // The day only carries the time. It must be the same for each Time value because operator==
    // compares the whole m_dateTime.
    value.m_dateTime = QDateTime(QDate(1858, 11, 17), v);
    return value;
}

Value Value::fromDateTime(const QDateTime& v)
{
    if (!v.isValid())
        return {};
    Value value(Kind::DateTime, 0);
    value.m_dateTime = v;
    return value;
}

Value Value::fromQVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return fromInt(v.toInt());
    // UInt goes with the 64-bit types because its upper half does not fit an int: 3000000000 is
    // kept as Int64.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return fromInt64(v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return fromDouble(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar: return fromString(v.toString());
    case QMetaType::QByteArray: return fromBytes(v.toByteArray());
    case QMetaType::QDate: return fromDate(v.toDate());
    case QMetaType::QTime: return fromTime(v.toTime());
    case QMetaType::QDateTime: return fromDateTime(v.toDateTime());
    default: break;
    }
    throw forms::ConvertError(QStringLiteral("Значение типа %1 нельзя передать в базу данных")
                                  .arg(QString::fromLatin1(v.typeName())));
}

void Value::failConversion(const char* to) const
{
    // Indexed by int(m_kind), so the order must stay that of the Kind enumeration.
    static const char* const names[] = {"Null", "Integer", "Int64", "Float", "Boolean",
                                        "String", "Bytes", "Date", "Time", "DateTime"};
    throw forms::ConvertError(QStringLiteral("Невозможно преобразовать значение типа %1 в %2")
                                  .arg(QLatin1String(names[int(m_kind)]), QLatin1String(to)));
}

qint64 Value::toInt64() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Int64:
    case Kind::Boolean: return m_int;
    case Kind::Float:
        // The bound lies just under 2^63 (about 9.223e18), so llround() stays in range; NaN and
        // infinities are refused as well. Halves round away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        if (std::isfinite(m_float) && std::fabs(m_float) < 9.2e18)
            return qint64(std::llround(m_float));
        break;
    case Kind::String: {
        bool ok = false;
        // Only a whole number parses, with spaces around it allowed: " 42 " gives 42, while "4.5"
        // throws.
        const qint64 v = m_text.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    default: break;
    }
    failConversion("Int64");
}

double Value::toDouble() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Int64:
    case Kind::Boolean: return double(m_int);
    case Kind::Float: return m_float;
    case Kind::String: {
        bool ok = false;
        const double v = m_text.trimmed().toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    default: break;
    }
    failConversion("Float");
}

bool Value::toBool() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Int64:
    case Kind::Boolean: return m_int != 0;
    case Kind::Float: return m_float != 0;
    case Kind::String:
        // Just these two words are accepted, in any letter case and without trimming, so "1"
        // throws. They match what toString() writes for a Boolean.
        if (m_text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    default: break;
    }
    failConversion("Boolean");
}

QString Value::toString() const
{
    switch (m_kind) {
    case Kind::Null: return {};
    case Kind::Integer:
    case Kind::Int64: return QString::number(m_int);
    case Kind::Boolean: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3". Large values switch to
    // an exponent, so 1e20 reads "1e+20".
    case Kind::Float: return QString::number(m_float, 'g', 15);
    case Kind::String: return m_text;
    // Latin-1 maps each byte to the character with the same code, so no byte is lost, but
    // multi-byte text is not decoded.
    case Kind::Bytes: return QString::fromLatin1(m_bytes);
    case Kind::Date: return m_dateTime.date().toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::Time: return m_dateTime.time().toString(QStringLiteral("hh:mm:ss"));
    case Kind::DateTime: return m_dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return {};
}

QByteArray Value::toBytes() const
{
    if (m_kind == Kind::Bytes)
        return m_bytes;
    // NULL is caught here because toString() below would turn it into empty text.
    if (m_kind == Kind::Null)
        failConversion("Bytes");
    // Other kinds go out as their display text: Integer 12 gives the two bytes of "12".
    return toString().toUtf8();
}

QDate Value::toDate() const
{
    if (m_kind == Kind::Date || m_kind == Kind::DateTime)
        return m_dateTime.date();
    failConversion("Date");
}

QTime Value::toTime() const
{
    if (m_kind == Kind::Time || m_kind == Kind::DateTime)
        return m_dateTime.time();
    failConversion("Time");
}

QDateTime Value::toDateTime() const
{
    // A Time is refused since its stored day is only a carrier; a Date passes as midnight of its
    // day.
    if (m_kind == Kind::Date || m_kind == Kind::DateTime)
        return m_dateTime;
    failConversion("DateTime");
}

QVariant Value::toQVariant() const
{
    switch (m_kind) {
    case Kind::Null: return {};
    // Only fromInt() makes the Integer kind, so m_int fits an int here.
    case Kind::Integer: return QVariant(int(m_int));
    case Kind::Int64: return QVariant(qlonglong(m_int));
    case Kind::Boolean: return QVariant(m_int != 0);
    case Kind::Float: return QVariant(m_float);
    case Kind::String: return QVariant(m_text);
    case Kind::Bytes: return QVariant(m_bytes);
    case Kind::Date: return QVariant(m_dateTime.date());
    case Kind::Time: return QVariant(m_dateTime.time());
    case Kind::DateTime: return QVariant(m_dateTime);
    }
    return {};
}

bool operator==(const Value& a, const Value& b)
{
    // No conversion between kinds: Integer 1 and Int64 1 are unequal. Two NULLs are equal, unlike
    // in SQL.
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Float: return a.m_float == b.m_float;
    case Value::Kind::String: return a.m_text == b.m_text;
    case Value::Kind::Bytes: return a.m_bytes == b.m_bytes;
    case Value::Kind::Date:
    case Value::Kind::Time:
    case Value::Kind::DateTime: return a.m_dateTime == b.m_dateTime;
    // Integer, Int64 and Boolean share m_int.
    default: return a.m_int == b.m_int;
    }
}

} // namespace db
