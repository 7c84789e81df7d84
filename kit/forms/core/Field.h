#pragma once
// Fields of a data set: definitions (what a provider declares) and fields (what callers read
// and write). A field keeps no value: every read asks its data set, every write goes to it.
#include "kit/forms/core/Variant.h"
#include <QByteArray>
#include <QList>
#include <functional>

namespace forms {

class DataSet;

enum class FieldType { Unknown, Integer, SmallInt, LargeInt, Float, String, FixedChar, Memo, Blob, Date, Time, DateTime, Boolean };

bool isTextFieldType(FieldType type);
bool isNumericFieldType(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    int precision = 0;
    int fieldNo = 0; // 1-based; 0 gives the next number on add
    bool required = false;
};

class FieldDefs {
public:
    // Adds a definition; fieldNo 0 becomes its 1-based position.
    FieldDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    FieldDef& add(const FieldDef& def);
    void clear() { m_defs.clear(); }
    int count() const { return int(m_defs.size()); }
    const FieldDef& at(int index) const { return m_defs.at(index); }
    // Case-insensitive lookup; nullptr when none.
    const FieldDef* find(const QString& name) const;
    const QList<FieldDef>& list() const { return m_defs; }

private:
    QList<FieldDef> m_defs;
};

class Field {
public:
    Field(const QString& name, FieldType type, int size = 0);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet* dataSet() const { return m_dataSet; }
    // Position in the data set's field list, from 0.
    int index() const { return m_index; }

    // Metadata.
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    int precision() const { return m_precision; }
    void setPrecision(int precision) { m_precision = precision; }
    // Number of the definition the field is bound to (1-based), 0 when unbound.
    int fieldNo() const { return m_fieldNo; }
    // The field's name unless set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    // Characters shown; by default the size of a text field, else a width by type.
    int displayWidth() const { return m_displayWidth >= 0 ? m_displayWidth : defaultDisplayWidth(); }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Numbers right-aligned, everything else left, unless set.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Kept as metadata; values are not checked against it.
    const QString& editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }
    // Made by the data set from its definitions at open (and destroyed at close), or declared
    // by the caller before open (kept).
    bool isPersistent() const { return m_persistent; }

    // Values of the data set's current row (the edit values while it is edited or inserted).
    // Reads of no value (no row, a Null) give Null / "" / 0 / False / invalid dates; texts that
    // are no value of the kind throw ConvertError.
    Variant asVariant() const;
    Variant value() const { return asVariant(); }
    bool isNull() const { return asVariant().isClear(); }
    QString asString() const;
    QString displayText() const;
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    // The value the row had before the current edit (the current value outside editing).
    Variant oldValue() const;

    // Writes go to the data set's edit row and need edit or insert state (DataSetError
    // otherwise, and for a read-only field); the value is converted to the field's kind first
    // (ConvertError), an empty text gives Null in a field that holds no text.
    void setValue(const Variant& value);
    void setAsString(const QString& text);
    void setAsInteger(int value) { setValue(value); }
    void setAsInt64(qint64 value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDate(QDate value) { setValue(value); }
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    void setAsBytes(const QByteArray& value) { setValue(Variant::fromBytes(value)); }
    void clear() { setValue(Variant::null()); }

    // The value converted to this field's kind, as a write would store it.
    Variant coerce(const Variant& value) const;

    // Text shown instead of asString() by displayText().
    std::function<QString(const Field&)> onGetText;
    // After the field's value was written.
    std::function<void(Field&)> onChange;

private:
    friend class DataSet;
    int defaultDisplayWidth() const;

    DataSet* m_dataSet = nullptr;
    int m_index = -1;
    QString m_name;
    FieldType m_type;
    int m_size;
    int m_precision = 0;
    int m_fieldNo = 0;
    QString m_displayLabel;
    int m_displayWidth = -1;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    std::optional<Qt::Alignment> m_alignment;
    QString m_editMask;
    bool m_persistent = false;
};

} // namespace forms
