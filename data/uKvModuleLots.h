#pragma once
// The lots module: services on one lot addressed by its ID (LOTS.ID, the ID of the lot's
// polygon in the map layer "LOTS"): the lots' geometry storage, a contour-sign row for a new
// contour, the lot card, the lot's hint and single values of its semantic record.
#include "kit/forms/core/Variant.h"
#include <QObject>
#include <QPointer>
#include <functional>

namespace db {
class Transaction;
}
class TKvIBStorage;

// Shows the lot card for record RecNo of the map layer "LOTS" modally, its data read and
// written on Transaction (a pool transaction of the second connection, not started);
// true when the card was closed with OK. Set by the window layer that owns the card.
using TKvLotCardHook = std::function<bool(int RecNo, db::Transaction& Transaction)>;

class TKvLotsModule : public QObject {
    Q_OBJECT
public:
    explicit TKvLotsModule(QObject* parent = nullptr);
    ~TKvLotsModule() override;

    // The module's storage, made on the first call; the same one on every call.
    TKvIBStorage& GetStorage();

    // Adds a LOTS_CONTOURS row with sign "Y" for the lot; nothing when the lot has no LOTS
    // row. A failure rolls back and passes on.
    void AddContour(int LotID);
    // Opens the lot card through the hook; false without a hook.
    bool EditLot(int RecNo);
    void SetLotCardHook(TKvLotCardHook Hook) { m_lotCard = std::move(Hook); }
    // Address, area, sheets, surveyor and block number as five lines joined by "\r"; empty
    // when the lot has no semantic row.
    QString LotHint(int LotID);
    // One column of the lot's LOTS_SEMANTIC row; Null without a row. Column is one of the
    // program's own column names.
    forms::Variant LotValue(int LotID, const QString& Column);
    // The same read on the shared read-only transaction (no transaction of its own to start
    // and commit), for values read many times in a row, as for the lots of a search.
    forms::Variant ReadLotValue(int LotID, const QString& Column);

private:
    QPointer<TKvIBStorage> m_storage;
    TKvLotCardHook m_lotCard;
};

extern TKvLotsModule* KvLotsModule;
