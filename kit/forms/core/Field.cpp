/*
 * Implements field definitions and the typed reading and writing of field values. Reads pass
 * through asVariant(), which asks the data set and turns Unassigned into Null; the typed getters
 * then convert the result or return their empty value. Writes pass through setValue(), which
 * converts with coerce() before the data set sees the value. A field without a data set reads as
 * Null but refuses writes.
 */
#include "kit/forms/core/Field.h"
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Text.h"

namespace forms {

bool isTextFieldType(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::Memo;
}

bool isNumericFieldType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::LargeInt
           || type == FieldType::Float;
}

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    return add(def);
}

FieldDef& FieldDefs::add(const FieldDef& def)
{
    m_defs.append(def);
    FieldDef& added = m_defs.last();
    // The size already counts the new entry, so a third definition without a number gets 3; a
    // positive number is kept as given. The returned reference points into the list and may dangle
    // after the next add.
    if (added.fieldNo <= 0)
        added.fieldNo = int(m_defs.size());
    return added;
}

const FieldDef* FieldDefs::find(const QString& name) const
{
    // With duplicate names the first definition wins. The pointer is good only until the list
    // changes.
    for (const FieldDef& def : m_defs)
        if (sameText(def.name, name))
            return &def;
    return nullptr;
}

Field::Field(const QString& name, FieldType type, int size) : m_name(name), m_type(type), m_size(size) {}

Qt::Alignment Field::alignment() const
{
    if (m_alignment)
        return *m_alignment;
    return isNumericFieldType(m_type) ? Qt::AlignRight : Qt::AlignLeft;
}

int Field::defaultDisplayWidth() const
{
    switch (m_type) {
    case FieldType::String:
    // A text field without a size gets 20; Memo and Blob fall to the default of 10.
    case FieldType::FixedChar: return m_size > 0 ? m_size : 20;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer: return 11;
    case FieldType::LargeInt: return 15;
    case FieldType::Boolean: return 5;
    case FieldType::Date:
    case FieldType::Time: return 10;
    case FieldType::DateTime: return 18;
    default: return 10;
    }
}

Variant Field::asVariant() const
{
    if (!m_dataSet)
        return Variant::null();
    const Variant v = m_dataSet->fieldValue(*this);
    return v.isUnassigned() ? Variant::null() : v;
}

QString Field::asString() const
{
    const Variant v = asVariant();
    if (v.isClear())
        return QString();
    // A time is held as a date-time, so only its time part is shown, as in 09:05:00. A Time field
    // holding another kind of value goes through varToStr().
    if (m_type == FieldType::Time && (v.type() == VarType::DateTime || v.type() == VarType::Date))
        return v.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    return varToStr(v);
}

// The handler is also called for Null. It must not call displayText() on the same field, which
// would call the handler again without end.
QString Field::displayText() const { return onGetText ? onGetText(*this) : asString(); }

int Field::asInteger() const
{
    const Variant v = asVariant();
    return v.isClear() ? 0 : v.toInt();
}

qint64 Field::asInt64() const
{
    const Variant v = asVariant();
    return v.isClear() ? 0 : v.toInt64();
}

double Field::asFloat() const
{
    const Variant v = asVariant();
    return v.isClear() ? 0.0 : v.toDouble();
}

bool Field::asBoolean() const
{
    const Variant v = asVariant();
    return v.isClear() ? false : v.toBool();
}

QDate Field::asDate() const
{
    const Variant v = asVariant();
    return v.isClear() ? QDate() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    const Variant v = asVariant();
    return v.isClear() ? QDateTime() : v.toDateTime();
}

QTime Field::asTime() const
{
    const Variant v = asVariant();
    return v.isClear() ? QTime() : v.toDateTime().time();
}

QByteArray Field::asBytes() const
{
    const Variant v = asVariant();
    return v.isClear() ? QByteArray() : v.toBytes();
}

Variant Field::oldValue() const
{
    if (!m_dataSet)
        return Variant::null();
    const Variant v = m_dataSet->oldFieldValue(*this);
    return v.isUnassigned() ? Variant::null() : v;
}

Variant Field::coerce(const Variant& value) const
{
    if (value.isClear())
        return Variant::null();
    // Used only after the text and Blob kinds have returned: "" stays "" in a String field but
    // becomes Null in an Integer field. A text of blanks does not count as empty and goes on to
    // the conversion.
    const bool emptyText = value.type() == VarType::String && value.toString().isEmpty();
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: return Variant(varToStr(value));
    case FieldType::Blob: return Variant::fromBytes(value.toBytes());
    case FieldType::Unknown: return value;
    default: break;
    }
    if (emptyText)
        return Variant::null();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt: return Variant(value.toInt());
    case FieldType::LargeInt: return Variant(value.toInt64());
    case FieldType::Float: return Variant(value.toDouble());
    case FieldType::Boolean: return Variant(value.toBool());
    case FieldType::Date: return Variant(value.toDate());
    case FieldType::Time:
    case FieldType::DateTime: {
        // Text for a Time field is tried with seconds, then without: " 9:05 " is trimmed, fails
        // the first pattern and matches the second, giving 9:05:00 on the fixed day. Text that
        // fits neither pattern goes to the general date-time conversion below.
        if (m_type == FieldType::Time && value.type() == VarType::String) {
            for (const char* pattern : {"H:mm:ss", "H:mm"}) {
                const QTime t = QTime::fromString(value.toString().trimmed(), QLatin1String(pattern));
                if (t.isValid())
                    return Variant(QDateTime(QDate(1899, 12, 30), t));
            }
        }
        return Variant(value.toDateTime());
    }
    default: return value;
    }
}

void Field::setValue(const Variant& value)
{
    if (!m_dataSet)
        throw DataSetError(QStringLiteral("Поле '%1' не принадлежит набору данных").arg(m_name));
    // coerce() runs before the call, so a value that cannot be converted throws before the data
    // set is touched.
    m_dataSet->setFieldValue(*this, coerce(value));
}

void Field::setAsString(const QString& text) { setValue(Variant(text)); }

} // namespace forms
