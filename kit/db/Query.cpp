#include "kit/db/Query.h"
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/SqlText.h"
#include "kit/db/Statement.h"
#include "kit/db/UpdateSql.h"
#include "kit/db/Values.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/Text.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace db {

using forms::DataSetError;
using forms::Variant;

// One update statement, prepared once for its text.
struct Query::UpdateStatement {
    // The text the statement was prepared from; bindUpdate() compares it to notice a change.
    QString text;
    ParsedSql parsed;
    std::unique_ptr<Statement> statement;
};

Query::Query(QObject* parent)
    : QObject(parent), m_insert(std::make_unique<UpdateStatement>()), m_modify(std::make_unique<UpdateStatement>()),
      m_delete(std::make_unique<UpdateStatement>()), m_refresh(std::make_unique<UpdateStatement>())
{
    // A bookmark is the row's quint32 id, as getBookmarkData() writes it.
    setBookmarkSize(int(sizeof(quint32)));
}

Query::~Query()
{
    // Closing has to happen here, because in the base destructor the overrides of this class are
    // no longer reached.
    close();
    databaseReleasing();
    if (m_transaction)
        m_transaction->removeClient(this);
}

Database* Query::database() const { return m_transaction ? m_transaction->database() : nullptr; }

void Query::setTransaction(Transaction* transaction)
{
    if (transaction == m_transaction)
        return;
    close();
    // The prepared statements belong to the old transaction's database, so they are dropped before
    // the pointer changes.
    databaseReleasing();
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
    // The engine gets the parsed text, while the statement hook and the caller keep seeing the
    // original one.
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
    // Starts the transaction on demand, so preparing, opening or posting needs no explicit start.
    if (!m_transaction->inTransaction())
        m_transaction->start();
}

bool Query::isPrepared() const { return m_statement && m_statement->isPrepared(); }

void Query::prepare()
{
    // Comes before the early return, because callers use the transaction handle right afterwards
    // even when the statement is already prepared.
    checkTransaction();
    if (isPrepared())
        return;
    // Kept in a local until prepare() succeeds, so m_statement does not end up holding a
    // half-prepared statement.
    auto statement = std::make_unique<Statement>(*database());
    statement->prepare(m_transaction->handle(), m_parsedText);
    m_statement = std::move(statement);
}

void Query::unprepare()
{
    close();
    m_statement.reset();
}

std::vector<const Value*> Query::boundValues() const
{
    std::vector<const Value*> values;
    values.reserve(m_placeholders.size());
    // One pointer for each placeholder, not for each name: names A, B with placeholders 0, 1, 0
    // give the values A, B, A. The pointers lead into m_params and hold until the parameters
    // change.
    for (int index : m_placeholders)
        values.push_back(&m_params.at(index).value());
    return values;
}

void Query::notifyStatement(const QString& sql, const QStringList& names, const std::vector<Value>& values) const
{
    const Database* db = database();
    // Without a hook the values are not converted at all.
    if (!db || !db->onStatement())
        return;
    QList<StatementParam> params;
    for (qsizetype i = 0; i < names.size(); ++i)
        params.append({names[i], values[size_t(i)].toQVariant()});
    db->notifyStatement(sql, params);
}

void Query::execSQL()
{
    prepare();
    m_statement->bind(m_transaction->handle(), boundValues());
    // The hook gets one value for each name, whereas bind() above got one for each placeholder. It
    // is told after binding has succeeded and before the statement runs.
    std::vector<Value> values;
    for (int i = 0; i < m_params.count(); ++i)
        values.push_back(m_params.at(i).value());
    notifyStatement(sqlText(), m_params.names(), values);
    m_rowsAffected = m_statement->execute(m_transaction->handle());
}

