/*
 * Implements a tagged value whose type tag says which alternative of the stored std::variant is
 * valid, with conversions from each type to the others. The to-functions switch on the tag:
 * Unassigned gives a zero or empty result, while Null and unsuitable types end in
 * failConversion(), which throws. Strings are parsed by the number and date readers, so numeric
 * text follows the locale's separator. Text output is gathered in varToStr(), which accepts every
 * type, Null included. The QVariant functions bridge to Qt and do not preserve every type exactly.
 */
#include "kit/forms/core/Variant.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include <cmath>
#include <limits>

namespace forms {

// The amount is held as a whole number of ten-thousandths, so 12.5 is stored as 125000. Further
// decimals are rounded in the current floating-point mode, ties to even by default.
Currency Currency::fromDouble(double value)
{
    const double scaled = std::nearbyint(value * 10000.0);
    // The negated test also rejects NaN and must come before the cast, which is undefined outside
    // the range.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw ConvertError(QStringLiteral("Floating point overflow"));
    return Currency{qint64(scaled)};
}

// Null is kept apart from Unassigned: the typed conversions refuse it where Unassigned yields a
// default.
Variant Variant::null()
{
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

Variant Variant::fromBytes(const QByteArray& bytes)
{
    Variant v;
    v.m_type = VarType::Bytes;
    v.m_value = bytes;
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

// These names appear in conversion errors, so Float is reported as "Double" and Unassigned as
// "Empty".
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
    case VarType::Bytes: return QStringLiteral("Bytes");
    }
    return QString();
}

// Throws on every call. The switches below rely on this where a case ends without returning a
// value.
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
        // Infinity and NaN get the message that names the types; a finite value out of range is
        // left to roundHalfEven(), which throws its own.
        if (!std::isfinite(d))
            failConversion(VarType::Int64);
        return roundHalfEven(d);
    }
    // Rounds rather than truncates, ties to even: a Currency of 2.5 gives 2 and 3.5 gives 4.
    case VarType::Currency: return roundHalfEven(std::get<Currency>(m_value).toDouble());
    case VarType::String: {
        const QString& s = std::get<QString>(m_value);
        qint64 v = 0;
        // Whole numbers are tried first because a double cannot hold all 64 bits exactly, and
        // because this reader also takes hexadecimal. Only then is text with a fraction or an
        // exponent parsed and rounded.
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
    // All source types pass through toInt64() first, so this one check covers them, and the error
    // still names the original type.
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
    // Tests the scaled integer directly, so even 0.0001 counts as true and no floating-point step
    // is involved.
    case VarType::Currency: return std::get<Currency>(m_value).scaled != 0;
    case VarType::String: {
        bool b = false;
        // Accepts the words True and False or any number; other text, including empty text,
        // throws.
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
    // Whole numbers beyond 2^53 may lose their lowest digits here.
    case VarType::Int64: return double(std::get<qint64>(m_value));
    // Matches toInt64(), so True has the same numeric value by either route.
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
    // Whole numbers are scaled in integer arithmetic, which stays exact where a detour through
    // double might not.
    if (m_type == VarType::Integer || m_type == VarType::Int64) {
        const qint64 v = std::get<qint64>(m_value);
        // Tested before multiplying, since signed overflow is undefined. The largest whole amount
        // accepted is 922337203685477.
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
        // Longer text is cut to its first character without an error; empty text gives the null
        // character.
        return s.isEmpty() ? QChar() : s.at(0);
    }
    default: failConversion(VarType::Char);
    }
}

namespace {

// "dd.MM.yyyy" (one-digit day and month allowed) with an optional time.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The first blank separates date from time, so the date itself cannot contain one.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QDate date = QDate::fromString(datePart, QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    // A date alone means midnight.
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    // Trimmed again so that several blanks may stand between the parts.
    const QString timePart = trimmed.mid(blank + 1).trimmed();
    // Seconds are optional: "5.3.2024 7:05" fails the first pattern and matches the second. If
    // neither fits, the whole text is refused instead of falling back to midnight.
    for (const char* pattern : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(timePart, QLatin1String(pattern));
        if (time.isValid())
            return QDateTime(date, time);
    }
    return std::nullopt;
}

} // namespace

QDateTime Variant::toDateTime() const
{
    switch (m_type) {
    // The result is an invalid QDateTime, so callers that may hold Unassigned need to check
    // isValid().
    case VarType::Unassigned: return QDateTime();
    case VarType::Date: return QDateTime(std::get<QDate>(m_value), QTime(0, 0));
    case VarType::DateTime: return std::get<QDateTime>(m_value);
    case VarType::String:
        if (const auto parsed = parseDateTime(std::get<QString>(m_value)))
            return *parsed;
        failConversion(VarType::DateTime);
    default: failConversion(VarType::DateTime);
    }
}

