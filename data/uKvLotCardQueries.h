#pragma once
// The statements of the lot card: its data sets over LOTS_SEMANTIC, LOTS_OWNERS, REGIONS and
// LOTS_CONTOURS with their update statements, and its look-ups on the card's own transaction.
#include <QString>

namespace db {
class Query;
class Transaction;
class UpdateSql;
} // namespace db

void KvSetUpLotQueries(db::Query& Lot, db::UpdateSql& LotUpdate);
void KvSetUpOwnerQueries(db::Query& Owners, db::UpdateSql& OwnersUpdate);
void KvSetUpRegionQuery(db::Query& Regions);
void KvSetUpContourQueries(db::Query& Contours, db::UpdateSql& ContoursUpdate);

// The ID of the lot's N-th LOTS_CONTOURS row in ascending ID order (N from 1; 0 counts as 1);
// -1 when the lot has fewer rows.
int KvContourRowId(db::Transaction& Transaction, int LotID, int N);

// True when a lot other than LotID has exactly this address.
bool KvAddressTakenByAnother(db::Transaction& Transaction, const QString& Address, int LotID);