void Query::fetch()
{
    prepare();
    // Refused before anything runs, so a statement without a result set has no effect through
    // open().
    if (!m_statement->isSelect())
        throw Error(QStringLiteral("Запрос не возвращает набор данных"));
    m_statement->bind(m_transaction->handle(), boundValues());
    std::vector<Value> values;
    for (int i = 0; i < m_params.count(); ++i)
        values.push_back(m_params.at(i).value());
    notifyStatement(sqlText(), m_params.names(), values);
    RowSet rows; // the old rows stay until the new ones are all read
    m_statement->fetchAll(m_transaction->handle(), rows);
    m_rows = std::move(rows);
}

// ---- opening, closing, refreshing

void Query::internalOpen()
{
    // The rows come first, because internalInitFieldDefs() takes the columns from m_rows.
    fetch();
    m_cursorOpen = true;
    // Before the first row, so that the first Next lands on row 0.
    m_cursor = -1;
    try {
        forms::DataSet::internalOpen();
    } catch (...) {
        // A failed open leaves neither rows nor an open cursor behind.
        m_cursorOpen = false;
        m_rows.clear();
        throw;
    }
}

void Query::internalClose()
{
    forms::DataSet::internalClose();
    m_cursorOpen = false;
    m_rows.clear();
    m_editRow.clear();
    m_cursor = -1;
}

namespace {

// The columns' aliases with a repeated name numbered: NAME, NAME1, NAME2.
QStringList uniqueColumnNames(const std::vector<Column>& columns)
{
    QStringList names;
    QSet<QString> used;
    for (const Column& column : columns) {
        QString name = column.name;
        if (used.contains(forms::ansiUpperCase(name))) {
            // Counts up until the name is free, without regard to case: the columns A, A1, A
            // become A, A1, A2, because A1 is already taken.
            int n = 1;
            while (used.contains(forms::ansiUpperCase(name + QString::number(n))))
                ++n;
            name += QString::number(n);
        }
        used.insert(forms::ansiUpperCase(name));
        names << name;
    }
    return names;
}

} // namespace

void Query::internalInitFieldDefs()
{
    const QStringList names = uniqueColumnNames(m_rows.columns());
    for (qsizetype c = 0; c < names.size(); ++c) {
        // Definitions are added in column order, on which bindUpdate() relies when it uses fieldNo
        // - 1 as the column. A column that is not nullable becomes a required field.
        const Column& column = m_rows.columns()[size_t(c)];
        fieldDefs().add(names[c], column.type, column.size, !column.nullable);
    }
}

void Query::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    forms::DataSet::refresh();
}

void Query::internalRefresh()
{
    const int old = m_cursor;
    fetch();
    const int count = m_rows.rowCount();
    // The position is kept by number, not by the row's content: row 7 of a result that now has 5
    // rows becomes row 4, and an empty result gives -1.
    m_cursor = count == 0 ? -1 : std::clamp(old, 0, count - 1);
}

// ---- cursor and values

forms::GetResult Query::getRecord(forms::RecordBuffer& buffer, forms::GetMode mode, bool)
{
    // Moving past an end parks the cursor just outside the rows. With 3 rows, Next from row 2 sets
    // it to 3 and returns Eof; a following Prior comes back to row 2. Repeated Next calls stay at
    // 3. Current reports the same results without moving the cursor.
    const int count = m_rows.rowCount();
    int target = m_cursor;
    if (mode == forms::GetMode::Next)
        target = m_cursor + 1;
    else if (mode == forms::GetMode::Prior)
        target = m_cursor - 1;
    if (target < 0) {
        if (mode != forms::GetMode::Current)
            m_cursor = -1;
        return forms::GetResult::Bof;
    }
    if (target >= count) {
        if (mode != forms::GetMode::Current)
            m_cursor = count;
        return forms::GetResult::Eof;
    }
    m_cursor = target;
    // recNo counts from 1, while m_cursor and the rows of m_rows count from 0.
    buffer.recNo = target + 1;
    buffer.flag = forms::BookmarkFlag::Current;
    return forms::GetResult::Ok;
}