QDate Variant::toDate() const
{
    switch (m_type) {
    case VarType::Unassigned: return QDate();
    case VarType::Date: return std::get<QDate>(m_value);
    case VarType::DateTime: return std::get<QDateTime>(m_value).date();
    case VarType::String:
        // The text must be valid as a whole: a malformed time makes this fail, although the time
        // is dropped from the result.
        if (const auto parsed = parseDateTime(std::get<QString>(m_value)))
            return parsed->date();
        failConversion(VarType::Date);
    default: failConversion(VarType::Date);
    }
}

QByteArray Variant::toBytes() const
{
    switch (m_type) {
    case VarType::Unassigned: return QByteArray();
    case VarType::Bytes: return std::get<QByteArray>(m_value);
    // Encodes as code page 1251, the counterpart of the decoding varToStr() does for Bytes.
    case VarType::String: return toCp1251(std::get<QString>(m_value));
    default: failConversion(VarType::Bytes);
    }
}

QString Variant::toString() const { return varToStr(*this); }

// No conversion takes place: an Integer 1 and an Int64 1 differ although both store a qint64, and
// Null differs from Unassigned.
bool operator==(const Variant& a, const Variant& b) { return a.m_type == b.m_type && a.m_value == b.m_value; }

QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case VarType::Unassigned: return QVariant();
    // A QVariant holding nullptr stands for Null, which keeps it distinct from the invalid
    // QVariant used for Unassigned; fromQVariant() recognises both.
    case VarType::Null: return QVariant::fromValue(nullptr);
    // Narrowed so that the QVariant carries an int and comes back through the Int case, not the
    // LongLong one.
    case VarType::Integer: return QVariant(int(std::get<qint64>(m_value)));
    case VarType::Int64: return QVariant(std::get<qint64>(m_value));
    case VarType::Boolean: return QVariant(std::get<bool>(m_value));
    case VarType::Char: return QVariant(std::get<QChar>(m_value));
    case VarType::Float: return QVariant(std::get<double>(m_value));
    // The Currency type is lost here: the value returns from fromQVariant() as a plain double.
    case VarType::Currency: return QVariant(std::get<Currency>(m_value).toDouble());
    case VarType::String: return QVariant(std::get<QString>(m_value));
    case VarType::Date: return QVariant(std::get<QDate>(m_value));
    case VarType::DateTime: return QVariant(std::get<QDateTime>(m_value));
    case VarType::Bytes: return QVariant(std::get<QByteArray>(m_value));
    }
    return QVariant();
}

Variant Variant::fromQVariant(const QVariant& value)
{
    // Must precede the null test, because an invalid QVariant also reports isNull() and would
    // otherwise turn into Null.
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
    // Unsigned int takes the wide route since values such as 4000000000 exceed an int; the shorter
    // unsigned types above always fit one.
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
    case QMetaType::QByteArray: return Variant::fromBytes(value.toByteArray());
    // Other types are kept as the text QVariant can make of them, which is empty when it has no
    // conversion.
    default: return Variant(value.toString());
    }
}

// The type is known in each case, so the to-functions called here return the stored value without
// parsing. Null gives empty text, where the typed conversions would throw.
QString varToStr(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null: return QString();
    case VarType::Integer:
    case VarType::Int64: return QString::number(value.toInt64());
    // Boolean is written as a word, not as the -1 or 0 of the numeric conversions.
    case VarType::Boolean: return boolToStr(value.toBool());
    case VarType::Char: return QString(value.toChar());
    case VarType::Float: return floatToStr(value.toDouble());
    case VarType::Currency: return floatToStr(value.toCurrency().toDouble());
    case VarType::String: return std::get<QString>(value.m_value);
    case VarType::Date: return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case VarType::DateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        // Midnight is left out, so a DateTime without a time reads like a Date: "05.03.2024"
        // against "05.03.2024 07:05:00".
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
        return text;
    }
    case VarType::Bytes: return fromCp1251(std::get<QByteArray>(value.m_value));
    }
    return QString();
}

QString varToStrDef(const Variant& value, const QString& defaultText)
{
    // Asked before converting, because varToStr() returns the same empty text for Unassigned, Null
    // and an empty string, and its result could not tell them apart.
    return value.isClear() ? defaultText : varToStr(value);
}

} // namespace forms
