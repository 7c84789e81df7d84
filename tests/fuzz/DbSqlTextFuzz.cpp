// Statement texts: named parameters and script splitting must stay inside the text and keep
// their counts consistent for any input.
#include "kit/db/SqlText.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const db::ParsedSql parsed = db::parseNamedParams(text);
    if (parsed.text.size() > text.size())
        std::abort();
    for (int index : parsed.placeholders)
        if (index < 0 || index >= parsed.names.size())
            std::abort();
    if (qsizetype(parsed.placeholders.size()) > parsed.text.count(QLatin1Char('?')))
        std::abort();
    // Parsing the result again finds no names: every one became "?".
    if (!db::parseNamedParams(parsed.text).names.isEmpty())
        std::abort();
    qsizetype total = 0;
    for (const QString& statement : db::splitScript(text)) {
        total += statement.size();
        db::classifyScriptStatement(statement);
    }
    if (total > text.size())
        std::abort();
    return 0;
}
