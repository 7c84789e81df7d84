#pragma once
// A value with the platform's two empty states: Unassigned (nothing at all) and Null
// (present but without value), or a value of one of a fixed set of kinds.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <concepts>
#include <variant>

namespace forms {

enum class VarType { Unassigned, Null, Integer, Int64, Boolean, Char, Float, Currency, String, Date, DateTime, Bytes };

// Fixed-point money value: four decimals, kept as value × 10000.
struct Currency {
    qint64 scaled = 0;
    static Currency fromDouble(double value);
    double toDouble() const { return double(scaled) / 10000.0; }
    friend bool operator==(Currency, Currency) = default;
};

class Variant {
public:
    Variant() = default; // Unassigned
    static Variant null();
    // Raw bytes (the contents of a binary field).
    static Variant fromBytes(const QByteArray& bytes);

    Variant(bool value) : m_type(VarType::Boolean), m_value(value) {}
    Variant(QChar value) : m_type(VarType::Char), m_value(value) {}
    Variant(double value) : m_type(VarType::Float), m_value(value) {}
    Variant(float value) : Variant(double(value)) {}
    Variant(Currency value) : m_type(VarType::Currency), m_value(value) {}
    Variant(const QString& value) : m_type(VarType::String), m_value(value) {}
    Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}
    Variant(QDate value) : m_type(VarType::Date), m_value(value) {}
    Variant(const QDateTime& value) : m_type(VarType::DateTime), m_value(value) {}

    // 32-bit and smaller signed types are Integer; every wider or unsigned 32-bit type is Int64.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
    Variant(T value)
    {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            m_type = VarType::Integer;
            m_value = qint64(value);
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) < 4) {
            m_type = VarType::Integer;
            m_value = qint64(value);
        } else {
            m_type = VarType::Int64;
            m_value = qint64(value);
        }
    }

    VarType type() const { return m_type; }
    bool isUnassigned() const { return m_type == VarType::Unassigned; }
    bool isNull() const { return m_type == VarType::Null; }
    // Unassigned or Null.
    bool isClear() const { return m_type == VarType::Unassigned || m_type == VarType::Null; }
    bool isNumeric() const;
    bool isOrdinal() const { return m_type == VarType::Integer || m_type == VarType::Int64 || m_type == VarType::Boolean; }

    // Conversions as the platform made them. Unassigned gives 0 / False / an empty date;
    // Null and texts that are no number throw ConvertError. Texts use the locale separator.
    int toInt() const;
    qint64 toInt64() const;
    bool toBool() const;
    double toDouble() const;
    Currency toCurrency() const;
    QChar toChar() const;
    // Texts are read as "dd.MM.yyyy" with an optional time "hh:mm:ss" / "h:mm:ss" / "hh:mm".
    QDate toDate() const;
    QDateTime toDateTime() const;
    // Bytes as they are; a text in code page 1251 (ConvertError when it cannot be).
    QByteArray toBytes() const;
    // As varToStr: Unassigned and Null give "".
    QString toString() const;

    // Same kind and same value (Unassigned equals only Unassigned, Null only Null).
    friend bool operator==(const Variant& a, const Variant& b);

    // Qt interop: Unassigned is an invalid QVariant, Null a null QVariant of type std::nullptr_t.
    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant& value);

    // Name of the kind for messages ("Null", "Integer", ...).
    static QString typeName(VarType type);

private:
    friend QString varToStr(const Variant& value);
    using Storage = std::variant<std::monostate, qint64, bool, QChar, double, Currency, QString, QDate, QDateTime, QByteArray>;
    [[noreturn]] void failConversion(VarType to) const;

    VarType m_type = VarType::Unassigned;
    Storage m_value;
};

// Text of a value: Unassigned/Null "", integers decimal, floats as floatToStr, dates
// "dd.MM.yyyy", date-times with " hh:mm:ss" unless the time is midnight, Boolean "True"/"False",
// bytes decoded from code page 1251.
QString varToStr(const Variant& value);
// The default when the value is Unassigned or Null.
QString varToStrDef(const Variant& value, const QString& defaultText);
inline bool varIsNull(const Variant& value) { return value.isNull(); }
inline bool varIsEmpty(const Variant& value) { return value.isUnassigned(); }
inline bool varIsClear(const Variant& value) { return value.isClear(); }

} // namespace forms
