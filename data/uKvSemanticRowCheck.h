#pragma once
// The lot card stores its semantic row over the one it read: before it does, the stored row is
// locked on the card's transaction and compared with the values the card fetched, so an edit
// another workstation committed meanwhile is not overwritten with the card's older copy.

namespace db {
class Query;
}

// Card: the card's query on the lot's row, in edit state. Throws TKvOperatorError when the
// stored row differs from the row as fetched; passes a lock failure on. A row that is gone is
// left to the post, which refuses it.
void KvCheckSemanticRowUnchanged(db::Query& Card);
