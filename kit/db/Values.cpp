/*
 * Translates between the database value and the form layer's Variant by switching on the kind of
 * the source. A round trip does not keep each kind: a Time leaves as a date-time and returns as
 * DateTime.
 */
#include "kit/db/Values.h"

namespace db {
namespace {

// Value keeps its times on another day, so toVariant() takes out the time part and puts it on this
// one.
const QDate kPlatformDayZero(1899, 12, 30);

} // namespace

forms::Variant toVariant(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null: return forms::Variant::null();
    // The value came from an int, so the cast loses nothing and keeps it apart from Int64.
    case Value::Kind::Integer: return forms::Variant(int(value.toInt64()));
    case Value::Kind::Int64: return forms::Variant(value.toInt64());
    case Value::Kind::Float: return forms::Variant(value.toDouble());
    case Value::Kind::Boolean: return forms::Variant(value.toBool());
    case Value::Kind::String: return forms::Variant(value.toString());
    case Value::Kind::Bytes: return forms::Variant::fromBytes(value.toBytes());
    case Value::Kind::Date: return forms::Variant(value.toDate());
    case Value::Kind::Time: return forms::Variant(QDateTime(kPlatformDayZero, value.toTime()));
    case Value::Kind::DateTime: return forms::Variant(value.toDateTime());
    }
    return forms::Variant::null();
}

Value fromVariant(const forms::Variant& value)
{
    switch (value.type()) {
    case forms::VarType::Unassigned:
    case forms::VarType::Null: return {};
    case forms::VarType::Integer: return Value::fromInt(value.toInt());
    case forms::VarType::Int64: return Value::fromInt64(value.toInt64());
    case forms::VarType::Boolean: return Value::fromBool(value.toBool());
    case forms::VarType::Char:
    case forms::VarType::String: return Value::fromString(value.toString());
    case forms::VarType::Float:
    case forms::VarType::Currency: return Value::fromDouble(value.toDouble());
    // fromDate() and fromDateTime() turn an invalid date into NULL, so such a Variant does not
    // throw.
    case forms::VarType::Date: return Value::fromDate(value.toDate());
    case forms::VarType::DateTime: return Value::fromDateTime(value.toDateTime());
    case forms::VarType::Bytes: return Value::fromBytes(value.toBytes());
    }
    return {};
}

} // namespace db
