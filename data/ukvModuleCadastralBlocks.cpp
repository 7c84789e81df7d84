#include "data/ukvModuleCadastralBlocks.h"
#include "data/uKvChecksum.h"
#include "data/uKvDbErrors.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvSql.h"
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Text.h"
#include "kit/gis/Layer.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzUtils.h"
#include "map/uKvMapColours.h"
#include <cstring>
#include <stdexcept>

TKvCadastralBlocksModule* KvCadastralBlocksModule = nullptr;

namespace {

const QString kLoadCaption = QStringLiteral("Кадастровые кварталы");

void insertPoints(db::Transaction& transaction, int blockId, const gis::Vector& points)
{
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(QStringLiteral("INSERT INTO CADASTRAL_BLOCK_POINTS(ID, BLOCK_ID, X, Y) VALUES(:ID, :BLOCK_ID, :X, :Y)"));
    // Prepared once for the whole outline; BLOCK_ID keeps its value between executions, so the
    // loop sets only the three values that change.
    query.prepare();
    query.paramByName(QStringLiteral("BLOCK_ID")).setInt(blockId);
    db::Param& id = query.paramByName(QStringLiteral("ID"));
    db::Param& x = query.paramByName(QStringLiteral("X"));
    db::Param& y = query.paramByName(QStringLiteral("Y"));
    for (int i = 0; i < points.count(); ++i) {
        // The vertex's position serves as its ID, so the numbers start again at 0 in each block.
        // LoadLayer sorts by this column to restore the order of the outline.
        id.setInt(i);
        x.setDouble(points[i].x);
        y.setDouble(points[i].y);
        query.execSQL();
    }
    query.unprepare();
}

// Runs write in a read-write transaction; any failure rolls back and passes on. A name
// another workstation stored meanwhile gives the message of a bad name.
template <class Write>
void writeInTransaction(db::Database& database, Write write)
{
    db::Transaction transaction;
    kvsql::startTransaction(transaction, database, TKvAccess::ReadWrite);
    try {
        write(transaction);
        transaction.commit();
    } catch (const db::Error& error) {
        kvsql::rollbackQuietly(transaction);
        if (error.kind() == db::ErrorKind::UniqueKey)
            throw TKvOperatorError(KvBadBlockNameMessage());
        throw;
    } catch (...) {
        kvsql::rollbackQuietly(transaction);
        throw;
    }
}

[[noreturn]] void refuseDeleted()
{
    throw TKvOperatorError(QStringLiteral("Квартал удалён на другом рабочем месте. Изменения не сохранены.\r"
                                          "Обновите данные."));
}

// A block as stored: its name and its points in row order.
quint64 blockChecksum(const QString& name, const gis::Vector& points)
{
    quint64 hash = 14695981039346656037ull;
    KvChecksumMix(hash, qint32(name.size()));
    for (QChar c : name)
        KvChecksumMix(hash, c.unicode());
    KvChecksumMix(hash, qint32(points.count()));
    for (int i = 0; i < points.count(); ++i) {
        KvChecksumMix(hash, points[i].x);
        KvChecksumMix(hash, points[i].y);
    }
    return hash;
}

// The stored block's checksum, read in the transaction that holds its row.
quint64 storedChecksum(db::Transaction& transaction, int blockId, const QString& name)
{
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(QStringLiteral("SELECT X, Y FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=:BLOCK_ID ORDER BY ID"));
    query.paramByName(QStringLiteral("BLOCK_ID")).setInt(blockId);
    query.open();
    const db::RowSet& rows = query.rows();
    gis::Vector points;
    points.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        points.append(kvsql::cellAsDouble(rows, r, 0), kvsql::cellAsDouble(rows, r, 1));
    query.close();
    return blockChecksum(name, points);
}

} // namespace

QString KvBadBlockNameMessage()
{
    return QStringLiteral("Имя квартала некорректно!\rПожалуйста, проверте его");
}

TKvCadastralBlocksModule::TKvCadastralBlocksModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("KvCadastralBlocksModule"));
    KvCadastralBlocksModule = this;
}

