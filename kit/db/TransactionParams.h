#pragma once
// Transaction parameter words -> the engine's transaction parameter block.
#include <QByteArray>
#include <QStringList>

namespace db {

// Words (any letter case, optional "isc_tpb_" prefix, a line may hold several separated
// by commas): read, write, read_committed, rec_version, no_rec_version, concurrency,
// consistency, wait, nowait, lock_timeout=N. The engine refuses a block that holds both
// read and write, so of the access words only the last one is sent. An empty list gives
// an empty block (the engine's defaults). Throws Error for an unknown word.
QByteArray buildTpb(const QStringList& words);

} // namespace db