bool Query::readingEditRow() const
{
    // The edit row applies when the active buffer is the current record's. Another buffer read
    // during an edit still gets its values from m_rows.
    return isEditing() && &activeBuffer() == &currentBuffer() && !m_editRow.empty();
}

Variant Query::getFieldData(const forms::Field& field) const
{
    const int column = columnOf(field);
    if (column < 0 || column >= m_rows.columnCount())
        return Variant::null();
    if (readingEditRow())
        return toVariant(m_editRow[size_t(column)]);
    const int row = activeBuffer().recNo - 1;
    if (row < 0 || row >= m_rows.rowCount())
        return Variant::null();
    return m_rows.variant(row, column);
}

void Query::setFieldData(const forms::Field& field, const Variant& value)
{
    const int column = columnOf(field);
    // m_editRow is empty outside an edit, so the size check also rejects a write at that time.
    if (column < 0 || size_t(column) >= m_editRow.size())
        throw DataSetError(QStringLiteral("Поле '%1' не связано с набором данных").arg(field.fieldName()));
    m_editRow[size_t(column)] = fromVariant(value);
}

Variant Query::readFieldAt(int recNo, const forms::Field& field)
{
    if (!isActive())
        return Variant();
    const int column = columnOf(field);
    if (column < 0 || column >= m_rows.columnCount())
        return Variant();
    // The overlay is limited to Edit: a record being inserted has no row in m_rows yet, so each
    // number still refers to a stored row.
    if (state() == forms::DataSetState::Edit && recNo == currentBuffer().recNo && !m_editRow.empty())
        return toVariant(m_editRow[size_t(column)]);
    if (recNo < 1 || recNo > m_rows.rowCount())
        return Variant();
    return m_rows.variant(recNo - 1, column);
}

QByteArray Query::getBookmarkData(const forms::RecordBuffer& buffer) const
{
    const int row = buffer.recNo - 1;
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    // The id is stored instead of the position, and rowOfId() translates it back to wherever the
    // row stands now.
    const quint32 id = m_rows.rowId(row);
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
}

bool Query::bookmarkValid(const QByteArray& bookmark) const
{
    // The size is checked before the copy below, which reads exactly four bytes. A negative
    // rowOfId() means that the row no longer exists.
    if (!m_cursorOpen || bookmark.size() != int(sizeof(quint32)))
        return false;
    quint32 id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    return m_rows.rowOfId(id) >= 0;
}

void Query::internalGotoBookmark(const QByteArray& bookmark)
{
    if (!bookmarkValid(bookmark))
        throw DataSetError(QStringLiteral("Закладка не указывает на запись набора данных"));
    quint32 id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    m_cursor = m_rows.rowOfId(id);
}

// ---- editing

Value Query::columnValue(int row, int column) const
{
    // A row outside the result reads as NULL. Inserts depend on this: they pass row -1, so their
    // ":OLD_NAME" parameters become NULL.
    return row >= 0 && row < m_rows.rowCount() ? m_rows.value(row, column) : Value();
}

// Gives a new record one NULL for each column; internalInsert() needs the row at this size to
// store the generator's value.
void Query::internalInitRecord(forms::RecordBuffer&) { m_editRow.assign(size_t(m_rows.columnCount()), Value()); }

void Query::internalInsert()
{
    if (m_generatorField.isEmpty())
        return;
    forms::Field* field = findField(m_generatorField);
    if (!field)
        throw DataSetError(QStringLiteral("Поле '%1' не найдено").arg(m_generatorField));
    checkTransaction();
    Statement generator(*database());
    // RDB$DATABASE has exactly one row, so the select calls the generator once. Generators work
    // outside transaction control, so the number stays used even if the record is cancelled.
    generator.prepare(m_transaction->handle(), QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                                    .arg(m_generator)
                                                    .arg(m_generatorIncrement));
    RowSet value;
    generator.fetchAll(m_transaction->handle(), value);
    if (value.rowCount() != 1 || value.isNull(0, 0))
        throw Error(QStringLiteral("Генератор %1 не дал значения").arg(m_generator));
    // Stored before the user edits the record, so the key is already visible then and goes into
    // the insert statement.
    m_editRow[size_t(columnOf(*field))] = Value::fromInt64(value.integer(0, 0));
}

