#include "kit/db/Query.h"
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/SqlText.h"
#include "kit/db/Statement.h"
#include "kit/db/Values.h"
#include <QFile>
#include <QSet>

namespace db {

// ---- Field ----

Field::Field(Query& query, int column, const QString& name, FieldType type)
    : m_query(query), m_column(column), m_name(name), m_type(type)
{
}

bool Field::isNull() const
{
    const int row = m_query.currentRow();
    return row < 0 || m_query.rows().isNull(row, m_column);
}

Value Field::value() const
{
    const int row = m_query.currentRow();
    return row < 0 ? Value() : m_query.rows().value(row, m_column);
}

QString Field::asString() const { return db::displayText(value()); }

int Field::asInteger() const
{
    const int row = m_query.currentRow();
    if (row < 0 || m_query.rows().isNull(row, m_column))
        return 0;
    switch (m_query.rows().columns()[size_t(m_column)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean: return int(m_query.rows().integer(row, m_column));
    default: return toVariant(value()).toInt();
    }
}

qint64 Field::asInt64() const
{
    const int row = m_query.currentRow();
    if (row < 0 || m_query.rows().isNull(row, m_column))
        return 0;
    switch (m_query.rows().columns()[size_t(m_column)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean: return m_query.rows().integer(row, m_column);
    default: return toVariant(value()).toInt64();
    }
}

double Field::asFloat() const
{
    const int row = m_query.currentRow();
    if (row < 0 || m_query.rows().isNull(row, m_column))
        return 0;
    switch (m_query.rows().columns()[size_t(m_column)].type) {
    case FieldType::Float: return m_query.rows().real(row, m_column);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return double(m_query.rows().integer(row, m_column));
    default: return toVariant(value()).toDouble();
    }
}

bool Field::asBoolean() const { return isNull() ? false : toVariant(value()).toBool(); }

QDate Field::asDate() const
{
    const Value v = value();
    return v.isNull() ? QDate() : toVariant(v).toDate();
}

QDateTime Field::asDateTime() const
{
    const Value v = value();
    return v.isNull() ? QDateTime() : toVariant(v).toDateTime();
}

QByteArray Field::asBytes() const
{
    const int row = m_query.currentRow();
    if (row < 0 || m_query.rows().isNull(row, m_column))
        return {};
    const Column& column = m_query.rows().columns()[size_t(m_column)];
    if (column.type == FieldType::Blob || column.type == FieldType::Unknown || isTextType(column.type))
        return m_query.rows().bytes(row, m_column);
    return value().toString().toUtf8();
}

forms::Variant Field::asVariant() const { return toVariant(value()); }

void Field::saveToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Невозможно создать файл %1").arg(path));
    const QByteArray bytes = asBytes();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Невозможно записать файл %1").arg(path));
}

// ---- Query ----

Query::Query(QObject* parent) : QObject(parent) {}

Query::~Query()
{
    m_statement.reset();
    if (m_transaction)
        m_transaction->removeClient(this);
}

Database* Query::database() const { return m_transaction ? m_transaction->database() : nullptr; }

void Query::setTransaction(Transaction* transaction)
{
    if (transaction == m_transaction)
        return;
    close();
    unprepare();
    if (m_transaction)
        m_transaction->removeClient(this);
    m_transaction = transaction;
    if (m_transaction)
        m_transaction->addClient(this);
}

void Query::setSql(const QStringList& lines)
{
    close();
    unprepare();
    m_sql = lines;
    ParsedSql parsed = parseNamedParams(sqlText());
    m_parsedText = parsed.text;
    m_placeholders = std::move(parsed.placeholders);
    m_params.reset(parsed.names);
}

void Query::checkTransaction()
{
    if (!m_transaction)
        throw Error(QStringLiteral("Запросу не назначена транзакция"));
    Database* db = m_transaction->database();
    if (!db || !db->isConnected())
        throw Error(QStringLiteral("Нет подключения к базе данных"));
    if (!m_transaction->inTransaction())
        m_transaction->start();
}

bool Query::isPrepared() const { return m_statement && m_statement->isPrepared(); }

void Query::prepare()
{
    checkTransaction();
    if (isPrepared())
        return;
    auto statement = std::make_unique<Statement>(*database());
    statement->prepare(m_transaction->handle(), m_parsedText);
    m_statement = std::move(statement);
}

void Query::ensurePrepared() { prepare(); }

void Query::unprepare()
{
    if (m_active)
        close();
    m_statement.reset();
}

std::vector<const Value*> Query::boundValues() const
{
    std::vector<const Value*> values;
    values.reserve(m_placeholders.size());
    for (int index : m_placeholders)
        values.push_back(&m_params.at(index).value());
    return values;
}

void Query::notifyStatement() const
{
    const Database* db = database();
    if (!db || !db->onStatement())
        return;
    QList<StatementParam> params;
    for (int i = 0; i < m_params.count(); ++i)
        params.append({m_params.at(i).name(), m_params.at(i).value().toQVariant()});
    db->notifyStatement(sqlText(), params);
}

void Query::execSQL()
{
    ensurePrepared();
    m_statement->bind(m_transaction->handle(), boundValues());
    notifyStatement();
    m_rowsAffected = m_statement->execute(m_transaction->handle());
}

void Query::open()
{
    if (m_active)
        return;
    ensurePrepared();
    if (!m_statement->isSelect())
        throw Error(QStringLiteral("Запрос не возвращает набор данных"));
    m_statement->bind(m_transaction->handle(), boundValues());
    notifyStatement();
    m_statement->fetchAll(m_transaction->handle(), m_rows);
    buildFields();
    m_active = true;
    first();
}

void Query::buildFields()
{
    m_fields.clear();
    const std::vector<Column>& columns = m_rows.columns();
    if (m_fieldDefs.empty()) {
        QSet<QString> used;
        for (int c = 0; c < int(columns.size()); ++c) {
            QString name = columns[size_t(c)].name;
            if (used.contains(name.toUpper())) {
                int n = 1;
                while (used.contains((name + QString::number(n)).toUpper()))
                    ++n;
                name += QString::number(n);
            }
            used.insert(name.toUpper());
            auto field = std::make_unique<Field>(*this, c, name, columns[size_t(c)].type);
            field->m_size = columns[size_t(c)].size;
            field->m_required = !columns[size_t(c)].nullable;
            m_fields.push_back(std::move(field));
        }
    } else {
        // Result names as the default fields would have them (duplicates numbered).
        QStringList names;
        for (const Column& column : columns) {
            QString name = column.name;
            if (names.contains(name, Qt::CaseInsensitive)) {
                int n = 1;
                while (names.contains(name + QString::number(n), Qt::CaseInsensitive))
                    ++n;
                name += QString::number(n);
            }
            names << name;
        }
        for (const FieldDef& def : m_fieldDefs) {
            qsizetype c = -1;
            for (qsizetype i = 0; i < names.size() && c < 0; ++i)
                if (names[i].compare(def.name, Qt::CaseInsensitive) == 0)
                    c = i;
            if (c < 0) {
                m_fields.clear();
                throw forms::DataSetError(QStringLiteral("Поле '%1' не найдено").arg(def.name));
            }
            auto field = std::make_unique<Field>(*this, int(c), def.name, def.type);
            field->m_size = def.size;
            field->m_displayLabel = def.displayLabel;
            field->m_displayWidth = def.displayWidth;
            field->m_visible = def.visible;
            field->m_required = def.required;
            m_fields.push_back(std::move(field));
        }
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
}

void Query::close()
{
    m_active = false;
    m_rows.clear();
    m_recNo = 0;
    m_eof = m_bof = true;
}

void Query::refresh()
{
    if (!m_active) {
        open();
        return;
    }
    const int old = m_recNo;
    checkTransaction();
    m_statement->bind(m_transaction->handle(), boundValues());
    notifyStatement();
    m_statement->fetchAll(m_transaction->handle(), m_rows);
    const int count = m_rows.rowCount();
    m_recNo = count == 0 ? 0 : std::clamp(old, 1, count);
    m_bof = m_recNo <= 1;
    m_eof = count == 0;
}

void Query::first()
{
    m_recNo = recordCount() > 0 ? 1 : 0;
    m_bof = true;
    m_eof = recordCount() == 0;
}

void Query::last()
{
    m_recNo = recordCount();
    m_eof = true;
    m_bof = recordCount() == 0;
}

void Query::next()
{
    if (m_recNo < recordCount()) {
        ++m_recNo;
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    if (m_recNo > 1) {
        --m_recNo;
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Query::setRecNo(int recNo)
{
    if (recNo < 1 || recNo > recordCount())
        return;
    m_recNo = recNo;
    m_bof = m_eof = false;
}

Field* Query::findField(const QString& name)
{
    for (const auto& field : m_fields)
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name)
{
    if (Field* field = findField(name))
        return *field;
    throw forms::DataSetError(QStringLiteral("Поле '%1' не найдено").arg(name));
}

namespace {

bool matches(const Value& cell, FieldType type, const forms::Variant& wanted, LocateOptions options)
{
    if (wanted.isClear())
        return cell.isNull();
    if (cell.isNull())
        return false;
    try {
        if (isTextType(type) || wanted.type() == forms::VarType::String) {
            const QString text = cell.toString();
            const QString key = wanted.toString();
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return options.partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
        }
        switch (type) {
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: return toVariant(cell).toDateTime() == wanted.toDateTime();
        default: return cell.toDouble() == wanted.toDouble();
        }
    } catch (const forms::ConvertError&) {
        return false;
    }
}

} // namespace

bool Query::locateFrom(int startRow, const QString& fieldNames, const QList<forms::Variant>& values,
                       LocateOptions options)
{
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw forms::DataSetError(QStringLiteral("Число полей и значений поиска не совпадает"));
    std::vector<Field*> fields;
    for (const QString& name : names)
        fields.push_back(&fieldByName(name.trimmed()));
    for (int row = startRow; row < recordCount(); ++row) {
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i) {
            const int column = fields[i]->m_column;
            all = matches(m_rows.value(row, column), m_rows.columns()[size_t(column)].type, values[int(i)], options);
        }
        if (all) {
            setRecNo(row + 1);
            return true;
        }
    }
    return false;
}

bool Query::locate(const QString& fieldNames, const QList<forms::Variant>& values, LocateOptions options)
{
    return locateFrom(0, fieldNames, values, options);
}

bool Query::locateNext(const QString& fieldNames, const QList<forms::Variant>& values, LocateOptions options)
{
    return locateFrom(m_recNo, fieldNames, values, options);
}

void Query::transactionEnding() { close(); }

void Query::databaseReleasing() { unprepare(); }

void Query::transactionDestroyed()
{
    unprepare();
    m_transaction = nullptr;
}

} // namespace db
