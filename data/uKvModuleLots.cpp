#include "data/uKvModuleLots.h"
#include "data/uKvIB.h"
#include "data/uKvReadTransaction.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"

TKvLotsModule* KvLotsModule = nullptr;

TKvLotsModule::TKvLotsModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("KvLotsModule"));
    KvLotsModule = this;
}

TKvLotsModule::~TKvLotsModule()
{
    if (KvLotsModule == this)
        KvLotsModule = nullptr;
}

TKvIBStorage& TKvLotsModule::GetStorage()
{
    // The storage is a child of this module and is held by a guarded pointer, so if it is deleted
    // elsewhere the next call makes a new one. A new storage has no database until SetDatabase is
    // called on it.
    if (!m_storage)
        m_storage = new TKvIBStorage(this);
    return *m_storage;
}

void TKvLotsModule::AddContour(int LotID)
{
    std::unique_ptr<db::Query> query = kvsql::semanticQuery();
    db::Transaction& transaction = *query->transaction();
    try {
        query->setSql(QStringLiteral("SELECT COUNT(ID) FROM LOTS WHERE ID=:ID"));
        query->paramByName(QStringLiteral("ID")).setInt(LotID);
        query->open();
        // COUNT gives one row even when no lot matches, so the field can be read without testing
        // for an empty result.
        const int count = query->field(0).asInteger();
        query->close();
        if (count > 0) {
            // The generator works outside transaction control: if the insert fails, the number is
            // not given back and a gap remains in the IDs.
            const qint64 id =
                kvsql::selectInteger(*query, {QStringLiteral("SELECT GEN_ID(LOTS_CONTOURS_GEN, 1) FROM RDB$DATABASE")});
            query->setSql({QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE)"),
                           QStringLiteral("VALUES (:LOT_ID, :ID, :POSITIVE)")});
            query->paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
            query->paramByName(QStringLiteral("ID")).setInt64(id);
            query->paramByName(QStringLiteral("POSITIVE")).setString(QStringLiteral("Y"));
            query->execSQL();
        }
        // Runs for an unknown lot too, because the count alone already used the transaction. A
        // failing commit is caught below and rolled back.
        transaction.commit();
    } catch (...) {
        kvsql::rollbackQuietly(transaction);
        throw;
    }
}

bool TKvLotsModule::EditLot(int RecNo)
{
    // Calling an empty std::function would throw, so a missing hook is answered with false.
    if (!m_lotCard)
        return false;
    return m_lotCard(RecNo, kvsql::semanticTransaction());
}

QString TKvLotsModule::LotHint(int LotID)
{
    db::Query query;
    query.setTransaction(&TKvReadTransaction::Shared().Get());
    query.setSql(QStringLiteral(
        "SELECT ADDRESS, NOMENCLATURE, AREA, EXECUTOR, KADASTR_PLAN_NUMBER FROM LOTS_SEMANTIC WHERE LOT_ID=:LOT_ID"));
    query.paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
    query.open();
    if (query.isEmpty())
        return QString();
    const auto text = [&](const char* column) { return query.fieldByName(QLatin1String(column)).asString(); };
    // The captions are fixed text, so there are five lines even where a column is empty.
    return QStringList{
        text("ADDRESS"),
        QStringLiteral("Площадь: ") + text("AREA") + QStringLiteral(" кв.м."),
        text("NOMENCLATURE"),
        QStringLiteral("Геодезист: ") + text("EXECUTOR"),
        QStringLiteral("Кадастровый план №: ") + text("KADASTR_PLAN_NUMBER"),
    }.join(QLatin1Char('\r'));
}

namespace {

// One column of the lot's semantic row read on the query's transaction; Null without a row.
forms::Variant readLotValue(db::Query& query, int LotID, const QString& Column)
{
    query.setSql(QStringLiteral("SELECT ") + kvsql::checkedName(Column)
                 + QStringLiteral(" FROM LOTS_SEMANTIC WHERE LOT_ID=:LOT_ID"));
    query.paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
    query.open();
    forms::Variant value = forms::Variant::null();
    if (!query.isEmpty() && !query.field(0).isNull())
        value = query.field(0).asVariant();
    query.close();
    return value;
}

} // namespace

forms::Variant TKvLotsModule::LotValue(int LotID, const QString& Column)
{
    std::unique_ptr<db::Query> query = kvsql::semanticQuery();
    db::Transaction& transaction = *query->transaction();
    forms::Variant value;
    try {
        value = readLotValue(*query, LotID, Column);
    } catch (...) {
        kvsql::endQuietly(transaction);
        throw;
    }
    transaction.commit();
    return value;
}

forms::Variant TKvLotsModule::ReadLotValue(int LotID, const QString& Column)
{
    db::Query query;
    query.setTransaction(&TKvReadTransaction::Shared().Get());
    return readLotValue(query, LotID, Column);
}
