/*
 * Turns transaction parameter words into the byte buffer with which Firebird starts a transaction.
 * Words may stand on separate lines or be split by commas, in any case, with or without the
 * isc_tpb_ prefix. Blank parts are skipped, and an unrecognised word raises an error.
 */
#include "kit/db/TransactionParams.h"
#include "kit/db/Error.h"
#include <ibase.h>
#include <optional>

namespace db {
namespace {

struct Word {
    const char* name;
    char tag;
};

// Names are lower case and lack the prefix, because each word is normalised that way before the
// lookup.
constexpr Word kWords[] = {
    {"read_committed", isc_tpb_read_committed},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"wait", isc_tpb_wait},
    {"nowait", isc_tpb_nowait},
};

[[noreturn]] void unknownWord(const QString& word)
{
    throw Error(QStringLiteral("Неизвестный параметр транзакции: %1").arg(word));
}

} // namespace

QByteArray buildTpb(const QStringList& lines)
{
    QStringList words;
    for (const QString& line : lines)
        for (const QString& part : line.split(QLatin1Char(',')))
            if (!part.trimmed().isEmpty())
                words << part.trimmed();
    // An empty buffer leaves the choice of all settings to the engine.
    if (words.isEmpty())
        return {};

    // Kept apart from the rest so that the access mode comes right after the version byte,
    // wherever it was written. If both read and write occur, the last one wins.
    std::optional<char> access;
    QByteArray rest;
    for (const QString& original : words) {
        QString word = original.toLower();
        if (word.startsWith(QLatin1String("isc_tpb_")))
            word = word.mid(8);
        if (word == QLatin1String("read")) {
            access = isc_tpb_read;
        } else if (word == QLatin1String("write")) {
            access = isc_tpb_write;
        } else if (word.startsWith(QLatin1String("lock_timeout"))) {
            const QString value = word.mid(12).trimmed();
            bool ok = value.startsWith(QLatin1Char('='));
            // A missing equals sign, a non-number or a negative value is reported like an unknown
            // word.
            const int seconds = ok ? value.mid(1).trimmed().toInt(&ok) : 0;
            if (!ok || seconds < 0)
                unknownWord(original);
            rest.append(char(isc_tpb_lock_timeout));
            rest.append(char(4));
            // The value follows as four bytes, lowest first: 300 seconds gives 2C 01 00 00.
            for (int i = 0; i < 4; ++i)
                rest.append(char((seconds >> (8 * i)) & 0xFF));
        } else {
            const Word* found = nullptr;
            for (const Word& w : kWords)
                if (word == QLatin1String(w.name))
                    found = &w;
            if (!found)
                unknownWord(original);
            rest.append(found->tag);
        }
    }
    QByteArray tpb(1, char(isc_tpb_version3));
    if (access)
        tpb.append(*access);
    return tpb + rest;
}

} // namespace db