void Query::setGeneratorField(const QString& fieldName, const QString& generator, int increment)
{
    // The name is put into the statement text itself, since an identifier cannot be a parameter.
    // "GEN_ORDERS$1" matches, "1GEN" does not. An empty field name turns the generator off and
    // skips the check.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!fieldName.isEmpty() && !identifier.match(generator).hasMatch())
        throw Error(QStringLiteral("Недопустимое имя генератора: %1").arg(generator));
    m_generatorField = fieldName;
    m_generator = generator;
    m_generatorIncrement = increment;
}

void Query::internalEdit()
{
    // Editing works on a copy of the current row, so m_rows keeps the fetched values for
    // ":OLD_NAME" and for a cancel.
    m_editRow.resize(size_t(m_rows.columnCount()));
    for (int c = 0; c < m_rows.columnCount(); ++c)
        m_editRow[size_t(c)] = columnValue(m_cursor, c);
}

void Query::internalCancel() { m_editRow.clear(); }

void Query::checkUpdateObject() const
{
    if (!m_updateObject)
        throw DataSetError(QStringLiteral("Набор данных доступен только для чтения"));
}

// Readies one update statement and returns it bound; running it is left to the caller. The row
// supplies the old values, and useEditRow chooses whether ":NAME" comes from m_editRow or from
// that same row.
Statement& Query::bindUpdate(UpdateStatement& update, const QStringList& lines, int row, bool useEditRow,
                             const char* what)
{
    const QString text = lines.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("Не задан запрос %1 записи").arg(QString::fromUtf8(what)));
    checkTransaction();
    if (!update.statement || !update.statement->isPrepared() || update.text != text) {
        // The old statement goes first and the new text is stored last, so after a failed prepare
        // the next call starts over instead of reusing something stale.
        update.statement.reset();
        update.parsed = parseNamedParams(text);
        auto statement = std::make_unique<Statement>(*database());
        statement->prepare(m_transaction->handle(), update.parsed.text);
        update.statement = std::move(statement);
        update.text = text;
    }
    // ":NAME" is the field's current value, ":OLD_NAME" its value as fetched.
    std::vector<Value> values;
    for (const QString& name : update.parsed.names) {
        // The plain field name is tried before the prefix, so a column really called OLD_PRICE
        // gives its own current value and not the old value of PRICE.
        const forms::FieldDef* def = fieldDefs().find(name);
        if (def) {
            const int column = def->fieldNo - 1;
            // Deletes and refreshes pass useEditRow as false, so for them ":NAME" and ":OLD_NAME"
            // give the same stored value.
            values.push_back(useEditRow ? m_editRow[size_t(column)] : columnValue(row, column));
            continue;
        }
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            // Skips the four characters of the prefix: "OLD_ID" looks up ID.
            if (const forms::FieldDef* old = fieldDefs().find(name.mid(4))) {
                values.push_back(columnValue(row, old->fieldNo - 1));
                continue;
            }
        }
        throw DataSetError(QStringLiteral("Параметр '%1' не соответствует ни одному полю").arg(name));
    }
    // The pointers are taken once values is complete, because a growing vector would move its
    // elements.
    std::vector<const Value*> bound;
    for (int index : update.parsed.placeholders)
        bound.push_back(&values[size_t(index)]);
    update.statement->bind(m_transaction->handle(), bound);
    notifyStatement(text, update.parsed.names, values);
    return *update.statement;
}

void Query::insertEditRowAt(int position)
{
    m_rows.insertRow(position);
    storeEditRow(position);
    m_cursor = position;
}

