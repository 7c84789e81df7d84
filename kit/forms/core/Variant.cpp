#include "kit/forms/core/Variant.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include <cmath>
#include <limits>

namespace forms {

Currency Currency::fromDouble(double value)
{
    const double scaled = std::nearbyint(value * 10000.0);
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw ConvertError(QStringLiteral("Floating point overflow"));
    return Currency{qint64(scaled)};
}

Variant Variant::null()
{
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

bool Variant::isNumeric() const
{
    switch (m_type) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Float:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

QString Variant::typeName(VarType type)
{
    switch (type) {
    case VarType::Unassigned: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Int64: return QStringLiteral("Int64");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Char: return QStringLiteral("Char");
    case VarType::Float: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::String: return QStringLiteral("String");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::DateTime: return QStringLiteral("DateTime");
    }
    return QString();
}

void Variant::failConversion(VarType to) const
{
    throw ConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(typeName(m_type), typeName(to)));
}

qint64 Variant::toInt64() const
{
    switch (m_type) {
    case VarType::Unassigned: return 0;
    case VarType::Integer:
    case VarType::Int64: return std::get<qint64>(m_value);
    case VarType::Boolean: return std::get<bool>(m_value) ? -1 : 0; // the platform's True is -1
    case VarType::Float: {
        const double d = std::get<double>(m_value);
        if (!std::isfinite(d))
            failConversion(VarType::Int64);
        return roundHalfEven(d);
    }
    case VarType::Currency: return roundHalfEven(std::get<Currency>(m_value).toDouble());
    case VarType::String: {
        const QString& s = std::get<QString>(m_value);
        qint64 v = 0;
        if (tryStrToInt64(s, v))
            return v;
        double d = 0;
        if (tryStrToFloat(s, d))
            return roundHalfEven(d);
        failConversion(VarType::Int64);
    }
    default: failConversion(VarType::Int64);
    }
}

int Variant::toInt() const
{
    const qint64 v = toInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        failConversion(VarType::Integer);
    return int(v);
}

bool Variant::toBool() const
{
    switch (m_type) {
    case VarType::Unassigned: return false;
    case VarType::Boolean: return std::get<bool>(m_value);
    case VarType::Integer:
    case VarType::Int64: return std::get<qint64>(m_value) != 0;
    case VarType::Float: return std::get<double>(m_value) != 0;
    case VarType::Currency: return std::get<Currency>(m_value).scaled != 0;
    case VarType::String: {
        bool b = false;
        if (tryStrToBool(std::get<QString>(m_value), b))
            return b;
        failConversion(VarType::Boolean);
    }
    default: failConversion(VarType::Boolean);
    }
}

double Variant::toDouble() const
{
    switch (m_type) {
    case VarType::Unassigned: return 0;
    case VarType::Integer:
    case VarType::Int64: return double(std::get<qint64>(m_value));
    case VarType::Boolean: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case VarType::Float: return std::get<double>(m_value);
    case VarType::Currency: return std::get<Currency>(m_value).toDouble();
    case VarType::String: {
        double d = 0;
        if (tryStrToFloat(std::get<QString>(m_value), d))
            return d;
        failConversion(VarType::Float);
    }
    default: failConversion(VarType::Float);
    }
}

Currency Variant::toCurrency() const
{
    if (m_type == VarType::Currency)
        return std::get<Currency>(m_value);
    if (m_type == VarType::Integer || m_type == VarType::Int64) {
        const qint64 v = std::get<qint64>(m_value);
        if (v > std::numeric_limits<qint64>::max() / 10000 || v < std::numeric_limits<qint64>::min() / 10000)
            failConversion(VarType::Currency);
        return Currency{v * 10000};
    }
    return Currency::fromDouble(toDouble());
}

QChar Variant::toChar() const
{
    switch (m_type) {
    case VarType::Unassigned: return QChar();
    case VarType::Char: return std::get<QChar>(m_value);
    case VarType::String: {
        const QString& s = std::get<QString>(m_value);
        return s.isEmpty() ? QChar() : s.at(0);
    }
    default: failConversion(VarType::Char);
    }
}

QDateTime Variant::toDateTime() const
{
    switch (m_type) {
    case VarType::Unassigned: return QDateTime();
    case VarType::Date: return QDateTime(std::get<QDate>(m_value), QTime(0, 0));
    case VarType::DateTime: return std::get<QDateTime>(m_value);
    default: failConversion(VarType::DateTime);
    }
}

QDate Variant::toDate() const
{
    switch (m_type) {
    case VarType::Unassigned: return QDate();
    case VarType::Date: return std::get<QDate>(m_value);
    case VarType::DateTime: return std::get<QDateTime>(m_value).date();
    default: failConversion(VarType::Date);
    }
}

QString Variant::toString() const { return varToStr(*this); }

bool operator==(const Variant& a, const Variant& b) { return a.m_type == b.m_type && a.m_value == b.m_value; }

QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case VarType::Unassigned: return QVariant();
    case VarType::Null: return QVariant::fromValue(nullptr);
    case VarType::Integer: return QVariant(int(std::get<qint64>(m_value)));
    case VarType::Int64: return QVariant(std::get<qint64>(m_value));
    case VarType::Boolean: return QVariant(std::get<bool>(m_value));
    case VarType::Char: return QVariant(std::get<QChar>(m_value));
    case VarType::Float: return QVariant(std::get<double>(m_value));
    case VarType::Currency: return QVariant(std::get<Currency>(m_value).toDouble());
    case VarType::String: return QVariant(std::get<QString>(m_value));
    case VarType::Date: return QVariant(std::get<QDate>(m_value));
    case VarType::DateTime: return QVariant(std::get<QDateTime>(m_value));
    }
    return QVariant();
}

Variant Variant::fromQVariant(const QVariant& value)
{
    if (!value.isValid())
        return Variant();
    if (value.isNull() || value.typeId() == QMetaType::Nullptr)
        return Variant::null();
    switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar: return Variant(value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Variant(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QChar: return Variant(value.toChar());
    case QMetaType::QDate: return Variant(value.toDate());
    case QMetaType::QDateTime: return Variant(value.toDateTime());
    default: return Variant(value.toString());
    }
}

QString varToStr(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null: return QString();
    case VarType::Integer:
    case VarType::Int64: return QString::number(value.toInt64());
    case VarType::Boolean: return boolToStr(value.toBool());
    case VarType::Char: return QString(value.toChar());
    case VarType::Float: return floatToStr(value.toDouble());
    case VarType::Currency: return floatToStr(value.toCurrency().toDouble());
    case VarType::String: return std::get<QString>(value.m_value);
    case VarType::Date: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case VarType::DateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
        return text;
    }
    }
    return QString();
}

QString varToStrDef(const Variant& value, const QString& defaultText)
{
    return value.isClear() ? defaultText : varToStr(value);
}

} // namespace forms
