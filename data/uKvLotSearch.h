#pragma once
// The lot search: the LOT_IDs of the lots whose semantic fields and owners match.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What one lot search asks for. A text criterion counts when its trimmed text is not empty;
// it then matches every word of the whole text in the order typed, anywhere in the column
// and in any letter case.
struct TKvLotSearchCriteria {
    QString Address;
    QString Executor;
    QString Nomenclature;
    QString Number;
    QString Docs;
    QString Owner;                   // a name among the lot's owners
    std::optional<QDate> DateFrom;   // LOT_DATE not before
    std::optional<QDate> DateTo;     // LOT_DATE not after
    std::optional<double> Area;      // AREA exactly
};

// One search on a new pooled query, committed after reading: every LOT_ID found once, in the
// database's order. Values reach the engine only as parameters.
std::vector<int> KvFindLotIds(const TKvLotSearchCriteria& criteria);
