#include "data/uKvLotCardQueries.h"
#include "kit/db/Query.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/Field.h"
#include <algorithm>

void KvSetUpLotQueries(db::Query& Lot, db::UpdateSql& LotUpdate)
{
    Lot.setSql({QStringLiteral("SELECT * FROM LOTS_SEMANTIC"), QStringLiteral("WHERE LOT_ID=:LOT_ID")});
    LotUpdate.insertSQL = {
        QStringLiteral("insert into LOTS_SEMANTIC"),
        QStringLiteral("  (LOT_ID, ADDRESS, LOT_DATE, LOT_NUMBER, REGION_ID, REGION_NAME, AREA, EXECUTOR, "),
        QStringLiteral("   NOMENCLATURE, DOCS, NEIGHBOURS, PZ, INFO, LOT_KADASTR_NUMBER, TARGET, CUSTOMER, "),
        QStringLiteral("   KADASTR_PLAN_NUMBER)"),
        QStringLiteral("values"),
        QStringLiteral("  (:LOT_ID, :ADDRESS, :LOT_DATE, :LOT_NUMBER, :REGION_ID, :REGION_NAME, :AREA, "),
        QStringLiteral("   :EXECUTOR, :NOMENCLATURE, :DOCS, :NEIGHBOURS, :PZ, :INFO, :LOT_KADASTR_NUMBER, "),
        QStringLiteral("   :TARGET, :CUSTOMER, :KADASTR_PLAN_NUMBER)"),
    };
    LotUpdate.modifySQL = {
        QStringLiteral("update LOTS_SEMANTIC"),
        QStringLiteral("set"),
        QStringLiteral("  ADDRESS = :ADDRESS,"),
        QStringLiteral("  LOT_DATE = :LOT_DATE,"),
        QStringLiteral("  LOT_NUMBER = :LOT_NUMBER,"),
        QStringLiteral("  REGION_ID = :REGION_ID,"),
        QStringLiteral("  REGION_NAME = :REGION_NAME,"),
        QStringLiteral("  AREA = :AREA,"),
        QStringLiteral("  EXECUTOR = :EXECUTOR,"),
        QStringLiteral("  NOMENCLATURE = :NOMENCLATURE,"),
        QStringLiteral("  DOCS = :DOCS,"),
        QStringLiteral("  NEIGHBOURS = :NEIGHBOURS,"),
        QStringLiteral("  PZ = :PZ,"),
        QStringLiteral("  INFO = :INFO,"),
        QStringLiteral("  KADASTR_PLAN_NUMBER = :KADASTR_PLAN_NUMBER,"),
        QStringLiteral("  LOT_KADASTR_NUMBER = :LOT_KADASTR_NUMBER,"),
        QStringLiteral("  TARGET = :TARGET,"),
        QStringLiteral("  CUSTOMER = :CUSTOMER"),
        QStringLiteral("where"),
        QStringLiteral("  LOT_ID = :OLD_LOT_ID"),
    };
    LotUpdate.refreshSQL = {QStringLiteral("Select *"), QStringLiteral("from LOTS_SEMANTIC"), QStringLiteral("where"),
                          QStringLiteral("  LOT_ID = :LOT_ID")};
    LotUpdate.deleteSQL = {QStringLiteral("delete from LOTS_SEMANTIC"), QStringLiteral("where"),
                         QStringLiteral("  LOT_ID = :OLD_LOT_ID")};
    // A row deleted on another workstation meanwhile is refused, not taken as saved.
    LotUpdate.requireRow = true;
    Lot.setUpdateObject(&LotUpdate);
}

void KvSetUpOwnerQueries(db::Query& Owners, db::UpdateSql& OwnersUpdate)
{
    Owners.setSql({QStringLiteral("SELECT * FROM LOTS_OWNERS"), QStringLiteral("WHERE LOT_ID=:LOT_ID")});
    Owners.setGeneratorField(QStringLiteral("ID"), QStringLiteral("LOTS_OWNERS_GEN"));
    OwnersUpdate.insertSQL = {QStringLiteral("INSERT INTO LOTS_OWNERS (LOT_ID, ID, NAME, DOCUMENT)"),
                            QStringLiteral("VALUES (:LOT_ID, :ID, :NAME, :DOCUMENT)")};
    OwnersUpdate.modifySQL = {QStringLiteral("UPDATE LOTS_OWNERS"), QStringLiteral("SET NAME = :NAME, DOCUMENT = :DOCUMENT"),
                            QStringLiteral("WHERE ID = :ID")};
    OwnersUpdate.deleteSQL = {QStringLiteral("DELETE FROM LOTS_OWNERS"), QStringLiteral("WHERE ID=:ID")};
    OwnersUpdate.refreshSQL = {QStringLiteral("SELECT * FROM LOTS_OWNERS"), QStringLiteral("WHERE ID=:ID")};
    OwnersUpdate.requireRow = true;
    Owners.setUpdateObject(&OwnersUpdate);
}

void KvSetUpRegionQuery(db::Query& Regions)
{
    Regions.setSql(QStringLiteral("SELECT * FROM REGIONS"));
}

void KvSetUpContourQueries(db::Query& Contours, db::UpdateSql& ContoursUpdate)
{
    Contours.setSql({QStringLiteral("SELECT * FROM LOTS_CONTOURS"), QStringLiteral("WHERE LOT_ID=:LOT_ID"),
                         QStringLiteral("ORDER BY ID")});
    Contours.addField(QStringLiteral("LOT_ID"), forms::FieldType::Integer).setRequired(true);
    Contours.addField(QStringLiteral("ID"), forms::FieldType::Integer).setRequired(true);
    Contours.addField(QStringLiteral("POSITIVE"), forms::FieldType::FixedChar, 1).setRequired(true);
    ContoursUpdate.modifySQL = {QStringLiteral("update LOTS_CONTOURS"), QStringLiteral("set"),
                              QStringLiteral("  POSITIVE = :POSITIVE"), QStringLiteral("where"),
                              QStringLiteral("  ID = :OLD_ID")};
    ContoursUpdate.refreshSQL = {QStringLiteral("SELECT * FROM LOTS_CONTOURS"), QStringLiteral("WHERE ID=:ID")};
    ContoursUpdate.requireRow = true;
    Contours.setUpdateObject(&ContoursUpdate);
}

int KvContourRowId(db::Transaction& Transaction, int LotID, int N)
{
    db::Query query;
    query.setTransaction(&Transaction);
    query.setSql(QStringLiteral("SELECT ID FROM LOTS_CONTOURS WHERE LOT_ID=:LOT_ID ORDER BY ID"));
    query.paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
    query.open();
    const int rows = query.recordCount();
    if (rows == 0 || rows < N)
        return -1;
    query.setRecNo(std::max(N, 1));
    return query.fieldByName(QStringLiteral("ID")).asInteger();
}

bool KvAddressTakenByAnother(db::Transaction& Transaction, const QString& Address, int LotID)
{
    db::Query query;
    query.setTransaction(&Transaction);
    query.setSql(QStringLiteral("SELECT LOT_ID FROM LOTS_SEMANTIC WHERE ADDRESS=:ADDRESS"));
    query.paramByName(QStringLiteral("ADDRESS")).setString(Address);
    query.open();
    const int rows = query.recordCount();
    if (rows != 1)
        return rows > 1;
    return query.fieldByName(QStringLiteral("LOT_ID")).asInteger() != LotID;
}