// Also ends the use of the edit row; readers go back to m_rows afterwards.
void Query::storeEditRow(int row)
{
    for (int c = 0; c < m_rows.columnCount(); ++c)
        m_rows.setValue(row, c, m_editRow[size_t(c)]);
    m_editRow.clear();
}

void Query::internalPost()
{
    checkUpdateObject();
    if (state() == forms::DataSetState::Insert) {
        const int position = std::clamp(m_cursor, 0, m_rows.rowCount());
        bindUpdate(*m_insert, m_updateObject->insertSQL, -1, true, "добавления").execute(m_transaction->handle());
        insertEditRowAt(position);
    } else {
        const int row = m_cursor;
        const qint64 changed =
            bindUpdate(*m_modify, m_updateObject->modifySQL, row, true, "изменения").execute(m_transaction->handle());
        checkRowChanged(changed);
        storeEditRow(row);
    }
}

void Query::checkRowChanged(qint64 changed) const
{
    if (changed == 0 && m_updateObject->requireRow)
        throw Error(QStringLiteral("Запись не найдена в базе данных"), ErrorKind::RowMissing);
}

void Query::internalAddRecord(bool append)
{
    checkUpdateObject();
    const int position = append ? m_rows.rowCount() : std::clamp(m_cursor, 0, m_rows.rowCount());
    bindUpdate(*m_insert, m_updateObject->insertSQL, -1, true, "добавления").execute(m_transaction->handle());
    insertEditRowAt(position);
}

void Query::internalDelete()
{
    checkUpdateObject();
    const int row = m_cursor;
    const qint64 changed =
        bindUpdate(*m_delete, m_updateObject->deleteSQL, row, false, "удаления").execute(m_transaction->handle());
    checkRowChanged(changed);
    m_rows.removeRow(row);
    m_cursor = row - 1; // the row before becomes current, or the new first row
}

void Query::refreshRecord()
{
    if (!isActive() || isEmpty())
        throw DataSetError(QStringLiteral("Нет записи для обновления"));
    checkUpdateObject();
    checkBrowseMode();
    // Read after checkBrowseMode(), in case that call changes the current record.
    const int row = currentBuffer().recNo - 1;
    Statement& statement = bindUpdate(*m_refresh, m_updateObject->refreshSQL, row, false, "обновления");
    RowSet fresh;
    statement.fetchAll(m_transaction->handle(), fresh);
    // The refresh statement found no record; the row keeps the values it has.
    if (fresh.rowCount() == 0)
        return;
    const QStringList ours = uniqueColumnNames(m_rows.columns());
    const QStringList theirs = uniqueColumnNames(fresh.columns());
    // Columns are matched by name, so the refresh statement may return them in another order or
    // leave some out. Those left out keep their values.
    for (qsizetype c = 0; c < ours.size(); ++c)
        for (qsizetype f = 0; f < theirs.size(); ++f)
            if (forms::sameText(theirs[f], ours[c])) {
                m_rows.setValue(row, int(c), fresh.value(0, int(f)));
                break;
            }
    dataEvent(forms::DataEvent::DataSetChange);
}

// ---- transaction events

void Query::transactionEnding() { close(); }

// Prepared statements belong to the attachment and must be freed before it goes. The texts and
// parameters remain, so the query can be opened again after a new connect.
void Query::databaseReleasing()
{
    close();
    m_statement.reset();
    for (auto* update : {m_insert.get(), m_modify.get(), m_delete.get(), m_refresh.get()})
        update->statement.reset();
}

void Query::transactionDestroyed()
{
    databaseReleasing();
    // Cleared so that the destructor does not call removeClient() on a transaction that no longer
    // exists.
    m_transaction = nullptr;
}

void saveToFile(const forms::Field& field, const QString& path)
{
    // A failed write is the file's failure, not the database's: it passes as it is, so the
    // operator is told which file and why.
    forms::writeFileSafely(path, field.isNull() ? QByteArray() : field.asBytes());
}

} // namespace db
