#include "data/uKvLotRows.h"
#include "data/uKvPooledQuery.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"

std::optional<TKvLotSummary> KvReadLotSummary(int LotID)
{
    TKvPooledQuery query;
    query->setSql(QStringLiteral("SELECT ADDRESS, AREA, EXECUTOR, LOT_DATE, LOT_NUMBER FROM LOTS_SEMANTIC WHERE LOT_ID=:LID"));
    query->paramByName(QStringLiteral("LID")).setInt(LotID);
    query->open();
    std::optional<TKvLotSummary> row;
    if (!query->isEmpty())
        row = TKvLotSummary{query->field(0).asString(), query->field(1).asString(), query->field(2).asString(),
                            query->field(3).asString(), query->field(4).asString()};
    query.commit();
    return row;
}

void KvDeleteContourSign(int LotID, int Index)
{
    TKvPooledQuery query;
    query->setSql(QStringLiteral("SELECT ID FROM LOTS_CONTOURS WHERE LOT_ID=:LID ORDER BY ID"));
    query->paramByName(QStringLiteral("LID")).setInt(LotID);
    query->open();
    std::optional<qint64> id;
    for (int i = 0; !query->eof(); ++i, query->next())
        if (i == Index) {
            id = query->field(0).asInt64();
            break;
        }
    query->close();
    if (id) {
        query->setSql(QStringLiteral("DELETE FROM LOTS_CONTOURS WHERE ID=:ID"));
        query->paramByName(QStringLiteral("ID")).setInt64(*id);
        query->execSQL();
    }
    query.commit();
}

std::optional<TKvStreetRow> KvReadStreetRow(int UID)
{
    TKvPooledQuery query;
    query->setSql(QStringLiteral("SELECT ID, STREET_MARKING_NAME, NAME FROM STREETS WHERE UID=:UID"));
    query->paramByName(QStringLiteral("UID")).setInt(UID);
    query->open();
    std::optional<TKvStreetRow> row;
    if (!query->isEmpty())
        row = TKvStreetRow{query->field(0).asInteger(), query->field(1).asString(), query->field(2).asString()};
    query.commit();
    return row;
}

QString KvReadLotDistrict(int LotID, TKvDistrictName Column)
{
    std::unique_ptr<db::Query> query = kvsql::semanticQuery();
    db::Transaction& transaction = *query->transaction();
    QString name;
    try {
        query->setSql({Column == TKvDistrictName::Name
                           ? QStringLiteral("SELECT B.NAME FROM LOTS_SEMANTIC A LEFT JOIN REGIONS B ON (A.REGION_ID=B.ID)")
                           : QStringLiteral("SELECT B.NAME_1 FROM LOTS_SEMANTIC A LEFT JOIN REGIONS B ON (A.REGION_ID=B.ID)"),
                       QStringLiteral("WHERE A.LOT_ID=:LOT_ID")});
        query->paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
        query->open();
        if (!query->isEmpty() && !query->field(0).isNull())
            name = query->field(0).asString();
        query->close();
    } catch (...) {
        kvsql::endQuietly(transaction);
        throw;
    }
    transaction.commit();
    return name;
}