TKvCadastralBlocksModule::~TKvCadastralBlocksModule()
{
    // A module created later may have taken over the global pointer; it is cleared only while it
    // still points here.
    if (KvCadastralBlocksModule == this)
        KvCadastralBlocksModule = nullptr;
}

db::Database& TKvCadastralBlocksModule::Database() const
{
    if (m_database)
        return *m_database;
    if (!KvIBDBModule)
        throw std::logic_error("the cadastral-blocks module has no database");
    return KvIBDBModule->Database();
}

TEzCadastralBlockEntity& TKvCadastralBlocksModule::checkedBlock(gis::Entity& Block)
{
    // The type is checked before a transaction starts, so a wrong entity leaves the database
    // untouched.
    auto* block = dynamic_cast<TEzCadastralBlockEntity*>(&Block);
    if (!block)
        throw forms::Error(QStringLiteral("Bad entity type! TEzCadastralBlockEntity expected."));
    return *block;
}

bool TKvCadastralBlocksModule::IsNameValid(const QString& Name, std::optional<int> ExceptID)
{
    // Checked in the form in which it is stored.
    const QString name = forms::trim(Name);
    if (name.isEmpty() || name.size() > MaxNameLength || forms::firstNonCp1251(name))
        return false;
    db::Transaction transaction;
    kvsql::startTransaction(transaction, Database(), TKvAccess::ReadWrite);
    qint64 count = 0;
    try {
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(ExceptID ? QStringLiteral("SELECT COUNT(ID) FROM CADASTRAL_BLOCKS WHERE NAME=:NAME AND ID<>:ID")
                              : QStringLiteral("SELECT COUNT(ID) FROM CADASTRAL_BLOCKS WHERE NAME=:NAME"));
        query.paramByName(QStringLiteral("NAME")).setString(name);
        if (ExceptID)
            query.paramByName(QStringLiteral("ID")).setInt(*ExceptID);
        query.open();
        count = query.field(0).asInt64();
        query.close();
    } catch (...) {
        kvsql::endQuietly(transaction);
        throw;
    }
    transaction.commit();
    return count == 0;
}

void TKvCadastralBlocksModule::InsertBlock(gis::Entity& Block)
{
    TEzCadastralBlockEntity& block = checkedBlock(Block);
    int newId = 0;
    writeInTransaction(Database(), [&](db::Transaction& transaction) {
        db::Query query;
        query.setTransaction(&transaction);
        newId = int(kvsql::selectInteger(query, {QStringLiteral("SELECT GEN_ID(CADASTRAL_BLOCKS_GEN, 1) FROM RDB$DATABASE")}));
        query.setSql(QStringLiteral("INSERT INTO CADASTRAL_BLOCKS(ID, NAME) VALUES(:ID, :NAME)"));
        query.paramByName(QStringLiteral("ID")).setInt(newId);
        query.paramByName(QStringLiteral("NAME")).setString(forms::trim(block.GetBlockName()));
        query.execSQL();
        insertPoints(transaction, newId, block.points());
    });
    block.setId(newId);
    m_known.insert(newId, blockChecksum(forms::trim(block.GetBlockName()), block.points()));
}

