// Transaction parameter words -> the engine's parameter block.
#include "kit/db/Error.h"
#include "kit/db/TransactionParams.h"
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// Builds the expected bytes, one for each number. Taking int lets the header's constants stand in
// one list with plain numbers such as a value's length.
QByteArray block(std::initializer_list<int> tags)
{
    QByteArray out;
    for (int tag : tags)
        out.append(char(tag));
    return out;
}

struct TpbCase {
    const char* name;
    QStringList words;
    QByteArray expected;
};

TEST(TransactionParams, WordsBecomeTheBlockWithTheLastAccessWordWinning)
{
    // The version byte appears only when there is at least one real word, so an empty list and a
    // list of blanks both give no bytes. However many access words there are, one access tag is
    // written and the last word decides it: read, write, read gives isc_tpb_read. A comma also
    // separates words. The timeout is its tag, the length 4 and the value with its lowest byte
    // first: 5, 0, 0, 0.
    const TpbCase cases[] = {
        {"empty list gives the engine's defaults", {}, QByteArray()},
        {"pool and writing transactions",
         {"read", "write", "read_committed", "rec_version", "nowait"},
         block({isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})},
        {"reading transactions",
         {"read", "read_committed", "rec_version", "nowait"},
         block({isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})},
        {"one line read,write", {"read,write"}, block({isc_tpb_version3, isc_tpb_write})},
        {"trailing read makes it read-only",
         {"read", "write", "read", "consistency", "wait"},
         block({isc_tpb_version3, isc_tpb_read, isc_tpb_consistency, isc_tpb_wait})},
        {"write then concurrency", {"write", "concurrency"}, block({isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency})},
        {"prefix and letter case",
         {"ISC_TPB_READ_COMMITTED", " No_Rec_Version "},
         block({isc_tpb_version3, isc_tpb_read_committed, isc_tpb_no_rec_version})},
        {"lock timeout", {"wait", "lock_timeout=5"}, block({isc_tpb_version3, isc_tpb_wait, isc_tpb_lock_timeout, 4, 5, 0, 0, 0})},
        {"blank lines are ignored", {"", "  "}, QByteArray()},
    };
    // Most of these bytes are not printable, so both sides are compared as hex text, which makes a
    // failure message readable.
    for (const TpbCase& c : cases)
        EXPECT_EQ(db::buildTpb(c.words).toHex().toStdString(), c.expected.toHex().toStdString()) << c.name;
}

TEST(TransactionParams, UnknownWordsAreRefused)
{
    // Four ways to fail: an unknown word beside a good one, a timeout without a value, a timeout
    // that is not a number, and a shortened word, which must not match by its beginning.
    const QStringList bad[] = {{"read", "autocommit"}, {"lock_timeout"}, {"lock_timeout=x"}, {"writ"}};
    for (const QStringList& words : bad) {
        try {
            db::buildTpb(words);
            // Unlike FAIL, this does not return, so the remaining lists are still tried.
            ADD_FAILURE() << words.join(',').toStdString();
        } catch (const db::Error& e) {
            // A malformed lock_timeout is reported with the same opening words as an unknown name.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Неизвестный параметр транзакции"))) << e.what();
        }
    }
}

} // namespace