void TKvCadastralBlocksModule::UpdateBlock(gis::Entity& Block)
{
    TEzCadastralBlockEntity& block = checkedBlock(Block);
    writeInTransaction(Database(), [&](db::Transaction& transaction) {
        db::Query query;
        query.setTransaction(&transaction);
        // The row is locked first; the block as stored must be the one this workstation
        // loaded or last wrote, or the older copy would undo another workstation's edit.
        query.setSql(QStringLiteral("SELECT NAME FROM CADASTRAL_BLOCKS WHERE ID=:ID WITH LOCK"));
        query.paramByName(QStringLiteral("ID")).setInt(block.id());
        query.open();
        const bool exists = !query.isEmpty();
        const QString storedName = exists ? query.field(0).asString() : QString();
        query.close();
        if (!exists)
            refuseDeleted();
        const auto known = m_known.constFind(block.id());
        if (known != m_known.constEnd() && storedChecksum(transaction, block.id(), storedName) != known.value())
            throw TKvOperatorError(QStringLiteral("Квартал изменён на другом рабочем месте. Изменения не сохранены.\r"
                                                  "Перезапустите программу, чтобы загрузить его изменения."));
        query.setSql(QStringLiteral("UPDATE CADASTRAL_BLOCKS SET NAME=:NAME WHERE ID=:ID"));
        query.paramByName(QStringLiteral("NAME")).setString(forms::trim(block.GetBlockName()));
        query.paramByName(QStringLiteral("ID")).setInt(block.id());
        query.execSQL();
        if (query.rowsAffected() == 0)
            refuseDeleted();
        query.setSql(QStringLiteral("DELETE FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=:ID"));
        query.paramByName(QStringLiteral("ID")).setInt(block.id());
        query.execSQL();
        insertPoints(transaction, block.id(), block.points());
    });
    m_known.insert(block.id(), blockChecksum(forms::trim(block.GetBlockName()), block.points()));
}

void TKvCadastralBlocksModule::DeleteBlock(gis::Entity& Block)
{
    writeInTransaction(Database(), [&](db::Transaction& transaction) {
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("DELETE FROM CADASTRAL_BLOCKS WHERE ID=:ID"));
        query.paramByName(QStringLiteral("ID")).setInt(Block.id());
        query.execSQL();
    });
    m_known.remove(Block.id());
}

void TKvCadastralBlocksModule::LoadLayer(gis::Layer& Layer)
{
    if (OnProgress)
        OnProgress(kLoadCaption, 0, 100);
    m_known.clear();
    db::Transaction transaction;
    kvsql::startTransaction(transaction, Database(), TKvAccess::Read);
    try {
        db::Query blocks, points;
        blocks.setTransaction(&transaction);
        points.setTransaction(&transaction);
        const int total = int(kvsql::selectInteger(blocks, {QStringLiteral("SELECT COUNT(*) FROM CADASTRAL_BLOCKS")}));
        if (OnProgress)
            OnProgress(kLoadCaption, 0, total);
        if (total > 0) {
            blocks.setSql(QStringLiteral("SELECT ID, NAME FROM CADASTRAL_BLOCKS ORDER BY ID"));
            blocks.open();
            points.setSql(QStringLiteral("SELECT X, Y FROM CADASTRAL_BLOCK_POINTS WHERE BLOCK_ID=:BLOCK_ID ORDER BY ID"));
            points.prepare();
            db::Param& blockId = points.paramByName(QStringLiteral("BLOCK_ID"));
            forms::Field& idField = blocks.fieldByName(QStringLiteral("ID"));
            forms::Field& nameField = blocks.fieldByName(QStringLiteral("NAME"));
            for (blocks.first(); !blocks.eof();) {
                blockId.setInt(idField.asInteger());
                points.close();
                points.open();
                const db::RowSet& rows = points.rows();
                if (rows.rowCount() >= 3) {
                    gis::Vector outline;
                    outline.reserve(rows.rowCount() + 1);
                    for (int r = 0; r < rows.rowCount(); ++r)
                        outline.append(kvsql::cellAsDouble(rows, r, 0), kvsql::cellAsDouble(rows, r, 1));
                    m_known.insert(idField.asInteger(), blockChecksum(nameField.asString(), outline));
                    TEzCadastralBlockEntity block(outline);
                    // A stored outline that ends with its first point is closed already.
                    CloseContour(block);
                    block.setId(idField.asInteger());
                    block.pen().colour = KvColour::Blue;
                    block.LabelFont().setColour(KvColour::Blue);
                    block.LabelFont().setHeight(TEzCadastralBlockEntity::LabelHeight);
                    block.SetBlockName(nameField.asString());
                    Layer.add(block);
                }
                blocks.next();
                if (OnProgress)
                    OnProgress(Layer.name(), blocks.recNo(), total);
            }
            points.close();
            blocks.close();
        }
    } catch (...) {
        kvsql::endQuietly(transaction);
        throw;
    }
    transaction.commit();
}
